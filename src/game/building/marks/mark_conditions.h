#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/model/material.h"
#include "platform/physics/listeners.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class LineRenderer;
class MeshRenderer;
class Renderer;

/// A test that a placement preview passes or fails, painted green or red. Alone on a preview it decides whether the
/// preview may be placed; in a group it only paints itself and the group's controller decides.
///
/// Every fixed step it runs its own test and counts the colliders of the surfaces that carry a preview inside its
/// trigger; any such collider fails it.
class ConstrMarkConditionBase : public Component, public TriggerListener {
 public:
  static void Describe(Type<ConstrMarkConditionBase>& type);

  static bool LayerMaskContains(LayerMask mask, int layer) { return mask.Has(layer); }

  bool ConditionPass() const { return conditionPass; }
  bool Passed() const { return conditionPass && colliderPass; }

  /// See-through green and red, glowing a little so that they show at night too.
  Material greenMat{.color = {0.3f, 0.95f, 0.4f, 0.42f}, .emission = {0.08f, 0.3f, 0.1f, 1}, .blend = true};
  Material redMat{.color = {1, 0.25f, 0.2f, 0.42f}, .emission = {0.3f, 0.06f, 0.05f, 1}, .blend = true};
  Ref<MeshRenderer> mr;
  bool isLineRenderer = false;
  Ref<LineRenderer> lr;
  Ref<Rigidbody> rb;
  bool onlyTrigger = false;
  int collidersHitted = 0;
  bool conditionPass = false;
  bool colliderPass = true;
  bool isComplex = false;
  bool setted = false;

 protected:
  virtual void ConditionLogic() = 0;

  /// The surfaces that carry a preview, and that block one.
  static LayerMask BuildLayers();
  void Paint(bool green);

  void OnWake() override;
  void OnDestroy() override;
  void Update() override;
  void OnTriggerStay(Collider& other) override;

 private:
  void FixedStep();
};

/// Two objects no further apart than `maxLenght`.
class ConstrMarkConditionLenght final : public ConstrMarkConditionBase {
 public:
  static void Describe(Type<ConstrMarkConditionLenght>& type);

  float maxLenght = 15;
  Ref<Object> firstObj;
  Ref<Object> secondObj;

 private:
  void ConditionLogic() override;
};

/// Ground right under the object.
class ConstrMarkConditionSimple final : public ConstrMarkConditionBase {
 public:
  static void Describe(Type<ConstrMarkConditionSimple>& type);

 private:
  void ConditionLogic() override;
};

/// Rays of a plank preview and of a board on a wall: each along the forward axis of its point.
class ConstrMarkConditionPlank final : public ConstrMarkConditionBase {
 public:
  struct RaycastPoint {
    static void Describe(Type<RaycastPoint>& type);

    Ref<Object> point;
    std::optional<RayHit> hit;
    Ref<Renderer> mr;
  };

  struct RaycastLine {
    static void Describe(Type<RaycastLine>& type);

    std::vector<RaycastPoint> points;
  };

  static void Describe(Type<ConstrMarkConditionPlank>& type);

  /// Whether a ray may rest on what it hit: never on an item, a door or a storage, on a building or a mark only when
  /// it lets things be placed over it.
  static bool RaycastLogic(const RayHit& hit);

  /// The first hit of the long probe rays, in line and point order. `localOffset` is where the point that hit sits in
  /// the preview, so that the preview can be moved to put it on the hit.
  bool GetAutoInfo(Vec3& pos, Vec3& localOffset, Vec3& normal) const;

  LayerMask raycastLayers;
  std::vector<RaycastLine> raycastLines;
  float raycastLengh = 3;
  float conditionRaycastLenght = 0.11f;
  int minHittedLines = 2;
  std::string woodTag;
  std::string overTag;

 private:
  void ConditionLogic() override;
};

/// Every point's short ray must rest on an allowed surface.
class ConstrMarkConditionRays final : public ConstrMarkConditionBase {
 public:
  static void Describe(Type<ConstrMarkConditionRays>& type);

  LayerMask raycastLayers;
  std::vector<ConstrMarkConditionPlank::RaycastPoint> raycastPoints;
  float conditionRaycastLenght = 0.11f;
  std::string woodTag;
  std::string overTag;

 private:
  void ConditionLogic() override;
};

/// Decides for a preview whose conditions work as a group: it passes when each of them does.
class ConstrComplexConditionController final : public Component {
 public:
  static void Describe(Type<ConstrComplexConditionController>& type);

  std::vector<Ref<ConstrMarkConditionBase>> conditions;
  bool conditionsPassed = false;

 private:
  void OnStart() override;
  void LateUpdate() override;
};

/// The short test ray of a point: from just behind it, along its forward axis.
std::optional<RayHit> CastConditionRay(const Object& point, float reach, LayerMask layers);

}  // namespace df
