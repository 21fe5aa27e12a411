#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/tween/tween.h"

namespace df {

/// An arrow that bounces now and then.
class ArrowBlink final : public Component {
 public:
  static void Describe(Type<ArrowBlink>& type);

  void StopSequence() { seq.Kill(); }

 private:
  void OnStart() override;

  Vec3 endPos{0, -10, 0};
  float punchDelay = 2;
  float punchDuration = 1;
  int punchVibrato = 10;
  float punchElastivity = 1;
  Tween seq;
};

/// A row of arrows, its children, that pulse one after another.
class BlinkArrows final : public Component {
 public:
  static void Describe(Type<BlinkArrows>& type);

 private:
  void OnWake() override { childs = GetObject().Children(); }
  void OnEnable() override { StartRoutine(BlinkCor()); }
  void OnDisable() override;
  Routine BlinkCor();

  Vec3 punchSize;
  float childDelay = 0.2f;
  bool needRepeat = false;
  float repeatDelay = 1;
  std::vector<Ref<Object>> childs;
};

}  // namespace df
