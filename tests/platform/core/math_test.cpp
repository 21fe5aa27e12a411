/*
 * Pins down the conventions for angles, rounding and random ranges that other code relies on.
 * Random sources have fixed seeds, so each run sees the same values.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

namespace df {
namespace {

TEST(Math, AnglesFollowTheCompass) {
  EXPECT_LT(Distance(FromEuler(0, 90, 0) * kForward, kRight), 1e-5f);
  EXPECT_LT(Distance(FromEuler(90, 0, 0) * kForward, kDown), 1e-5f);
  // Angles come back between 0 and 360, so -30 reads as 330 and -45 as 315.
  EXPECT_LT(Distance(ToEuler(FromEuler(-30, -45, 10)), Vec3(330, 315, 10)), 1e-3f);
  RandomSource random(1);
  // Straight up and down leave the roll of a look open, and straight back leaves the turning axis
  // open.
  for (const Vec3& direction : {kUp, kDown, -kForward, Normalized(random.InUnitSphere())}) {
    const Quat look = LookRotation(direction);
    EXPECT_LT(Distance(look * kForward, direction), 1e-5f);
    EXPECT_LT(Angle(FromEuler(ToEuler(look)), look), 0.05f);
    EXPECT_LT(Distance(RotationBetween(kForward, direction) * kForward, direction), 1e-5f);
  }
}

TEST(Math, HalvesRoundToEvenAndIntegerDrawsExcludeTheTop) {
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  RandomSource random(1);
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(random.Int(-1, 2));
  EXPECT_EQ(drawn, (std::set{-1, 0, 1}));
  // An empty range gives its lower end.
  EXPECT_EQ(random.Int(5, 5), 5);
}

}  // namespace
}  // namespace df
