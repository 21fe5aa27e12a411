#pragma once

#include "platform/model/image.h"
#include "platform/scene/component.h"
#include "testbed/test_bed.h"

namespace df {

class CameraController;
class DayNightManager;
class Walker;

/// What the bake has put where.
struct MapPlaces {
  struct Site {
    static void Describe(Type<Site>& type);

    std::string name;
    std::string title;
    bool settlement = false;
    Vec3 position;
    float radius = 0;
  };

  static MapPlaces Load();

  /// Raises an error that lists the names there are.
  const Site& Named(std::string_view name) const;

  std::vector<Site> sites;  ///< the largest first
  std::vector<std::vector<Vec3>> roads;
};

/// The map in the current peer, without a network or a player: a bare walker with eyes, around whom the tiles stream.
class MapStage {
 public:
  explicit MapStage(TestBed& bed);

  /// Holds the walker's feet at a point until the tiles around it have come.
  void Visit(Vec3 feet);

  /// The same for the highest ground or roof at a place, which it returns.
  Vec3 VisitGround(Vec2 place);

  void Face(float yaw, float pitch = 0);
  void FaceToward(Vec3 point);

  /// Sets the walker going toward a point, and tells whether it is within `reach` of it on the map.
  bool WalkToward(Vec3 point, float reach);

  /// From 0 to 24, with the presets of those numbers.
  void SetHour(float hour, int dayPreset = 0, int nightPreset = 0);

  /// The bunker's light, with a torch in hand.
  void SetUnderground(bool on);
  void AddNavigation();

  /// Lets the walker through whatever the navigation mesh leaves out, as he cannot open doors.
  void RemoveDoors();

  /// The walkable points of a site that lie free within walls and can be walked to from its middle.
  std::vector<Vec3> FindRooms(const MapPlaces::Site& site) const;

  Vec3 Feet() const { return body->Position(); }

  const MapPlaces places = MapPlaces::Load();
  Ref<Walker> walker;

 private:
  TestBed& bed;
  Ref<Object> body;
  Ref<Object> torch;
  Ref<CameraController> head;
  Ref<DayNightManager> sky;
};

}  // namespace df
