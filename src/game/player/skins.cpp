/*
 * Turns a skin name into the models of a figure, after checking it against the list of arms
 * models.
 */
#include "game/player/skins.h"

#include "platform/core/content.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace df {
namespace {

struct KnownSkins {
  std::vector<std::string> names = Content::List("models/characters/arms", ".glb");
};

PeerLocal<KnownSkins> known;

}  // namespace

REGISTER_COMPONENT(Skins);

void Skins::Describe(Type<Skins>& type) {
  type.Field("body", &Skins::body);
  type.Field("arms", &Skins::arms);
}

void Skins::Wear(const std::string& name) {
  // binary_search relies on the names being sorted. A skin without an arms model counts as
  // unknown, even if its body exists.
  worn = std::ranges::binary_search(known->names, name) ? name : std::string(kDefault);
  body->SetModel(ModelRef("characters/" + worn));
  if (arms) arms->SetModel(ModelRef("characters/arms/" + worn));
  ShowBody(true);
}

void Skins::ShowBody(bool shown) { body->SetEnabled(shown); }

}  // namespace df
