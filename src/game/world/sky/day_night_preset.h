#pragma once

#include "platform/core/color.h"
#include "platform/core/data_asset.h"

namespace df {

/// One look of the sky, the fog and the light. The sky's values are those of `Atmosphere::Sky`.
struct DayNightPreset final : DataAsset {
  static void Describe(Type<DayNightPreset>& type) {
    type.Field("colorTop", &DayNightPreset::colorTop);
    type.Field("colorBottom", &DayNightPreset::colorBottom);
    type.Field("offset", &DayNightPreset::offset);
    type.Field("distance", &DayNightPreset::distance);
    type.Field("falloff", &DayNightPreset::falloff);
    type.Field("stars", &DayNightPreset::stars);
    type.Field("moon", &DayNightPreset::moon);
    type.Field("colorFog", &DayNightPreset::colorFog);
    type.Field("density", &DayNightPreset::density);
    type.Field("colorLight", &DayNightPreset::colorLight);
    type.Field("intensity", &DayNightPreset::intensity);
  }

  Color colorTop;
  Color colorBottom;  ///< also the water's at night
  float offset = -52.9f;
  float distance = 536.2f;
  float falloff = 1;
  float stars = 0;
  float moon = 0;
  Color colorFog;  ///< also the ambient light
  float density = 0.03f;
  Color colorLight;
  float intensity = 0;
};

}  // namespace df
