#pragma once

#include "platform/scene/component.h"

namespace df {

/// While it runs, the `MeshRenderer` of its object is drawn as water: rippled, mirroring the sky and the sun, and seen
/// from both sides. The ripples belong to the world, so the mesh may be flat, coarse and moving.
class WaterSurface final : public Component {
 public:
  static void Describe(Type<WaterSurface>& type) { type.Field("color", &WaterSurface::color); }

  Color GetColor() const { return color; }
  void SetColor(Color newColor);

 private:
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }
  void Apply(bool on) const;

  Color color{0.13f, 0.29f, 0.36f};
};

}  // namespace df
