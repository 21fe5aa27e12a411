/*
 * Gives physics tests their layer rules, helpers that place objects, and a component that records
 * contacts. PhysicsTest adds the rules as content on construction, before a test body places
 * anything. Place shifts positions by kFarOut, and AddBox and AddLand go through it, so a test
 * must take kFarOut off a world position before comparing it.
 */
#pragma once

#include "platform/physics/height_field_collider.h"
#include "platform/physics/listeners.h"
#include "platform/physics/physics.h"
#include "support/peer_test.h"

namespace df {

/// Writes down what it hears.
class Witness final : public Component, public TriggerListener, public CollisionListener {
 public:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnCollisionEnter(const Collision& collision) override { Note("hit", *collision.collider); }

  // Empties the record, so the next call gives only what was heard since; stays is not reset.
  std::vector<std::string> Take() { return std::exchange(heard, {}); }

  int stays = 0;
  bool destroysVisitors = false;

 private:
  void Note(const std::string& what, Collider& other) {
    heard.push_back(what + " " + other.GetObject().Name());
    // Comes after the name is noted, since the name is read from the object destroyed here.
    if (destroysVisitors) other.GetObject().DestroyNow();
  }

  std::vector<std::string> heard;
};

class PhysicsTest : public PeerTest {
 protected:
  static constexpr int kGround = 0, kWalker = 1, kZone = 3, kThing = 4, kGhost = 5;

  /// As far out as the map goes, where floats are coarse.
  inline static const Vec3 kFarOut{1900, 60, -1900};

  PhysicsTest() {
    // kThing collides with kGround and kWalker, and kZone has the same two for triggers; kGhost is
    // in no rule.
    AddContent("physics.json", R"({"collisions": {"4": [0, 1]}, "triggers": {"3": [0, 1]}, "otherTriggers": []})");
  }

  static Object& Place(std::string name, int layer, Vec3 position, Object* parent = nullptr) {
    Object& object = Object::Create(std::move(name), parent);
    object.SetLayer(layer);
    object.SetPosition(kFarOut + position);
    return object;
  }

  static BoxCollider& AddBox(std::string name, int layer, Vec3 position, Vec3 size, Object* parent = nullptr) {
    BoxCollider& box = Place(std::move(name), layer, position, parent).Add<BoxCollider>();
    box.SetSize(size);
    return box;
  }

  /// Level ground from -32 to 32, with a trunk at (10, 0).
  static HeightFieldCollider& AddLand() {
    auto& land = Place("land", kGround, {-32, 0, -32}).Add<HeightFieldCollider>();
    // 16 cells of 4 span 64 and need 17 heights a side; the trunk's (42, 32) is counted from the
    // corner at (-32, -32), which gives (10, 0).
    land.SetField(std::make_shared<HeightField>(HeightField{16, 4, std::vector<float>(17 * 17)}));
    land.SetTrunks({{{42, 0, 32}, 0.25f, 6}});
    return land;
  }
};

MATCHER_P2(IsNear, expected, tolerance, "") {
  *result_listener << fmt::format("is ({}, {}, {})", arg.x, arg.y, arg.z);
  return Distance(arg, expected) <= tolerance;
}

}  // namespace df
