#pragma once

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/overlay.h"

namespace df {

/// What the shaders know of a camera, laid out as the block "Camera" in data/shaders/common.glsl.
struct CameraUniforms {
  static constexpr int kMaxLamps = 8;

  struct Lamp {
    Vec3 position;
    float inverseRangeSquared = 0;
    Vec3 light;
    float coneOffset = 1;
    Vec3 direction;
    float coneScale = 0;
    Vec3 roomMin{-1e30f};  ///< what it lights, in the world
    float unused1 = 0;
    Vec3 roomMax{1e30f};
    float unused2 = 0;
  };

  Mat4 viewProjection{1};
  std::array<Mat4, 2> toShadow{};
  Vec3 eye;
  float time = 0;
  Vec3 toSun{0, 1, 0};
  float snowCover = 0;
  Vec3 sunLight;
  float shadowDistance = 0;
  Vec3 ambient;
  float reach = 0;
  Vec3 fogColor;
  float fogDensity = 0;
  Vec3 skyTop;
  float stars = 0;
  Vec3 skyBottom;
  float moon = 0;
  Vec3 skyShape;
  float shadowStep = 0;
  Vec2 shadowTexel;
  int pixelLamps = 0;
  int allLamps = 0;
  std::array<Lamp, kMaxLamps> lamps;
};

/// The inside of this folder: everything that one frame will draw, worked out before OpenGL is called at all.
struct FramePlan {
  struct Pass {
    DrawList list;
    std::vector<DrawList> shadowLists;  ///< none when it has no shadows or shares those of the pass before
    CameraUniforms uniforms;
    std::shared_ptr<Texture> target;  ///< null for the window
    Camera::Clear clear = Camera::Clear::sky;
    Color background;
  };

  /// From the current peer's cameras and overlay.
  static FramePlan Make();

  std::vector<Pass> passes;  ///< those into textures come first
  Overlay overlay;
  // The main thread's processor time of the overlay and of the shadow maps' lists, for the figures.
  double overlaySeconds = 0;
  double shadowSeconds = 0;
};

}  // namespace df
