#include <gtest/gtest.h>

#include <random>

#include "platform/physics/primitive.h"

namespace df {
namespace {

/// As far out as the map goes, where floats are coarse.
const Vec3 kFarOut{1900, 60, -1900};

std::array<Vec3, 8> CornersOf(const Primitive& box) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[i] = box.a + box.rotation * ((Vec3(i & 1, i >> 1 & 1, i >> 2) * 2.f - 1.f) * box.b);
  return corners;
}

/// The nearest points of two boxes, found by stepping from one to the other.
std::pair<Vec3, Vec3> NearestPoints(const Primitive& first, const Primitive& second) {
  Vec3 onFirst = first.a, onSecond = second.a;
  for (int step = 0; step < 400; ++step) {
    onSecond = second.ClosestPoint(onFirst);
    onFirst = first.ClosestPoint(onSecond);
  }
  return {onFirst, onSecond};
}

/// Whether two boxes meet, found without the separating axes: they do when a little smaller they still share a point,
/// and do not when a plane parts all their corners. Empty when it is too close to tell.
std::optional<bool> MeetByNearestPoints(const Primitive& first, const Primitive& second) {
  constexpr float kClear = 1e-3f;
  const auto smaller = [](Primitive box) {
    box.b -= kClear;
    return box;
  };
  const auto [inFirst, inSecond] = NearestPoints(smaller(first), smaller(second));
  if (Distance(inFirst, inSecond) < 1e-5f) return true;
  const auto [onFirst, onSecond] = NearestPoints(first, second);
  const Vec3 normal = Normalized(onSecond - onFirst);
  float reachFirst = -1e9f, reachSecond = 1e9f;
  for (const Vec3& corner : CornersOf(first)) reachFirst = std::max(reachFirst, Dot(corner - first.a, normal));
  for (const Vec3& corner : CornersOf(second)) reachSecond = std::min(reachSecond, Dot(corner - first.a, normal));
  if (reachSecond - reachFirst > kClear) return false;
  return std::nullopt;
}

TEST(PrimitiveTest, BoxesMeetWhereTheyTouchAndNowhereElse) {
  const Quat level{}, turned = AngleAxis(45, kUp), onEdge = AngleAxis(20, kRight) * AngleAxis(45, kForward),
                      across = AngleAxis(30, kUp) * AngleAxis(45, kRight);
  const auto box = [](Vec3 at, Quat rotation, Vec3 half) { return Primitive::Box(kFarOut + at, rotation, half); };
  const Primitive cube = box({}, level, Vec3(0.5f));
  // A trip wire across a path: long, thin and turned, so that its bounds hold much that it does not touch.
  const Primitive wire = box({}, AngleAxis(40, kUp), {0.01f, 0.05f, 3});
  const std::tuple<std::string, Primitive, Primitive, bool> cases[]{
      {"apart along a face", cube, box({1.01f, 0, 0}, level, Vec3(0.5f)), false},
      {"into a face", cube, box({0.99f, 0, 0}, level, Vec3(0.5f)), true},
      {"one within the other", cube, box({0.1f, 0, 0.1f}, turned, Vec3(0.1f)), true},
      {"corner toward a face, apart", cube, box({1.25f, 0, 0}, turned, Vec3(0.5f)), false},
      {"corner into a face", cube, box({1.25f, 0, 0}, turned, Vec3(0.6f)), true},
      // Only the crossing of the two top edges can tell these apart.
      {"edge over edge, apart", box({}, onEdge, Vec3(0.5f)), box({0, 1.48f, 0}, across, Vec3(0.5f)), false},
      {"edge into edge", box({}, onEdge, Vec3(0.5f)), box({0, 1.44f, 0}, across, Vec3(0.5f)), true},
      {"beside a wire, within its bounds", wire, box({1.5f, 0, 0}, level, Vec3(0.2f)), false},
      {"across a wire", wire, box({0.6f, 0, 0.7f}, turned, Vec3(0.2f)), true},
  };
  for (const auto& [name, first, second, meet] : cases) {
    ASSERT_EQ(MeetByNearestPoints(first, second), meet) << "the case itself: " << name;
    EXPECT_EQ(first.Overlaps(second), meet) << name;
    EXPECT_EQ(second.Overlaps(first), meet) << name;
  }
}

TEST(PrimitiveTest, BoxesMeetAsTheirNearestPointsSay) {
  std::mt19937 draws(7);
  const auto draw = [&draws](float low, float high) { return std::uniform_real_distribution(low, high)(draws); };
  int met = 0, apart = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto any = [&draw] {
      const Vec3 half(draw(0.01f, 1), draw(0.01f, 1), draw(0.01f, 3));
      const Quat rotation = glm::normalize(Quat(draw(-1, 1), draw(-1, 1), draw(-1, 1), draw(-1, 1)));
      return Primitive::Box(kFarOut + Vec3(draw(-2, 2), draw(-2, 2), draw(-2, 2)), rotation, half);
    };
    const Primitive first = any(), second = any();
    const std::optional<bool> meet = MeetByNearestPoints(first, second);
    if (!meet) continue;  // too close to call
    ASSERT_EQ(first.Overlaps(second), *meet) << "pair " << i;
    ++(*meet ? met : apart);
  }
  EXPECT_GT(met, 500);
  EXPECT_GT(apart, 500);
}

}  // namespace
}  // namespace df
