#pragma once

#include <memory>

#include "platform/core/color.h"
#include "platform/core/type.h"
#include "platform/model/image.h"

namespace df {

/// How a surface is drawn. Its colour is `color` times the vertex colour times the texture.
struct Material {
  static void Describe(Type<Material>& type) {
    type.Field("color", &Material::color);
    type.Field("emission", &Material::emission);
    type.Field("blend", &Material::blend);
    type.Field("doubleSided", &Material::doubleSided);
  }

  Color color;
  Color emission = kBlack;  ///< light of its own, which the vertex colour tints too
  bool blend = false;       ///< see-through by its alpha; casts no shadow
  bool doubleSided = false;
  std::shared_ptr<const Image> texture;

  bool operator==(const Material&) const = default;
};

}  // namespace df
