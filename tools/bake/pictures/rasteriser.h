#pragma once

#include "bake/models/figure.h"

namespace df::Modelling {

/// Linear colours, multiplied by their alpha; rows run from the top down.
struct Picture {
  Picture(IVec2 size, Vec4 fill) : size(size), pixels(size.x * size.y, fill) {}

  Vec4& At(int x, int y) { return pixels[y * size.x + x]; }
  const Vec4& At(int x, int y) const { return pixels[y * size.x + x]; }

  /// Lays another picture over this one.
  void Paste(const Picture& other, IVec2 corner);
  std::string ToPng() const;

  IVec2 size;
  std::vector<Vec4> pixels;
};

struct Viewpoint {
  Frame frame;
  /// Half the picture's height: in metres, or with perspective at one metre's distance.
  float halfHeight = 1;
  bool perspective = false;

  /// Without perspective, so that the faces just fill `fill` of a picture of this shape.
  static Viewpoint Framing(const std::vector<Face>& faces, Quat rotation, IVec2 size, float fill);
};

/// Draws without a graphics card: one-sided faces, smooth edges, and a sun over the viewer's shoulder that casts
/// shadows.
Picture Rasterise(const std::vector<Face>& faces, const Viewpoint& viewpoint, IVec2 size);

}  // namespace df::Modelling
