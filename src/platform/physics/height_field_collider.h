#pragma once

#include <memory>

#include "platform/physics/collider.h"
#include "platform/physics/height_field.h"

namespace df {

/// The ground of a terrain and the trunks that stand on it, as one collider. It follows its object's position only.
class HeightFieldCollider final : public Collider {
 public:
  struct Trunk {
    Vec3 foot;  ///< from the object's position
    float radius = 0;
    float height = 0;
  };

  static void Describe(Type<HeightFieldCollider>& type) { type.Base<Collider>(); }

  void SetField(std::shared_ptr<const HeightField> newField);

  /// After `SetField`.
  void SetTrunks(std::vector<Trunk> newTrunks);

  Bounds WorldBounds() const override;
  void VisitNear(const Bounds& area, const Visitor& visit) const override;
  void VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const override;
  bool Holds(Primitive::Kind kind) const override {
    return kind == Primitive::Kind::triangle || (kind == Primitive::Kind::capsule && !trunks.empty());
  }

 private:
  IVec2 PlotOf(Vec3 localPoint) const;
  void VisitGround(const Bounds& localArea, const Visitor& visit) const;
  void VisitTrunks(const Bounds& localArea, const Visitor& visit) const;

  std::shared_ptr<const HeightField> field;
  Bounds localBounds;
  std::vector<Trunk> trunks;             // sorted by plot
  std::vector<std::uint32_t> plotStart;  // each plot's first trunk, and one more
  float widestTrunk = 0;
};

}  // namespace df
