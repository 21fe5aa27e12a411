#pragma once

#include <map>
#include <memory>

#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// Draws what lies along its object's forward axis, into the window or into a texture, while it is running. A weapon
/// camera is a second one with a greater `depth`, `Clear::depth` and layers of its own; it shares the first one's
/// shadows.
class Camera final : public Component {
 public:
  enum class Clear { sky, color, depth };

  static void Describe(Type<Camera>& type);

  static const std::vector<Camera*>& AllRunning();

  /// The one that the window shows the world through, if any.
  static Ref<Camera> Main();

  /// What a camera with a `targetSize` draws into, for a panel to show; otherwise null.
  const std::shared_ptr<Texture>& Target();

  /// The size in pixels of what it draws into.
  IVec2 PictureSize() const;
  Mat4 ViewProjection() const;

  /// Pixels from the picture's bottom left corner, and in z the distance ahead, which is negative behind the camera.
  Vec3 WorldToScreen(Vec3 point) const;
  Vec3 ScreenToWorld(Vec3 pixelAndDistance) const;

  /// The direction of the ray from the camera's position through a pixel.
  Vec3 ScreenToDirection(Vec2 pixel) const;

  /// Moves along its own axes, without turning, until the box just fills the picture. `margin` 1 leaves no room.
  void Frame(const Bounds& box, float margin = 1.1f);

  float fieldOfView = 60;  ///< vertical
  float nearClip = 0.1f;
  float farClip = 1000;
  int depth = 0;  ///< cameras draw in rising order
  Clear clear = Clear::sky;
  Color background = kClear;  ///< for `Clear::color`
  LayerMask layers = LayerMask::All();
  std::map<int, float> cullDistances;  ///< by layer; left out or 0, it is `farClip`
  IVec2 targetSize{0, 0};

  /// Whether it draws what is opaque from near to far, which saves work where things stand in front of each other.
  bool sortOpaque = true;

  /// Lights what it sees evenly from over its shoulder, whatever the time of day, with no fog or shadows.
  bool studioLight = false;

 private:
  void OnEnable() override;
  void OnDisable() override;

  /// How far the picture's top right corner lies from its centre, one metre ahead.
  Vec2 HalfExtent() const;

  std::shared_ptr<Texture> target;
};

}  // namespace df
