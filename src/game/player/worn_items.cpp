/*
 * Creates and destroys the models of worn gear, keeping at most one for each gear id.
 */
#include "game/player/worn_items.h"

#include "game/records/item_base.h"
#include "platform/render/mesh_renderer.h"

namespace df {

REGISTER_COMPONENT(WornItems);

void WornItems::Show(int id, bool what) {
  // The old model goes first whatever is asked, so showing an id twice replaces it, and HideAll
  // ends because extract removes the entry.
  if (auto earlier = shown.extract(id)) earlier.mapped()->Destroy();
  if (!what || id < 0 || id >= std::ssize(gear->allItems)) return;
  const auto& [item, hook, isMain] = gear->allItems[id];
  if (hook->socket.empty()) return;

  Object& socket = *GetObject().FindInTree(hook->socket);
  Object& object = Object::Create(item->model.Name(), &socket);
  object.SetLayer(socket.Layer());
  object.SetLocalPose(hook->position, FromEuler(hook->rotation));
  object.Add<MeshRenderer>().SetModel(item->model);
  shown[id] = object;
}

void WornItems::HideAll() {
  while (!shown.empty()) Show(shown.begin()->first, false);
}

}  // namespace df
