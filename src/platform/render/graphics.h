#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/color.h"

namespace df {

/// The sky, the fog and the light that comes from everywhere. The sun is a directional `Light`.
struct Atmosphere {
  /// The sky is a dome 1000 m away. Its colour runs from `colorBottom` at the height `offset` to `colorTop` at
  /// `distance` above that, bent by the power `falloff`.
  struct Sky {
    Color colorTop{0.33f, 0.53f, 0.80f};
    Color colorBottom{0.86f, 0.87f, 0.90f};
    float offset = -52.9f;
    float distance = 536.2f;
    float falloff = 1;
    float stars = 0;  ///< 0 to 1
    float moon = 0;   ///< 0 to 1: how far the moon has taken the sun's place
  };

  Sky sky;
  Color fogColor{0.76f, 0.81f, 0.88f};
  float fogDensity = 0.0035f;  ///< things are half hidden at 0.83 / density metres, and not drawn beyond 2.4 / density
  Color ambient{0.76f, 0.81f, 0.88f};
  float snowCover = 1;  ///< 0 to 1: how much lies on renderers that collect snow
};

struct QualityLevel {
  int shadowMapSize = 0;
  std::vector<float> shadowDistances;  ///< how far each of one or two shadow maps reaches
  bool softShadows = false;
  int samples = 0;  ///< of anti-aliasing
  int pixelLightCount = 0;
  float detail = 1;        ///< scales the distances at which meshes get coarser and small things vanish
  int figureShadows = -1;  ///< how many figures throw shadows in each shadow map, the nearest in view first; -1 all
};

struct GraphicsSettings {
  float lodBias = 1;      ///< multiplies the quality level's `detail`
  float renderScale = 1;  ///< of the cameras' pictures; the overlay stays sharp

  /// The spot and point lights that matter most are worked out for each pixel, and a few more for each vertex.
  int pixelLightCount = 8;

  int targetFrameRate = 60;  ///< for whoever runs the frames
};

/// What the last drawn frame took, shadows and overlay included.
struct FrameStatistics {
  int triangles = 0;
  int drawCalls = 0;
  /// Culling, sorting and the overlay: the main thread's processor time, before any of the driver's.
  double prepareSeconds = 0;
  double overlaySeconds = 0;  ///< of those, the overlay's
  double shadowSeconds = 0;   ///< and the shadow maps' culling and sorting
  double driverSeconds = 0;   ///< real seconds from then to the end of the frame, the driver's threads' work within
};

/// The current peer's drawing as a whole. All of it can be used without a window.
namespace Graphics {

inline constexpr int kQualityLevelCount = 3;

/// From 0, the lowest; it is the highest at first. Setting it also resets `pixelLightCount`.
int Quality();
void SetQuality(int level);
const QualityLevel& CurrentQuality();

GraphicsSettings& Settings();
Atmosphere& CurrentAtmosphere();
FrameStatistics& LastFrame();

/// Averaged over about half a second, from the first call on.
float FramesPerSecond();

/// Bytes of the process that are in memory.
std::size_t MemoryInUse();

}  // namespace Graphics
}  // namespace df
