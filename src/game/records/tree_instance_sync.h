/*
 * A plain data record, together with the function that registers its fields under their own names.
 */
#pragma once

#include "platform/core/color.h"

namespace df {

/// One tree of a terrain, as the server sends it.
struct TreeInstanceSync {
  // A field added to the struct needs a line here too, or code working from this description will
  // not know of it.
  static void Describe(auto& type) {
    type.Field("position", &TreeInstanceSync::position);
    type.Field("widthScale", &TreeInstanceSync::widthScale);
    type.Field("heightScale", &TreeInstanceSync::heightScale);
    type.Field("rotation", &TreeInstanceSync::rotation);
    type.Field("color", &TreeInstanceSync::color);
    type.Field("lightmapColor", &TreeInstanceSync::lightmapColor);
    type.Field("prototypeIndex", &TreeInstanceSync::prototypeIndex);
  }

  Vec3 position;
  float widthScale = 1;
  float heightScale = 1;
  float rotation = 0;
  ColorBytes color;
  ColorBytes lightmapColor;
  int prototypeIndex = 0;
};

}  // namespace df
