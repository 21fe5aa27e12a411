#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

class SkinnedMeshRenderer;

/// Dresses a figure. A skin is the model "characters/<name>", with "characters/arms/<name>" for the first-person
/// arms of a figure that has them. The models load only where they are drawn.
class Skins final : public Component {
 public:
  static constexpr std::string_view kDefault = "skin_business_m_1";

  static void Describe(Type<Skins>& type);

  /// A name that is no skin gives the default one.
  void Wear(const std::string& name);
  const std::string& Worn() const { return worn; }

  /// The arms are not affected.
  void ShowBody(bool shown);

 private:
  void OnWake() override { Wear(worn); }

  Ref<SkinnedMeshRenderer> body;
  Ref<SkinnedMeshRenderer> arms;
  std::string worn;
};

}  // namespace df
