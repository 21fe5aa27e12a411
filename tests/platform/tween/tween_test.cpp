/*
 * Steps the clock by chosen amounts and checks where tweens have put a box, how often callbacks
 * ran and what ends a tween early.
 */
#include "platform/tween/tween.h"

#include "support/peer_test.h"

namespace df {
namespace {

struct TweenTest : PeerTest {
  Object& box = Object::Create("Box");
};

TEST_F(TweenTest, StepsOfASequenceStartFromWhereTheLastOneEnded) {
  int calls = 0;
  const Tween sequence = Tweens::Sequence(box)
                             .Append(Tweens::Move(box, {10, 0, 0}, 1))
                             .Join(Tweens::Scale(box, Vec3(2), 0.5f))
                             .AppendInterval(1)
                             .AppendCallback([&] { ++calls; })
                             .Append(Tweens::Move(box, {20, 0, 0}, 1).SetEase(Ease::linear));
  bed.Step(0.5);
  EXPECT_EQ(box.LocalScale(), Vec3(2));
  // The clock now stands at 2.5. The first move ended at 1 and the pause at 2, so the last move is
  // halfway from 10 to 20.
  bed.Step(2);
  EXPECT_NEAR(box.Position().x, 15, 1e-3);
  bed.Step(5);
  EXPECT_EQ(box.Position().x, 20);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sequence.Playing());
}

TEST_F(TweenTest, ALoopRepeatsItsCallbacksAcrossALongFrameAndAPunchComesToRest) {
  int calls = 0;
  Tweens::Sequence(box)
      .Append(Tweens::PunchPosition(box, kUp, 0.5f))
      .AppendCallback([&] { ++calls; })
      .AppendInterval(0.5f)
      .SetLoops(Tween::kForever);
  bed.Step(0.05);
  EXPECT_GT(box.Position().y, 0.5f);
  // At 2.75 the callbacks due at 0.5, 1.5 and 2.5 have run, and the box rests in the third round's
  // pause.
  bed.Step(2.7);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(box.Position(), Vec3(0));
}

TEST_F(TweenTest, KillingOrDestroyingTheTargetEndsItWithoutCompleting) {
  Object& other = Object::Create("Other");
  for (Object* target : {&box, &other}) Tweens::Move(*target, kUp, 1).OnComplete([] { FAIL(); });
  bed.Step(0.5);
  Tweens::Kill(box);
  other.Destroy();
  bed.Run(1);
  // Halfway through, the default ease has covered 1 - 0.5 * 0.5 = 0.75, and the further second
  // must not add to it.
  EXPECT_FLOAT_EQ(box.Position().y, 0.75f);
}

}  // namespace
}  // namespace df
