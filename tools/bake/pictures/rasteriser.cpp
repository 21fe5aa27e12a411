/*
 * Draws coloured faces into a picture on the processor. `Rasterise` first draws the faces as the
 * sun sees them, keeping nothing but depths, and then draws them from the viewpoint, asking the
 * first buffer whether a point lies in shadow. `DepthBuffer` serves both passes; what differs is
 * the callback that it runs for a visible pixel. The second pass works at three times the width
 * and height, and `Shrunk` averages the result. Colours stay linear and multiplied by alpha until
 * `ToPng`.
 */
#include "bake/pictures/rasteriser.h"

#include <glm/gtc/color_space.hpp>

#include "bake/png.h"

namespace df::Modelling {
namespace {

constexpr int kOversampling = 3;
constexpr int kShadowSize = 768;
// Perspective cuts faces at this depth, so that no corner which `Fill` projects has a depth of
// zero or less.
constexpr float kNearest = 0.02f;
const Vec3 kSunlight{0.8f, 0.73f, 0.62f};
const Vec3 kSkylight{0.56f, 0.62f, 0.74f};
const Vec3 kGroundlight{0.36f, 0.36f, 0.4f};

struct Vertex {
  Vec3 position;
  Vec4 color;
};

Vertex Mix(const Vertex& a, const Vertex& b, float t) {
  return {glm::mix(a.position, b.position, t), glm::mix(a.color, b.color, t)};
}

/// Finds the pixels that faces cover, nearer than what it was told to keep.
class DepthBuffer {
 public:
  DepthBuffer(const Viewpoint& viewpoint, IVec2 size)
      : viewpoint(viewpoint), toView(viewpoint.frame.Inverted()), size(size), depths(size.x * size.y, 1e30f) {}

  /// Pixel coordinates, and depth.
  Vec3 Project(Vec3 point) const {
    const Vec3 seen = toView * point;
    // Pixels per unit of length. With 300 rows and a half height of 1 it is 150, and in
    // perspective at depth 2 it is 75.
    const float scale = size.y / (2 * viewpoint.halfHeight * (viewpoint.perspective ? seen.z : 1));
    return {size.x / 2.f + seen.x * scale, size.y / 2.f - seen.y * scale, seen.z};
  }

  bool Hides(Vec3 point) const {
    const Vec3 pixel = Project(point);
    const IVec2 at = glm::clamp(IVec2(pixel), IVec2(0), size - 1);
    return depths[at.y * size.x + at.x] < pixel.z;
  }

  template <class Plot>
  void Draw(const Face& face, Plot plot) {
    for (const auto& triangle : face.Triangles()) {
      std::vector<Vertex> visible;
      for (int i = 0; i < 3; ++i) {
        const int from = triangle[i], to = triangle[(i + 1) % 3];
        const Vertex a{face.corners[from].position, face.ColorAt(from)}, b{face.corners[to].position, face.ColorAt(to)};
        const float aheadA = Ahead(a.position), aheadB = Ahead(b.position);
        if (aheadA >= 0) visible.push_back(a);
        // A strictly negative product means that the edge crosses the plane; a corner lying on the
        // plane is added by the line above instead. Depths of 1 ahead and 3 behind give t = 0.25.
        if (aheadA * aheadB < 0) visible.push_back(Mix(a, b, aheadA / (aheadA - aheadB)));
      }
      for (std::size_t i = 2; i < visible.size(); ++i) {
        Fill({visible[0], visible[i - 1], visible[i]}, face.finish != Finish::glass, plot);
      }
    }
  }

 private:
  float Ahead(Vec3 point) const { return viewpoint.perspective ? (toView * point).z - kNearest : 1; }

  template <class Plot>
  void Fill(const std::array<Vertex, 3>& v, bool keepDepth, Plot plot) {
    const Vec3 a = Project(v[0].position), b = Project(v[1].position), c = Project(v[2].position);
    const auto edge = [](Vec2 from, Vec2 to, Vec2 p) {
      return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
    };
    // Skips faces seen from behind, and triangles without area, whose weights would add up to
    // zero.
    if (edge(a, b, c) <= 0) return;
    // The two limits may pass the picture's edge by one pixel, which leaves the loops empty for a
    // triangle wholly outside.
    const IVec2 low(glm::clamp(Vec2(glm::min(a, glm::min(b, c))), Vec2(0), Vec2(size)));
    const IVec2 high(glm::clamp(Vec2(glm::max(a, glm::max(b, c))), Vec2(-1), Vec2(size - 1)));
    const Vec3 cornerDepths(a.z, b.z, c.z);
    for (int y = low.y; y <= high.y; ++y) {
      for (int x = low.x; x <= high.x; ++x) {
        const Vec2 p(x + 0.5f, y + 0.5f);
        Vec3 w(edge(b, c, p), edge(c, a, p), edge(a, b, p));
        if (w.x < 0 || w.y < 0 || w.z < 0) continue;
        // Even steps in the picture are not even in space: midway between depths 1 and 3 the
        // weights become 0.75 and 0.25, which gives depth 1.5.
        if (viewpoint.perspective) w /= cornerDepths;
        w /= w.x + w.y + w.z;
        float& nearest = depths[y * size.x + x];
        if (!(Dot(w, cornerDepths) < nearest)) continue;
        // Glass leaves the depths alone, so it hides nothing drawn later and casts no shadow.
        if (keepDepth) nearest = Dot(w, cornerDepths);
        plot(x, y,
             Vertex{v[0].position * w.x + v[1].position * w.y + v[2].position * w.z,
                    v[0].color * w.x + v[1].color * w.y + v[2].color * w.z});
      }
    }
  }

  Viewpoint viewpoint;
  Frame toView;
  IVec2 size;
  std::vector<float> depths;
};

Picture Shrunk(const Picture& large) {
  Picture small(large.size / kOversampling, Vec4(0));
  for (int y = 0; y < large.size.y; ++y) {
    for (int x = 0; x < large.size.x; ++x) {
      small.At(x / kOversampling, y / kOversampling) +=
          large.At(x, y) / static_cast<float>(kOversampling * kOversampling);
    }
  }
  return small;
}

}  // namespace

// Both pictures hold multiplied colours, so the upper one is added unscaled. It must fit inside
// this one, as `At` checks no bounds.
void Picture::Paste(const Picture& other, IVec2 corner) {
  for (int y = 0; y < other.size.y; ++y) {
    for (int x = 0; x < other.size.x; ++x) {
      Vec4& pixel = At(corner.x + x, corner.y + y);
      pixel = other.At(x, y) + pixel * (1 - other.At(x, y).a);
    }
  }
}

std::string Picture::ToPng() const {
  std::vector<ColorBytes> bytes;
  for (const Vec4& pixel : pixels) {
    // PNG wants colours without their alpha, so it is divided out; the lower limit keeps an empty
    // pixel from dividing by zero.
    const Vec3 color = glm::convertLinearToSRGB(Vec3(pixel) / std::max(pixel.a, 1e-4f));
    bytes.push_back(ColorBytes::From({color.r, color.g, color.b, Clamp01(pixel.a)}));
  }
  return EncodePng(size.x, size.y, bytes);
}

Viewpoint Viewpoint::Framing(const std::vector<Face>& faces, Quat rotation, IVec2 size, float fill) {
  Bounds seen;
  for (const Face& face : faces) {
    for (const Corner& corner : face.corners) seen.Add(Inverse(rotation) * corner.position);
  }
  if (seen.Empty()) throw DataError("there is nothing to draw");
  // The tighter direction decides. A box 4 wide and 1 high in a picture of 200 by 100 needs a
  // height of 2, so with `fill` 0.5 the half height is 2.
  return {{rotation * seen.Center(), rotation}, std::max(seen.Size().y, seen.Size().x * size.y / size.x) / (2 * fill)};
}

Picture Rasterise(const std::vector<Face>& faces, const Viewpoint& viewpoint, IVec2 size) {
  const Quat sun = viewpoint.frame.rotation * FromEuler(32, 35, 0);
  const Viewpoint sunView = Viewpoint::Framing(faces, sun, IVec2(kShadowSize), 0.98f);
  // Three pixels of the shadow buffer, as one spans 2 * halfHeight / kShadowSize. Without this
  // offset along the normal, lit faces would shadow themselves in specks.
  const float shadowBias = sunView.halfHeight * 6 / kShadowSize;
  DepthBuffer shadows(sunView, IVec2(kShadowSize));
  for (const Face& face : faces) shadows.Draw(face, [](int, int, const Vertex&) {});

  Picture picture(size * kOversampling, Vec4(0));
  DepthBuffer depths(viewpoint, picture.size);
  // Opaque faces come first, so that glass is tested against finished depths and blends over what
  // lies behind it.
  for (const bool glass : {false, true}) {
    for (const Face& face : faces) {
      if ((face.finish == Finish::glass) != glass) continue;
      const Vec3 normal = face.Normal();
      const Vec3 ambient = glm::mix(kGroundlight, kSkylight, normal.y * 0.5f + 0.5f);
      const Vec3 direct = kSunlight * std::max(0.f, -Dot(normal, sun * kForward));
      depths.Draw(face, [&](int x, int y, const Vertex& point) {
        const bool shadowed = shadows.Hides(point.position + normal * shadowBias);
        const Vec3 light = face.finish == Finish::emissive ? Vec3(1.2f) : ambient + direct * (shadowed ? 0.25f : 1.f);
        // Mixing towards an alpha of 1 keeps colours multiplied: over an empty pixel, alpha 0.3
        // stores 0.3 of the colour.
        picture.At(x, y) = glm::mix(picture.At(x, y), Vec4(glm::min(Vec3(point.color) * light, 1.f), 1), point.color.a);
      });
    }
  }
  return Shrunk(picture);
}

}  // namespace df::Modelling
