/*
 * Registers the light's fields by name and keeps the current render world's list of lights to
 * those that are enabled.
 */
#include "platform/render/light.h"

#include "platform/render/render_world.h"

namespace df {

REGISTER_COMPONENT(Light);

void Light::Describe(Type<Light>& type) {
  type.Field("kind", &Light::kind);
  type.Field("color", &Light::color);
  type.Field("intensity", &Light::intensity);
  type.Field("range", &Light::range);
  type.Field("spotAngle", &Light::spotAngle);
  type.Field("flicker", &Light::flicker);
  type.Field("shadows", &Light::shadows);
  type.Field("roomCenter", &Light::roomCenter);
  type.Field("roomSize", &Light::roomSize);
}

// Appending keeps the list in the order of enabling.
void Light::OnEnable() { RenderWorld::Current().lights.push_back(this); }
// The list holds plain pointers, so a disabled light must be taken out.
void Light::OnDisable() { std::erase(RenderWorld::Current().lights, this); }

}  // namespace df
