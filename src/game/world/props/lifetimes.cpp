/*
 * Removes objects, colliders or the components themselves, mostly at start; DelayDestroy counts
 * down first.
 */
#include "game/world/props/lifetimes.h"

#include "platform/physics/collider.h"

namespace df {

REGISTER_COMPONENT(DelayDestroy);
REGISTER_COMPONENT(DestroyServerObject);
REGISTER_COMPONENT(DontDestroy);
REGISTER_COMPONENT(ZoneView);

void DelayDestroy::OnStart() {
  // Only the component goes, so the object stays on clients until the server despawns it.
  if (!IsServer()) Destroy();
}

void DelayDestroy::Update() {
  curDelay -= Clock::Delta();
  // The count runs on below zero, so an object not yet spawned when time is up goes once it is.
  if (curDelay <= 0 && IsServer() && IsSpawned()) Despawn();
}

void DestroyServerObject::Describe(Type<DestroyServerObject>& type) {
  type.Field("wholeObject", &DestroyServerObject::wholeObject);
  type.Field("colliders", &DestroyServerObject::colliders);
}

void DestroyServerObject::OnStart() {
  if (wholeObject) return GetObject().Destroy();
  // Without "colliders" the loop ends before its first step; otherwise it climbs to the root.
  for (const Object* object = &GetObject(); object && colliders; object = object->Parent()) {
    for (const Ref<Collider>& collider : object->GetAll<Collider>()) collider->Destroy();
  }
}

void DontDestroy::OnStart() {
  if (_instance) return GetObject().Destroy();
  _instance = this;
  GetObject().Persist();
}

void ZoneView::Describe(Type<ZoneView>& type) {
  type.Field("colorZone", &ZoneView::colorZone);
  type.Field("SphereRadius", &ZoneView::SphereRadius);
  type.Field("nameZone", &ZoneView::nameZone);
}

}  // namespace df
