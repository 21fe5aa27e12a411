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

// The trip wire's quick test of bounds (`PreparedShape::SurelyApartFrom`) may only ever spare an exact test that finds
// the shapes apart: boxes, capsules and spheres anywhere about long turned boxes, near the map's middle and far out,
// and moved to the very edge of the exact test, where the quick one must leave both sides to it. Far from the edge,
// within the box's bounds, it does tell them apart.
TEST(PrimitiveTest, ABoxIsSurelyApartOnlyWhereTheExactTestsFindItApart) {
  std::mt19937 draws(11);
  const auto draw = [&draws](float low, float high) { return std::uniform_real_distribution(low, high)(draws); };
  const auto anyRotation = [&draw] { return glm::normalize(Quat(draw(-1, 1), draw(-1, 1), draw(-1, 1), draw(-1, 1))); };
  const auto anyShape = [&](Vec3 at) {
    switch (static_cast<int>(draw(0, 3))) {
      case 0: return Primitive::Box(at, anyRotation(), Vec3(draw(0.02f, 0.4f), draw(0.02f, 0.4f), draw(0.02f, 0.6f)));
      case 1: {
        const Vec3 half = anyRotation() * Vec3(0, draw(0, 0.8f), 0);
        return Primitive::Capsule(at - half, at + half, draw(0.05f, 0.4f));
      }
      default: return Primitive::Sphere(at, draw(0.05f, 0.5f));
    }
  };
  const auto moved = [](Primitive shape, Vec3 by) {
    shape.a += by;
    if (shape.kind == Primitive::Kind::capsule) shape.b += by;
    return shape;
  };
  // Asked either way round, as the triggers do; at the edge the two may differ by rounding.
  const auto meets = [](const Primitive& box, const Primitive& shape) {
    return box.Overlaps(shape) || shape.Overlaps(box);
  };
  int spared = 0, edges = 0;
  for (const Vec3& middle : {Vec3(3, 1, -2), kFarOut}) {
    SCOPED_TRACE(middle.x);
    for (int i = 0; i < 3000; ++i) {
      const bool upright = i % 2 == 0;  // as the trip wires stand; the others tilted every way
      const Quat rotation = upright ? AngleAxis(draw(0, 360), kUp) : anyRotation();
      const PreparedShape wire(Primitive::Box(middle, rotation, {draw(0.005f, 0.05f), draw(0.02f, 0.1f), draw(1, 4)}));
      // Anywhere within the wire's bounds, or a little beyond.
      const Vec3 reach = wire.bounds.Size() * 0.6f;
      const Primitive shape = anyShape(middle + Vec3(draw(-1, 1), draw(-1, 1), draw(-1, 1)) * reach);
      const bool met = meets(wire.shape, shape);
      if (wire.SurelyApartFrom(shape.GetBounds())) {
        ASSERT_FALSE(met) << "shape " << i;
        ++spared;
      }
      // From a place that meets the wire out along some way, to where the exact test turns.
      const Vec3 way = Normalized(Vec3(draw(-1, 1), draw(-1, 1), draw(-1, 1)) + Vec3(1e-3f));
      const Primitive start = moved(
          shape, wire.shape.a + wire.shape.rotation * Vec3(0, 0, draw(-0.9f, 0.9f)) * wire.shape.b.z - shape.Center());
      if (!meets(wire.shape, start)) continue;
      float in = 0, out = 8;
      for (int halving = 0; halving < 40; ++halving) {
        const float between = (in + out) / 2;
        (meets(wire.shape, moved(start, way * between)) ? in : out) = between;
      }
      for (const Primitive& atEdge : {moved(start, way * in), moved(start, way * out)}) {
        EXPECT_FALSE(wire.SurelyApartFrom(atEdge.GetBounds())) << "shape " << i << " at the edge";
      }
      ++edges;
    }
  }
  EXPECT_GT(edges, 5000);
  EXPECT_GT(spared, 1000);
  // Beside a wire, within its bounds and well clear of it.
  const PreparedShape wire(Primitive::Box(kFarOut, AngleAxis(40, kUp), {0.01f, 0.05f, 3}));
  const Primitive beside = Primitive::Box(kFarOut + AngleAxis(40, kUp) * Vec3(0.5f, 0, 1), {}, Vec3(0.2f));
  ASSERT_TRUE(beside.GetBounds().Overlaps(wire.bounds));
  EXPECT_TRUE(wire.SurelyApartFrom(beside.GetBounds()));
}

}  // namespace
}  // namespace df
