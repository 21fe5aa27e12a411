/*
 * Checks the life of objects and components, references within templates, reports of moves, the
 * frame loop and the loading of scenes. Two small components, Probe and PoseNotes, append to one
 * shared list of notes, and tests compare that list to prove the order of events across objects.
 * TakeNotes empties the list, so a check covers what happened since the previous take. Time passes
 * when the test bed steps frames, except in the two tests that run the loop in real time.
 */
#include "platform/scene/scene.h"

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_event.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

PeerLocal<std::vector<std::string>> notes;

struct Purse {
  static void Describe(Type<Purse>& type) { type.Field("coins", &Purse::coins); }
  int coins = 0;
};

// Notes each turn of its life under its object's name, such as "A wake". Updates are merely
// counted, since they come with every frame and would swamp the notes.
class Probe final : public Component {
 public:
  // These names are what the JSON uses: "partner", "purse" and "poked" as keys, and "Probe.Pay" as
  // the call an event can be bound to.
  static void Describe(Type<Probe>& type) {
    type.Field("partner", &Probe::partner);
    type.Field("purse", &Probe::purse);
    type.Field("poked", &Probe::poked);
    type.Operation("Pay", &Probe::Pay);
  }

  void Note(std::string_view what) const { notes->push_back(fmt::format("{} {}", GetObject().Name(), what)); }
  // Needs a purse. In the pair template B has one and A has none, so the binding has to target B.
  void Pay(int coins) { purse->coins += coins; }

  // Takes the text by value: the routine is suspended for a second, and a reference to the
  // caller's temporary would dangle by the time it resumes.
  Routine NoteCor(std::string what) {
    co_await Seconds(1);
    Note(what);
  }

  Ref<Probe> partner;
  std::shared_ptr<Purse> purse;
  SceneEvent poked;
  int updates = 0;
  int fixedUpdates = 0;

 private:
  void OnWake() override { Note("wake"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnDisable() override { Note("disable"); }
  // Tests the reference at the moment of destruction, so the note shows whether the partner still
  // existed then.
  void OnDestroy() override { Note(partner ? "destroy, partner there" : "destroy"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
};

REGISTER_COMPONENT(Probe);

/// Counts the reports of its object's moves; only one that watches asks for them.
class PoseNotes final : public Component {
 public:
  static void Describe(Type<PoseNotes>& type) { type.Field("watch", &PoseNotes::watch); }

  bool watch = false;
  int heard = 0;
  std::string label;  // noted in place of the object's name

 private:
  void OnEnable() override {
    // Read when the component is enabled, so the flag must be set before that, in the callback
    // passed to Add or in the data. Setting it later has no effect until the next enabling.
    if (watch) WatchPose();
  }
  // Doesn't read the pose here: a read is what makes the next move worth reporting again, and
  // would upset the counts.
  void OnPoseChanged() override {
    ++heard;
    notes->push_back(label.empty() ? GetObject().Name() : label);
  }
};

REGISTER_COMPONENT(PoseNotes);

class SceneTest : public PeerTest {
 protected:
  // A refers to its child by name with "#B", and B to its parent with "..". Poking A pays 5 into
  // B's purse, which starts at 1. The member below is initialised before this body runs, so a
  // Template can be constructed before its content exists.
  SceneTest() {
    AddContent("templates/pair.json", R"({"name": "A",
      "components": {"Probe": {"partner": "#B", "poked": [{"target": "B", "call": "Probe.Pay", "argument": 5}]}},
      "children": [{"name": "B", "position": [0, 0, 1], "components": {"Probe": {"partner": "..", "purse": {"coins": 1}}}}]
    })");
  }

  std::vector<std::string> TakeNotes() { return std::exchange(*notes, {}); }

  const Template pair{"pair"};
};

TEST_F(SceneTest, AnObjectWakesAtOnceStartsLaterAndGoesAtTheEndOfTheFrame) {
  const Ref<Probe> a = pair.Instantiate().Get<Probe>();
  // The whole tree wakes before any of it is enabled, parents ahead of children. Start is missing
  // here because it waits for the first frame.
  EXPECT_THAT(TakeNotes(), ElementsAre("A wake", "B wake", "A enable", "B enable"));
  bed.Run(1);
  EXPECT_THAT(TakeNotes(), ElementsAre("A start", "B start"));
  // One second is 60 frames and 50 fixed steps, so the two counters run at different rates.
  EXPECT_EQ(a->updates, 60);
  EXPECT_EQ(a->fixedUpdates, 50);

  a->SetEnabled(false);
  bed.Step();
  EXPECT_EQ(a->updates, 60);
  a->GetObject().Destroy();
  // Destroy takes effect at the end of the frame, so the reference holds until the step below.
  EXPECT_TRUE(a);
  bed.Step();
  EXPECT_FALSE(a);
  // A was already disabled by hand and isn't disabled a second time. Both objects still exist
  // while the destroy handlers run, so each finds its partner.
  EXPECT_THAT(TakeNotes(),
              ElementsAre("A disable", "B disable", "A destroy, partner there", "B destroy, partner there"));
}

TEST_F(SceneTest, ACopyHasItsOwnReferencesRecordsAndBindings) {
  const Ref<Probe> first = pair.Instantiate().Get<Probe>();
  const Ref<Probe> second = pair.Instantiate({10, 0, 0}, FromEuler(0, 90, 0)).Get<Probe>();
  second->poked();
  // The references must lead back to the same copy, not to the first one or to the template.
  EXPECT_EQ(second->partner->partner, second);
  // 1 + 5 in the second copy, while the first keeps its 1: each copy has a purse of its own.
  EXPECT_EQ(second->partner->purse->coins, 6);
  EXPECT_EQ(first->partner->purse->coins, 1);
  // B sits one metre along A's z, which a turn of 90 degrees about y carries to x: 10 + 1 = 11.
  EXPECT_LT(Distance(second->partner->Position(), {11, 0, 0}), 1e-5f);

  // Reparenting keeps the world position, so B stays at (11, 0, 0) and is then lifted by 5 along
  // with its new parent.
  second->partner->GetObject().SetParent(&first->GetObject());
  first->GetObject().SetPosition({0, 5, 0});
  EXPECT_LT(Distance(second->partner->Position(), {11, 5, 0}), 1e-5f);
}

TEST_F(SceneTest, AMoveIsReportedOnceToTheWatchersBelowUntilTheyReadIt) {
  Object& top = Object::Create("Top", &Object::Create("Base"));
  top.Parent()->SetPose({0, 0, 3}, FromEuler(0, 45, 0));
  Object& child = Object::Create("Child", &top);
  // The flag is set in the callback because OnEnable reads it as the component is added.
  const PoseNotes& watcher = top.Add<PoseNotes>([](PoseNotes& notes) { notes.watch = true; });
  const PoseNotes& bystander = top.Add<PoseNotes>();
  const PoseNotes& below = child.Add<PoseNotes>([](PoseNotes& notes) { notes.watch = true; });
  // Reading a pose arms the report. Without these two reads the coming move might not be the first
  // since the last read.
  top.Position();
  child.Position();

  const Quat turned = FromEuler(0, 90, 0);
  top.SetPose({1, 0, 0}, turned);
  EXPECT_EQ(watcher.heard, 1);
  EXPECT_EQ(below.heard, 1);
  // Nobody has read the pose since the first move, so the second one is not reported.
  top.SetPose({2, 0, 0}, turned);
  EXPECT_EQ(watcher.heard, 1);
  // Reading the child works out the poses above it too, which arms the watchers on both objects
  // again.
  EXPECT_LT(Distance(child.Position(), {2, 0, 0}), 1e-5f);
  EXPECT_LT(Distance(top.Rotation() * kForward, turned * kForward), 1e-5f);

  top.SetPose({3, 0, 0}, turned);
  EXPECT_EQ(watcher.heard, 2);
  EXPECT_EQ(below.heard, 2);
  EXPECT_EQ(bystander.heard, 0);

  Ref<PoseNotes> gone = child.Get<PoseNotes>();
  gone->DestroyNow();
  // Just the child is read, and yet the watcher on its parent hears the next move, because the
  // parent's pose was refreshed on the way.
  child.Position();
  top.SetPose({4, 0, 0}, turned);
  EXPECT_FALSE(gone);
  EXPECT_EQ(watcher.heard, 3);

  // One that stops hears nothing until it runs again, nor does one on an inactive object; the others hear on.
  PoseNotes& paused = top.Add<PoseNotes>([](PoseNotes& notes) { notes.watch = true; });
  const PoseNotes& idle = child.Add<PoseNotes>([](PoseNotes& notes) { notes.watch = true; });
  child.SetActive(false);
  // Reads both objects before moving, so each call gives a running watcher exactly one report.
  const auto move = [&](float x) {
    top.Position();
    child.Position();
    top.SetPose({x, 0, 0}, turned);
  };
  move(5);
  paused.SetEnabled(false);
  move(6);
  // Paused hears the move to 5, misses 6 while disabled and hears 7, ending at 2. Idle, whose
  // object is inactive for the first two, hears just the last. The first watcher goes from 3 to 6.
  EXPECT_EQ(paused.heard, 1);
  EXPECT_EQ(watcher.heard, 5);
  paused.SetEnabled(true);
  child.SetActive(true);
  move(7);
  EXPECT_EQ(paused.heard, 2);
  EXPECT_EQ(idle.heard, 1);
  EXPECT_EQ(watcher.heard, 6);
}

// A move is told only down the objects with a watcher that runs; every other pose read must still be the one worked
// out afresh from the local poses, and each watcher must hear as if every object below had been told.
TEST_F(SceneTest, EveryWorldPoseIsUpToDateWhereverAMoveWasToldOrNot) {
  // Holds references into one case's tree. They are valid until the case ends, or until a step
  // destroys the component behind one of them.
  struct Tree {
    Object &base, &top, &mid, &leaf, &other, &far;
    PoseNotes &midNotes, &leafNotes, &farNotes;
  };
  struct Case {
    std::string_view name;
    std::function<void(Tree&)> steps;  // which check as they go
  };
  std::vector<Object*> all;
  // Works out a world pose from local values alone, from the root down, as a yardstick for any
  // cached one. A root at (1, 0, 0) with scale 2 and no turn puts a child at local (0, 0, 3) at
  // (1, 0, 6).
  const auto afresh = [](const Object& object) {
    std::vector<const Object*> line;
    for (const Object* at = &object; at; at = at->Parent()) line.insert(line.begin(), at);
    Vec3 position = line.front()->LocalPosition(), scale = line.front()->LocalScale();
    Quat rotation = line.front()->LocalRotation();
    for (std::size_t i = 1; i < line.size(); ++i) {
      // The position goes first because it needs the parent's rotation and scale, which the next
      // two lines overwrite. The comparison is exact, so regrouping this arithmetic could fail the
      // test through rounding.
      position = position + rotation * (scale * line[i]->LocalPosition());
      rotation = rotation * line[i]->LocalRotation();
      scale = scale * line[i]->LocalScale();
    }
    return std::tuple(position, rotation, scale);
  };
  // To the bit, in an order of reads that refreshes the lower ones first.
  const auto expectFresh = [&](std::string_view name, std::string_view step) {
    // Besides checking, this reads the position of every object in the tree, which arms all
    // watchers for the next move. The counts in the cases below depend on where it is called.
    for (auto object = all.rbegin(); object != all.rend(); ++object) {
      const auto [position, rotation, scale] = afresh(**object);
      EXPECT_TRUE((*object)->Position() == position && (*object)->Rotation() == rotation && (*object)->Scale() == scale)
          << name << ", " << step << ": " << (*object)->Name();
    }
  };
  const auto watching = [](Object& object, bool on) -> PoseNotes& {
    PoseNotes& watcher = object.Add<PoseNotes>([](PoseNotes& notes) { notes.watch = true; });
    // The component is enabled as it is added and switched off afterwards if asked, so the ones
    // that start late have their flag set and ready.
    watcher.SetEnabled(on);
    return watcher;
  };
  const Quat turned = FromEuler(0, 30, 0);
  const std::vector<Case> cases{
      {"a leaf that hears nothing, under a parent that does",
       [&](Tree& t) {
         t.base.SetPose({1, 0, 2}, turned);
         expectFresh("unheard leaf", "base moved");
         t.mid.SetLocalPosition({0, 1, 0});
         t.top.SetLocalRotation(turned);
         expectFresh("unheard leaf", "mid and top moved");
       }},
      {"a watcher that starts below a move that nobody has read",
       [&](Tree& t) {
         t.top.SetPose({3, 0, 0}, turned);
         // The watcher starts on a pose that is already out of date. The next move changes nothing
         // for it, since nobody has read the leaf in between.
         t.leafNotes.SetEnabled(true);
         t.top.SetPose({4, 0, 0}, turned);
         EXPECT_EQ(t.leafNotes.heard, 0) << "it was not read since the first move";
         expectFresh("late watcher", "top moved twice");
         t.top.SetPose({5, 0, 0}, turned);
         EXPECT_EQ(t.leafNotes.heard, 1);
         expectFresh("late watcher", "top moved again");
       }},
      {"a watcher that starts below a move that was read",
       [&](Tree& t) {
         t.top.SetPose({3, 0, 0}, turned);
         expectFresh("late watcher after a read", "top moved");
         // Here the pose was read before the watcher started, so the very next move is news to it.
         t.leafNotes.SetEnabled(true);
         t.top.SetPose({4, 0, 0}, turned);
         EXPECT_EQ(t.leafNotes.heard, 1);
         expectFresh("late watcher after a read", "top moved again");
       }},
      {"reparenting in and out of what hears",
       [&](Tree& t) {
         // With this watcher off, nothing on that branch hears, so the leaf moves out of a branch
         // that is told into one that is not.
         t.farNotes.SetEnabled(false);
         t.leaf.SetParent(&t.far, false);
         expectFresh("reparenting", "leaf under far");
         t.other.SetPosition({0, 0, -4});
         t.far.SetLocalScale({2, 2, 2});
         expectFresh("reparenting", "far's branch moved");
         t.leafNotes.SetEnabled(true);
         // Mid now hangs below other, through far and leaf, so moving other has to reach its
         // watcher.
         t.mid.SetParent(&t.leaf);
         t.other.SetPose({0, 1, -4}, turned);
         EXPECT_EQ(t.midNotes.heard, 1);
         expectFresh("reparenting", "mid under leaf, other moved");
         // Mid must leave the leaf before the leaf goes under mid, or the two would form a loop.
         t.mid.SetParent(&t.top);
         t.leaf.SetParent(&t.mid);
         t.base.SetPosition({0, 0, 9});
         expectFresh("reparenting", "back again, base moved");
       }},
      {"deactivation, reads while inactive, and activation",
       [&](Tree& t) {
         t.leafNotes.SetEnabled(true);
         // Switching mid off silences its own watcher and the leaf's, but poses below it must
         // still come out right when read.
         t.mid.SetActive(false);
         t.top.SetPose({2, 0, 2}, turned);
         EXPECT_EQ(t.midNotes.heard + t.leafNotes.heard, 0);
         expectFresh("activity", "top moved while mid is inactive");
         t.top.SetPose({2, 0, 3}, turned);
         t.mid.SetActive(true);
         expectFresh("activity", "mid active again");
         t.top.SetPose({2, 0, 4}, turned);
         EXPECT_EQ(t.midNotes.heard, 1);
         EXPECT_EQ(t.leafNotes.heard, 1);
         t.mid.SetActive(false);
         // Changed while mid is inactive, so its watcher isn't told. The change of scale after
         // activation isn't reported either, as nobody read the pose between the two.
         t.base.SetLocalScale({1, 3, 1});
         t.mid.SetActive(true);
         t.base.SetLocalScale({1, 2, 1});
         EXPECT_EQ(t.midNotes.heard, 1) << "nobody read it since the first change of scale";
         expectFresh("activity", "base scaled around a switch");
       }},
      {"scale, and a watcher that goes",
       [&](Tree& t) {
         t.mid.SetLocalScale({2, 1, 2});
         expectFresh("scale", "mid scaled");
         // From here on the tree's reference to this watcher dangles, so later steps must not
         // touch it.
         t.midNotes.DestroyNow();
         t.base.SetLocalScale({0.5f, 0.5f, 0.5f});
         t.leaf.SetLocalScale({1, 4, 1});
         expectFresh("scale", "base and leaf scaled, mid's watcher gone");
       }},
  };
  for (const Case& each : cases) {
    Object& base = Object::Create("Base");
    Object& top = Object::Create("Top", &base);
    Object& mid = Object::Create("Mid", &top);
    Object& leaf = Object::Create("Leaf", &mid);
    Object& other = Object::Create("Other", &base);
    Object& far = Object::Create("Far", &other);
    // Filled anew for each case, as the objects of the case before are destroyed. Parents come
    // before their children, so the reversed walk in the check reads children first.
    all = {&base, &top, &mid, &leaf, &other, &far};
    top.SetLocalPose({0, 0, 1}, FromEuler(0, 10, 0));
    mid.SetLocalPosition({1, 0, 0});
    leaf.SetLocalPose({0, 2, 0}, FromEuler(20, 0, 0));
    far.SetLocalPosition({0, 0, 3});
    // Mid and far have running watchers, the leaf's is present but off, and base and other have
    // none. The tree so mixes branches that are told with ones that are not.
    Tree tree{base, top, mid, leaf, other, far, watching(mid, true), watching(leaf, false), watching(far, true)};
    watching(top, true);
    expectFresh(each.name, "set up");
    each.steps(tree);
    base.DestroyNow();
  }
  // Drops what the cases noted, so that the sibling checks start from an empty list.
  TakeNotes();

  // Siblings hear in their order, whichever began to hear first.
  Object& parent = Object::Create("Parent");
  Object& a = Object::Create("A", &parent);
  Object& b = Object::Create("B", &parent);
  Object& c = Object::Create("C", &parent);
  // C starts to watch before A on purpose: the order of the reports must come from the tree, not
  // from who began first.
  watching(c, true);
  watching(a, true);
  PoseNotes& late = watching(b, false);
  const auto move = [&](float x) {
    for (Object* object : {&a, &b, &c}) object->Position();
    parent.SetPosition({x, 0, 0});
    return TakeNotes();
  };
  EXPECT_THAT(move(1), ElementsAre("A", "C"));
  late.SetEnabled(true);
  EXPECT_THAT(move(2), ElementsAre("A", "B", "C"));
  c.SetSiblingIndex(0);
  EXPECT_THAT(move(3), ElementsAre("C", "A", "B"));
  b.SetParent(&c);
  // Throws away anything the reparenting itself may have reported, so the check sees the move
  // alone.
  TakeNotes();
  // B is now a child of C, so it hears right after C and before its former sibling A.
  EXPECT_THAT(move(4), ElementsAre("C", "B", "A"));
}

// More watchers on an object, and more children that hear, than it keeps in itself, and more objects below a move
// than are gathered before they are told: each still hears once, in the order of the tree, as watchers come and go.
TEST_F(SceneTest, AWideAndDeepTreeHearsAMoveInItsOrder) {
  Object& root = Object::Create("Root");
  std::vector<Object*> all{&root};
  std::vector<PoseNotes*> watchers;
  const auto watch = [&](Object& object, int count) {
    for (int i = 0; i < count; ++i) {
      watchers.push_back(&object.Add<PoseNotes>([&](PoseNotes& notes) {
        notes.watch = true;
        // An object can carry several watchers, so a label such as "Root#2" tells them apart where
        // the object's name could not.
        notes.label = fmt::format("{}#{}", object.Name(), i);
      }));
    }
  };
  watch(root, 5);
  for (int i = 0; i < 40; ++i) {
    all.push_back(&Object::Create(fmt::format("Wide{}", i), &root));
    // Gives 0, 1 or 2 watchers in turn, so some children have nothing to tell.
    watch(*all.back(), i % 3);
  }
  Object* deepest = all[1];
  for (int depth = 0; depth < 40; ++depth) {
    // The old value is passed as the parent before the new object takes its place, which makes a
    // chain 40 deep below the first wide child.
    all.push_back(deepest = &Object::Create(fmt::format("Deep{}", depth), deepest));
    watch(*deepest, depth % 4 == 3 ? 0 : 1 + depth % 2);
  }
  // What the tree's order says: each object's running watchers in the order of its components, then its children's.
  const std::function<void(const Object&, std::vector<std::string>&)> expected = [&](const Object& object,
                                                                                     std::vector<std::string>& out) {
    // An inactive object hides its whole subtree, so the walk stops here and doesn't visit the
    // children.
    if (!object.Active()) return;
    for (const Ref<PoseNotes>& notes : object.GetAll<PoseNotes>()) {
      if (notes->Running()) out.push_back(notes->label);
    }
    for (int i = 0; i < object.ChildCount(); ++i) expected(object.Child(i), out);
  };
  float x = 0;
  const auto move = [&](std::string_view step) {
    // Arms every watcher again; without it, those not read since the last move would be silent and
    // the lists would differ.
    for (const Object* object : all) object->Position();
    root.SetPosition({++x, 0, 0});
    std::vector<std::string> wanted;
    expected(root, wanted);
    EXPECT_EQ(TakeNotes(), wanted) << step;
  };
  move("as made");
  for (std::size_t i = 0; i < watchers.size(); i += 3) watchers[i]->SetEnabled(false);
  move("every third stopped");
  // Restarts every second one of those just stopped: 0, 6 and 12 come back, while 3, 9 and 15 stay
  // off.
  for (std::size_t i = 0; i < watchers.size(); i += 6) watchers[i]->SetEnabled(true);
  // The pointer stays in the list but is dead from here on, so the watchers must not be walked
  // again after this.
  watchers[2]->DestroyNow();
  move("some back, one gone");
  // The deep chain hangs below this child, so all 40 of its objects fall silent with it.
  all[1]->SetActive(false);
  move("the deep branch switched off");
  all[1]->SetActive(true);
  // Index 0 is the root, 1 to 40 are the wide children and 41 to 80 the deep ones. So Deep9, with
  // everything below it, moves under Wide39.
  all[50]->SetParent(all[40]);
  all[7]->SetSiblingIndex(30);
  TakeNotes();
  move("a branch moved across, a child moved along");
}

TEST_F(SceneTest, DeactivationEndsRoutinesAndCallsButNotLastingRoutines) {
  Probe& probe = Object::Create("P").Add<Probe>();
  probe.CallEvery("Tick", 0.25f, 0.25f, [&] { probe.Note("tick"); });
  probe.CallAfter("Late", 0.4f, [&] { probe.Note("cancelled"); });
  probe.CancelCall("Late");
  probe.StartRoutine(probe.NoteCor("plain"));
  // Same routine, different hold: both wait a second, but the object is switched off after 0.6 s.
  // That ends the plain one, while the lasting one still writes its note.
  probe.StartLastingRoutine(probe.NoteCor("lasting"));
  bed.Run(0.6);
  probe.GetObject().SetActive(false);
  bed.Run(1);
  // The repeating call fires at 0.25 and 0.5 s, which gives two ticks before the object is
  // switched off.
  EXPECT_THAT(TakeNotes(), ElementsAre("P wake", "P enable", "P start", "P tick", "P tick", "P disable", "P lasting"));
}

TEST_F(SceneTest, ATimedFrameNamesItsJobsOnceEachInTheOrderTheyFirstRan) {
  const Referable owner;
  FrameLoop::On(Phase::update).Add(&owner, [] {
    const FrameJob save("save");
    { const FrameJob tick("tick"); }
    // A second job of the same name while the first still runs. It must not add another entry, so
    // the list shows "save" once, in its first place.
    const FrameJob again("save");
  });
  bed.Step();  // nobody listens, so nothing is kept
  std::vector<std::vector<std::string>> frames;
  FrameLoop::Timed().Add(&owner, [&](const FrameTimes&) {
    std::vector<std::string>& names = frames.emplace_back();
    // The names are copied into strings inside the handler, so the comparison after the steps
    // doesn't depend on the loop's own list.
    for (const auto& [name, seconds] : FrameLoop::TimedJobs()) {
      EXPECT_GE(seconds, 0);
      names.emplace_back(name);
    }
  });
  bed.Step();
  bed.Step();
  // The loop's own jobs stand around the two from the handler, which places the update handlers
  // between the components' updates and the routines.
  const auto oneFrame = ElementsAre("components' Update", "save", "tick", "routines and delayed calls");
  EXPECT_THAT(frames, ElementsAre(oneFrame, oneFrame));
}

// Between frames in real time the loop offers its wait to whoever has input of its own, until the next frame is due;
// one that returns sooner, as a socket with nothing to wait on does, does not bring the next frame sooner.
TEST_F(SceneTest, BetweenRealTimeFramesTheWaitIsOfferedUntilTheNextIsDueAndWhatIsLeftIsSlept) {
  using Steady = std::chrono::steady_clock;
  const Referable owner;
  std::vector<Steady::time_point> starts;
  std::vector<Steady::time_point> dues;
  FrameLoop::On(Phase::input).Add(&owner, [&] {
    starts.push_back(Steady::now());
    if (starts.size() == 4) FrameLoop::RequestQuit();
  });
  // Returns at once without waiting, so the loop itself has to sleep for whatever is left.
  FrameLoop::Waiting().Add(&owner, [&](Steady::time_point until) { dues.push_back(until); });
  FrameLoop::RunInRealTime([] { return 100; });
  ASSERT_EQ(starts.size(), 4);
  // Quitting is requested in the fourth frame, yet that frame still offers its wait, so there are
  // as many waits as starts.
  ASSERT_EQ(dues.size(), 4);
  // Compares a wait with the start of the frame after it, so the last wait has nothing to be
  // compared with.
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    EXPECT_GT(dues[i], starts[i]);
    EXPECT_GE(starts[i + 1], dues[i]);
  }
}

// The rest between frames in real time begins once a frame's work is done, destroying included, and ends before the
// next frame's first work, and before the world goes at the end; frames stepped by hand have none.
TEST_F(SceneTest, TheRestBetweenRealTimeFramesLiesBetweenOneFramesWorkAndTheNexts) {
  const Referable owner;
  std::vector<std::string> heard;
  FrameLoop::On(Phase::input).Add(&owner, [&] {
    heard.emplace_back("input");
    // Destroyed at the end of the same frame. If the rest began before that, the handler further
    // down would still find the object and note a different text.
    Object::Create("Doomed").Destroy();
    if (std::ranges::count(heard, "input") == 3) FrameLoop::RequestQuit();
  });
  FrameLoop::On(Phase::draw).Add(&owner, [&] { heard.emplace_back("draw"); });
  FrameLoop::Resting().Add(
      &owner, [&] { heard.push_back(Scenes::FindObject("Doomed") ? "resting with the doomed" : "resting"); });
  FrameLoop::Rested().Add(&owner, [&] { heard.emplace_back("rested"); });
  FrameLoop::Quitting().Add(&owner, [&] { heard.emplace_back("quitting"); });
  bed.Run(TestBed::kFrame);
  EXPECT_EQ(heard, (std::vector<std::string>{"input", "draw"}));
  // The quit condition counts the inputs in this list, so the one from the hand-stepped frame has
  // to go first.
  heard.clear();
  FrameLoop::RunInRealTime([] { return 100; });
  FrameLoop::Shutdown();
  EXPECT_EQ(heard, (std::vector<std::string>{"input", "draw", "resting", "rested", "input", "draw", "resting", "rested",
                                             "input", "draw", "resting", "rested", "quitting"}));
}

TEST_F(SceneTest, ABackgroundLoadSpreadsOverFramesAndStartsNothingEarly) {
  // The first object overrides the purse that B gets from the template, 9 in place of 1.
  std::string objects =
      R"({"template": "pair", "name": "Rich", "edit": {"B": {"components": {"Probe": {"purse": {"coins": 9}}}}}})";
  for (int i = 0; i < 400; ++i) objects += R"(, {"template": "pair"})";
  AddContent("scenes/Town.json", R"({"objects": [)" + objects + "]}");
  AddContent("scenes/Menu.json", R"({"objects": []})");
  const Ref<Object> kept = Object::Create("Kept");
  // Lets the object outlive the later load of the menu, which replaces what is there.
  kept->Persist();

  const Pending<bool> load = Scenes::LoadInBackground("Town", Scenes::Mode::additive);
  // Three frames are too few for 401 copies, which shows that the work is spread out.
  bed.Run(3 * TestBed::kFrame);
  EXPECT_FALSE(Scenes::IsLoaded("Town"));
  ASSERT_TRUE(bed.RunUntil([&] { return load.Done(); }));
  // Rich comes first in the file, so its start is the first of all. Before it stand the wake and
  // enable notes of every probe: 401 copies * 2 probes * 2 notes = 1604.
  EXPECT_EQ(std::ranges::find(*notes, "Rich start") - notes->begin(), 401 * 4);
  const Ref<Object> rich = Scenes::FindObject("Rich");
  EXPECT_EQ(rich->Get<Probe>()->partner->purse->coins, 9);

  Scenes::Load("Menu");
  EXPECT_FALSE(rich);
  EXPECT_TRUE(kept);
}

TEST_F(SceneTest, WrongDataStopsTheLoadAndSaysWhere) {
  // A place in the message names an object by its name if it has one, as in objects[X], and
  // otherwise by its index, as in objects[0].
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": "X", "colour": 1})", "scenes/Bad.json: objects[X].colour: no such field"},
      {R"({"components": {"Prob": {}}})", "objects[0].components.Prob: no such component"},
      {R"({"components": {"Probe": {"partner": "#Nobody"}}})", R"(Probe.partner: there is no object "#Nobody")"},
      {R"({"components": {"Probe": {"partner": "C"}}, "children": [{"name": "C"}]})", R"("C" has no )"},
      {R"({"components": {"Probe": {"poked": [{"call": "Probe.Rob"}]}}})", "poked[0].call: no such operation"},
      {R"({"template": "trio"})", R"(there is no template "trio")"},
  };
  const Ref<Object> before = Object::Create("Before");
  for (const auto& [object, message] : cases) {
    // Doubled braces stand for single ones in the format string; the lone pair takes the object.
    AddContent("scenes/Bad.json", fmt::format(R"({{"objects": [{}]}})", object));
    EXPECT_THAT([] { Scenes::Load("Bad"); }, ThrowsMessage<DataError>(HasSubstr(message)));
  }
  // A failed load leaves the old world standing, and no probe from the bad data has woken.
  EXPECT_TRUE(before);
  EXPECT_THAT(*notes, ElementsAre());
}

}  // namespace
}  // namespace df
