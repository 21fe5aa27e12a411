/*
 * Keeps the running cameras in the current render world's list and converts between world points
 * and picture pixels. Enabling adds a camera to that list and disabling removes it, so the main
 * one is chosen among running cameras. Both conversions, the projection and the framing rest on
 * one half extent, worked out afresh from the field of view and picture size.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_world.h"
#include "platform/render/window.h"

namespace df {

REGISTER_COMPONENT(Camera);

void Camera::Describe(Type<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView);
  type.Field("nearClip", &Camera::nearClip);
  type.Field("farClip", &Camera::farClip);
  type.Field("depth", &Camera::depth);
  type.Field("clear", &Camera::clear);
  type.Field("background", &Camera::background);
  type.Field("layers", &Camera::layers);
  type.Field("cullDistances", &Camera::cullDistances);
  type.Field("targetSize", &Camera::targetSize);
  type.Field("sortOpaque", &Camera::sortOpaque);
  type.Field("studioLight", &Camera::studioLight);
}

const std::vector<Camera*>& Camera::AllRunning() { return RenderWorld::Current().cameras; }

Ref<Camera> Camera::Main() {
  Camera* main = nullptr;
  for (Camera* camera : RenderWorld::Current().cameras) {
    const bool fillsWindow = camera->targetSize == IVec2(0) && camera->clear != Clear::depth;
    // With equal depths the later in the list wins: of depths 0, 2 and 2 it takes the third.
    if (fillsWindow && (!main || camera->depth >= main->depth)) main = camera;
  }
  return main;
}

void Camera::OnEnable() { RenderWorld::Current().cameras.push_back(this); }
void Camera::OnDisable() { std::erase(RenderWorld::Current().cameras, this); }

const std::shared_ptr<Texture>& Camera::Target() {
  if (targetSize.x <= 0 || targetSize.y <= 0) {
    target.reset();
  } else if (!target || target->Size() != targetSize) {
    // A new size makes a new texture, so a pointer kept from an earlier call still holds the old
    // one.
    target = Texture::Target(targetSize);
  }
  return target;
}

IVec2 Camera::PictureSize() const { return targetSize.x > 0 && targetSize.y > 0 ? targetSize : Window::Size(); }

Vec2 Camera::HalfExtent() const {
  const Vec2 size = PictureSize();
  // At 60 degrees and 1600 by 800 pixels this is about (1.15, 0.58).
  return Vec2(size.x / size.y, 1) * std::tan(fieldOfView * kDegToRad / 2);
}

Mat4 Camera::ViewProjection() const {
  const Vec2 half = HalfExtent();
  return glm::perspective(fieldOfView * kDegToRad, half.x / half.y, nearClip, farClip) *
         glm::mat4_cast(Inverse(Rotation())) * glm::translate(Mat4(1), -Position());
}

Vec3 Camera::WorldToScreen(Vec3 point) const {
  const Vec3 local = Inverse(Rotation()) * (point - Position());
  // A point level with the camera has no place in the picture, and would divide by zero below.
  if (local.z == 0) return {};
  return {(Vec2(local) / local.z / HalfExtent() + 1.f) * 0.5f * Vec2(PictureSize()), local.z};
}

Vec3 Camera::ScreenToWorld(Vec3 pixelAndDistance) const {
  const Vec2 across = (Vec2(pixelAndDistance) / Vec2(PictureSize()) * 2.f - 1.f) * HalfExtent();
  return Position() + Rotation() * (Vec3(across, 1) * pixelAndDistance.z);
}

// The 100 drops out in normalizing.
Vec3 Camera::ScreenToDirection(Vec2 pixel) const { return Normalized(ScreenToWorld({pixel, 100}) - Position()); }

void Camera::Frame(const Bounds& box, float margin) {
  if (box.Empty()) return;
  const Vec2 half = HalfExtent() / margin;
  float distance = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 side(corner & 1, corner >> 1 & 1, corner >> 2);
    const Vec3 local = Inverse(Rotation()) * ((side - 0.5f) * box.Size());
    // Moved back by d, a corner lies d + local.z ahead and fits while |x| is at most half.x times
    // that. With x 2, half.x 0.5 and z -1, d must be at least 5; the farthest demand of all
    // corners wins.
    distance = std::max({distance, std::abs(local.x) / half.x - local.z, std::abs(local.y) / half.y - local.z});
  }
  GetObject().SetPosition(box.Center() - GetObject().Forward() * distance);
}

}  // namespace df
