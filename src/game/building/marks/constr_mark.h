#pragma once

#include <string>

#include "game/records/construction_base.h"
#include "platform/scene/component.h"

namespace df {

class ConstrComplexConditionController;
class ConstrMarkConditionSimple;
class ConstrRenderLine;

/// A blueprint standing in the world, on one client only. Looking at it offers to build it for `requireMat`.
class ConstrMark final : public Component {
 public:
  static void Describe(Type<ConstrMark>& type);

  /// Where the building goes: a trip wire's mark sits two levels below the pose that counts.
  Object& PoseObject() const;

  const ConstructionBase* construction = nullptr;
  ConstructionBase::ConstrMaterials requireMat;
  bool canPlaceOver = false;
  bool isTripwire = false;
  Ref<Object> tripwire2;
  bool isPlank = false;  ///< the build request carries `overTag`
  std::string overTag;
};

/// On the placed mark of a plank or a note: where the surface's tag goes.
class MarkedPlank final : public Component {
 public:
  static void Describe(Type<MarkedPlank>& type);

  void SetTag(const std::string& tag);

  Ref<ConstrMark> constrMark;
};

/// On the placed mark of a trip wire: the second stick and the wire, hidden until the stick has its place.
class MarkedTripWire final : public Component {
 public:
  static void Describe(Type<MarkedTripWire>& type);

  void SetTransform(Vec3 pos, Quat rot);

  Ref<Object> tripwire2;
  Ref<Object> line;
  Ref<ConstrRenderLine> renLine;

 private:
  void OnStart() override;
};

/// On a trip wire's preview: the first stick is placed, then the second follows the aim.
class MarkTripWire final : public Component {
 public:
  static void Describe(Type<MarkTripWire>& type);

  void FirstPlace();
  void Set2TripwirePos(Vec3 pos);
  void Set2TripwireRot(Quat rot);
  Vec3 GetSecondPos() const { return tripwire2->Position(); }
  Quat GetSecondRot() const { return tripwire2->Rotation(); }

  bool placed = false;
  Ref<Object> tripwire2;
  Ref<Object> line;
  Ref<ConstrMarkConditionSimple> firstPlaceCondition;
  Ref<ConstrComplexConditionController> conditionsController;

 private:
  void OnWake() override;
};

}  // namespace df
