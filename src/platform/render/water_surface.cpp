/*
 * Switches the water look and the tint of its object's mesh renderers as it starts, stops or
 * changes colour while running.
 */
#include "platform/render/water_surface.h"

#include "platform/render/mesh_renderer.h"

namespace df {

REGISTER_COMPONENT(WaterSurface);

void WaterSurface::SetColor(Color newColor) {
  color = newColor;
  if (Running()) Apply(true);
}

void WaterSurface::Apply(bool on) const {
  for (const Ref<MeshRenderer>& renderer : GetObject().GetAll<MeshRenderer>()) {
    renderer->water = on;
    renderer->tint = color;
  }
}

}  // namespace df
