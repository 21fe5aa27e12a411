/*
 * Tiny generated clips drive a two-bone figure, and the height of a bone tells which clips are
 * playing and with what weight. The fixture writes models, a controller with three layers and a
 * template, then instantiates the figure; the tests change parameters or states, advance time and
 * read heights, state times and recorded events. Later tests apply the same figure to ray hits,
 * ragdolls and networking, and the last one checks the messages for mistaken names.
 */
#include "platform/animation/animator.h"

#include "clip_library.h"
#include "platform/animation/crowd_player.h"
#include "platform/animation/network_animator.h"
#include "platform/animation/ragdoll_switch.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;

// Records animation events. The operations are registered under the names that the clips' events
// carry, "Step" and "Hit", which is how an event finds its method.
class EventNotes final : public Component {
 public:
  static void Describe(Type<EventNotes>& type) {
    type.Operation("Step", &EventNotes::Step);
    type.Operation("Hit", &EventNotes::Hit);
  }

  std::vector<float> stepWeights;
  int hits = 0;

 private:
  // The weight belongs to the event being delivered, so it has to be read here and not after the
  // frame.
  void Step() { stepWeights.push_back(Get<Animator>()->EventWeight()); }
  void Hit() { ++hits; }
};

REGISTER_COMPONENT(EventNotes);

// Reads the local y, the value the test clips animate, so the result does not depend on where the
// parent bone is.
float Height(const Component& figure, std::string_view bone) {
  return figure.GetObject().FindInTree(bone)->LocalPosition().y;
}

class AnimatorTest : public PeerTest {
 protected:
  AnimatorTest() {
    const std::vector<std::string> all{"Hips", "Arm"};
    // Each clip moves its bones from the first height to the second, and equal numbers hold still:
    // Idle is 1, Walk 3, Axe_Hold 5 and Axe_Attack 6, while Jump rises from 0 to 10. A blend is
    // therefore readable as a weighted mean of these heights.
    AddContent(
        "models/moves.glb",
        ClipLibrary({{"Idle", all, 1, 1, R"({"loop": true})"},
                     {"Walk", all, 3, 3, R"({"loop": true, "events": [{"time": 0.5, "name": "Step", "argument": 7}]})"},
                     {"Jump", all, 0, 10},
                     {"Axe_Hold", all, 5, 5},
                     {"Axe_Attack", all, 6, 6, R"({"events": [{"time": 0, "name": "Hit"}]})"}}));
    AddContent("models/gestures.glb", ClipLibrary({{"Wave", {"Arm"}, 0, 20}}));
    // The first layer moves the whole body, the second only the arm, and the third plays gestures
    // through the placeholder "Slot". In "forEach", "$" stands for the name, giving the states
    // "Axe" and "Axe_Attack".
    AddContent("animators/figure.json", R"({"clips": ["moves"], "placeholders": ["Slot"],
      "parameters": {"Pace": 0, "InAir": false, "Attack": "trigger", "Leave": false},
      "layers": [
        {"states": {"Move": {"blend": ["Pace"], "clips": [["Idle", 0], ["Walk", 1]]},
                    "Jump": {"to": ["Move if !InAir fade 0"]}}, "any": ["Jump if InAir fade 0"]},
        {"mask": ["Arm"], "states": {"Empty": null}, "forEach": [{"names": ["Axe"], "states": {
          "$": {"clip": "$_Hold", "to": ["$_Attack if Attack"]}, "$_Attack": {"to": ["$ at 1"]}}}]},
        {"states": {"Empty": null, "Gesture": {"clip": "Slot", "to": ["Empty if Leave"]}}}]})");
    // Layer 20 on the hips is what the ray test aims at. NetworkAnimator is given layers 0 and 1,
    // so gestures on layer 2 remain each peer's own.
    AddContent("templates/figure.json", R"({"components": {"NetworkObject": {}, "EventNotes": {}, "RagdollSwitch": {},
        "Animator": {"controller": "animators/figure"}, "NetworkAnimator": {"animator": ".", "layers": [0, 1]}},
      "children": [{"name": "Hips", "layer": 20, "components": {"SphereCollider": {"radius": 0.1}, "Rigidbody": {}},
                    "children": [{"name": "Arm"}]}]})");
    AddContent("scenes/Field.json", R"({"objects": []})");
    animator = Template("figure").Instantiate().Get<Animator>();
    notes = animator->Get<EventNotes>();
  }

  Ref<Animator> animator;
  Ref<EventNotes> notes;
};

TEST_F(AnimatorTest, AnEventFiresOnceAPassWithItsWeightHoweverLongTheFrame) {
  animator->SetFloat("Pace", 0.4f);
  bed.Run(1);
  EXPECT_THAT(notes->stepWeights, ElementsAre(FloatNear(0.4f, 1e-5f)));
  // A pace of 0.4 mixes Idle and Walk as 0.6 * 1 + 0.4 * 3 = 1.8.
  EXPECT_NEAR(Height(*animator, "Hips"), 1.8f, 1e-5f);
  // One frame of two seconds holds two passes of the clip, so two more steps must arrive, three in
  // total.
  bed.Step(2);
  EXPECT_EQ(notes->stepWeights.size(), 3u);

  animator->Play("Axe_Attack");
  bed.Run(3);
  EXPECT_EQ(notes->hits, 1);
}

TEST_F(AnimatorTest, ATriggerIsUsedOnceAndWorksInTheMiddleOfAFade) {
  animator->CrossFade("Axe", 0.5f, 1);
  bed.Run(0.25);
  // Halfway through the fade the arm lies between Idle's 1 and Axe_Hold's 5, at 3. The mask keeps
  // the hips at 1.
  EXPECT_NEAR(Height(*animator, "Arm"), 3, 1e-3f);
  EXPECT_EQ(Height(*animator, "Hips"), 1);

  animator->SetTrigger("Attack");
  bed.Step();
  EXPECT_THAT(animator->CurrentClips(1), ElementsAre("Axe_Attack"));
  bed.Run(3);
  // The attack returns to "Axe" at its end. Had the trigger not been used up, it would start again
  // there and hit more than once.
  EXPECT_EQ(notes->hits, 1);
  EXPECT_EQ(animator->CurrentState(1).id, "Axe");
  animator->SetLayerWeight(1, 0.25f);
  bed.Step();
  // A quarter of the way from 1 to 5 is 2.
  EXPECT_NEAR(Height(*animator, "Arm"), 2, 1e-5f);
}

TEST_F(AnimatorTest, AStateHoldsItsLastFrameAndIsNotEnteredAgainFromItself) {
  animator->SetBool("InAir", true);
  bed.Run(0.5);
  animator->Play("Jump");
  bed.Run(1);
  // Half a second before Play and one after it add up to 1.5, whereas a restart would show 1. Time
  // runs on past the end although the pose stays at the last frame.
  EXPECT_NEAR(animator->CurrentState().normalizedTime, 1.5f, 1e-3f);
  EXPECT_EQ(Height(*animator, "Hips"), 10);
}

TEST_F(AnimatorTest, AnOverrideIsSwappedInMidPlay) {
  // The gesture starts at -0.25 of its pass. After 0.5 and another 0.25 seconds it stands at 0.5,
  // where Wave, rising from 0 to 20, has reached 10.
  animator->CrossFade("Gesture", 0.05f, 2, -0.25f);
  bed.Run(0.5);
  // While the placeholder is empty the layer adds nothing, and Idle shows through from below.
  EXPECT_EQ(Height(*animator, "Arm"), 1);
  animator->OverrideClip("Slot", FromJson<ClipRef>("gestures:Wave", "clip").Load());
  bed.Step(0.25);
  EXPECT_NEAR(Height(*animator, "Arm"), 10, 1e-3f);
  animator->OverrideClip("Slot", nullptr);
  bed.Step();
  EXPECT_EQ(Height(*animator, "Arm"), 1);
}

TEST_F(AnimatorTest, AStatesPaceFollowsItsBlendAndItsClipsAsTheyChange) {
  AddContent("models/slow.glb", ClipLibrary({{"Crawl", {"Hips"}, 0, 4, R"({"loop": true})", 4},
                                             {"Reach", {"Arm"}, 0, 8, R"({"loop": true})", 8},
                                             {"Point", {"Arm"}, 0, 2, "{}", 2}}));
  AddContent("animators/paced.json", R"({"clips": ["moves", "slow"], "placeholders": ["Slot"],
    "parameters": {"Pace": 0},
    "layers": [{"states": {"Move": {"blend": ["Pace"], "clips": [["Idle", 0], ["Crawl", 1]]}}},
               {"mask": ["Arm"], "states": {"Gesture": {"clip": "Slot"}}}]})");
  Object& figure = Object::Create("Figure");
  Object::Create("Arm", &Object::Create("Hips", &figure));
  Animator& paced = figure.Add<Animator>(
      [](Animator& added) { added.controller = &DataAsset::Load<AnimatorController>("animators/paced"); });

  // Each change comes between two frames; the next second then moves each layer on by a second of its new length.
  struct Case {
    const char* change;
    float pace;
    const char* slot;  // the clip that stands in the placeholder, if any
    float moveLength;
    float gestureLength;
    float armHeight;  // after the second, from the start of the gesture's pass
  };
  // Lengths blend by weight: halfway between 1 and 4 seconds is 2.5, so a second advances the
  // state by 0.4. An empty placeholder counts as one second long.
  const Case cases[] = {
      {"the blend's first clip", 0, nullptr, 1, 1, 0},
      {"the blend's second clip", 1, nullptr, 4, 1, 0},
      {"halfway", 0.5f, nullptr, 2.5f, 1, 0},
      {"a looping override", 0.5f, "Reach", 2.5f, 8, 1},
      {"another, that holds its last frame", 0.5f, "Point", 2.5f, 2, 1},
      {"the placeholder again", 0.5f, nullptr, 2.5f, 1, 0},
  };
  bed.Step();
  for (const Case& at : cases) {
    SCOPED_TRACE(at.change);
    paced.SetFloat("Pace", at.pace);
    paced.OverrideClip("Slot", at.slot ? FromJson<ClipRef>(fmt::format("slow:{}", at.slot), "clip").Load() : nullptr);
    paced.Play("Gesture", 1, 0);
    // The first layer is not restarted between cases, so its progress is measured as a difference;
    // the gesture is replayed from 0 and can be read directly.
    const float moveTime = paced.CurrentState(0).normalizedTime;
    bed.Run(1, 0.125);
    EXPECT_NEAR(paced.CurrentState(0).length, at.moveLength, 1e-5f);
    EXPECT_NEAR(paced.CurrentState(0).normalizedTime - moveTime, 1 / at.moveLength, 1e-4f);
    EXPECT_NEAR(paced.CurrentState(1).length, at.gestureLength, 1e-5f);
    EXPECT_NEAR(paced.CurrentState(1).normalizedTime, 1 / at.gestureLength, 1e-4f);
    if (at.slot) {
      EXPECT_NEAR(Height(paced, "Arm"), at.armHeight, 1e-3f);
    }
  }

  // A loop wraps; swapped for a shorter clip that does not loop in the middle of a pass, it goes on at the new clip's
  // pace and holds its last frame.
  paced.OverrideClip("Slot", FromJson<ClipRef>("slow:Reach", "clip").Load());
  paced.Play("Gesture", 1, 0);
  // Ten seconds of an eight-second loop make 1.25 passes, a quarter into the second one, at height
  // 2.
  bed.Run(10, 0.125);
  EXPECT_NEAR(Height(paced, "Arm"), 2, 1e-3f);
  paced.OverrideClip("Slot", FromJson<ClipRef>("slow:Point", "clip").Load());
  bed.Run(1, 0.125);
  // The swap keeps the 1.25 passes, and one second of the two-second clip adds 0.5. Being past the
  // end, Point holds its final height of 2.
  EXPECT_NEAR(paced.CurrentState(1).normalizedTime, 1.75f, 1e-4f);
  EXPECT_NEAR(Height(paced, "Arm"), 2, 1e-3f);
}

TEST_F(AnimatorTest, ABodyPosedOnDemandIsWhereAShotFindsIt) {
  // The settings are changed while the animator is disabled, so they are in place when it is
  // enabled.
  animator->SetEnabled(false);
  animator->poseOnDemand = true;
  animator->hitLayers = LayerMask::Of({20});
  animator->SetEnabled(true);
  int poses = 0;
  animator->posed.Add([&poses] { ++poses; });
  animator->SetBool("InAir", true);
  bed.Run(0.2);
  EXPECT_FALSE(Physics::Raycast({-5, 2, 0}, kRight, 10, LayerMask::Of({0})));
  EXPECT_FALSE(Physics::Raycast({-5, 2, 9}, kRight));
  // The first ray leaves out layer 20; the second includes it, though it passes 9 units to the
  // side. Together they have caused a single pose.
  EXPECT_EQ(poses, 1);
  // After 0.2 seconds Jump has lifted the hips to about 2, the height of the ray. The small sphere
  // would be missed if it still stood at Idle's 1.
  EXPECT_TRUE(Physics::Raycast({-5, 2, 0}, kRight));
}

TEST_F(AnimatorTest, ARagdollFallsAndBlendsBack) {
  const Ref<RagdollSwitch> ragdoll = animator->Get<RagdollSwitch>();
  ragdoll->SetRagdolled(true);
  bed.Run(1);
  const float fallen = Height(*animator, "Hips");
  EXPECT_LT(fallen, -2);
  ragdoll->SetRagdolled(false);
  bed.Run(0.25);
  // A quarter of a second into the blend the hips are about midway between where they fell and
  // Idle's 1; after 0.55 seconds the animation has them entirely.
  EXPECT_NEAR(Height(*animator, "Hips"), (fallen + 1) / 2, 0.1f);
  bed.Run(0.3);
  EXPECT_EQ(ragdoll->GetState(), RagdollSwitch::State::animated);
  EXPECT_EQ(Height(*animator, "Hips"), 1);
}

TEST_F(AnimatorTest, TheCrowdPlayerReportsEventsByNumberWhileEnabled) {
  AddContent("animators/crowd.json", R"({"clips": ["moves"]})");
  Object& zombie = Object::Create("Zombie");
  CrowdPlayer& player = zombie.Add<CrowdPlayer>();
  player.Init(DataAsset::Load<AnimatorController>("animators/crowd"), zombie);
  std::vector<int> ids;
  player.animEvent.Add([&ids](int id) { ids.push_back(id); });
  player.Play("Walk");
  bed.Run(2);
  player.SetEnabled(false);
  bed.Run(2);
  // The number is the event's "argument" in the clip. Walk passes its event once a second, giving
  // two reports, and the two seconds while disabled add none.
  EXPECT_THAT(ids, ElementsAre(7, 7));
}

TEST_F(AnimatorTest, ClientsFollowTheServerAndKeepTheirOwnLayers) {
  Network::Settings().onlineScene = "Field";
  ASSERT_TRUE(Network::Server().Start());
  bed.Run(0.5);
  animator = Template("figure").Instantiate().Get<Animator>();
  animator->Play("Axe");
  animator->SetLayerWeight(1, 0.5f);
  Network::Server().Spawn(animator->GetObject());
  const int id = animator->Get<NetworkObject>()->ObjectId();
  bed.Run(0.5);

  const Ref<Animator> copy = bed.AddPeer("late joiner").Do([&] {
    Network::Client().Start();
    bed.Run(1.5);
    return NetworkObject::Find(id)->Get<Animator>();
  });
  // State and weight were set before the client joined, so it must receive them on arrival: half
  // of the way from 1 to 5 is 3.
  EXPECT_EQ(Height(*copy, "Arm"), 3);
  copy->Play("Gesture");

  animator->SetFloat("Pace", 1);
  animator->SetBool("Leave", true);
  animator->SetTrigger("Attack");
  bed.Step();
  // The trigger is reset on the server a frame later, yet the client still has to attack exactly
  // once, as the hit count shows.
  animator->ResetTrigger("Attack");
  bed.Run(2);
  EXPECT_EQ(copy->Get<EventNotes>()->hits, 1);
  EXPECT_EQ(copy->CurrentState(1).id, "Axe");
  // "Leave" is set on the server, but the client's own gesture on layer 2 goes on.
  EXPECT_EQ(copy->CurrentState(2).id, "Gesture");
  EXPECT_EQ(Height(*copy, "Hips"), 3);

  // Puts the copy into a state that the server is not in; SendAll must bring it back to "Move".
  copy->Play("Jump");
  animator->Get<NetworkAnimator>()->SendAll();
  bed.Run(0.2);
  EXPECT_EQ(copy->CurrentState().id, "Move");
}

TEST_F(AnimatorTest, MistakenNamesAreReported) {
  animator->SetTrigger("Atack");
  animator->SetTrigger("Atack");
  ExpectError("has no parameter \"Atack\"");

  const std::pair<const char*, const char*> cases[] = {
      {R"("Run": {})", "\"Run\" is not a clip"},
      {R"("Idle": {"to": ["Walk at 1"]})", "\"Walk\" is not a state"},
      {R"("Idle": {"to": ["Idle if Tired"]})", "\"Tired\" is not a parameter"},
      {R"("Idle": {"to": ["Idle fade 1"]})", "needs \"if\" or \"at\""},
  };
  for (const auto& [state, reason] : cases) {
    // Each fragment is the sole state entry of an otherwise valid controller, so the error can
    // come from nothing else. Doubled braces are literal ones for fmt.
    const Json json = Json::Parse(fmt::format(R"({{"clips": ["moves"], "layers": [{{"states": {{{}}}}}]}})", state));
    EXPECT_THAT([&] { FromJson<AnimatorController>(json, "wrong"); },
                testing::ThrowsMessage<DataError>(HasSubstr(reason)));
  }
}

}  // namespace
}  // namespace df
