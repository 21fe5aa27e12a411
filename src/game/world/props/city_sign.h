#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

/// Names a place to whoever looks at its collider.
class CitySign final : public Component {
 public:
  static void Describe(Type<CitySign>& type) { type.Field("nameTransID", &CitySign::nameTransID); }

  std::string Name() const;
  void SetId(std::string id) { nameTransID = std::move(id); }

 private:
  std::string nameTransID;
};

/// Gives a shared sign the name of one place.
class CitySignEnabler final : public Component {
 public:
  static void Describe(Type<CitySignEnabler>& type);

 private:
  void OnEnable() override { sign->SetId(nameTransID); }

  Ref<CitySign> sign;
  std::string nameTransID;
};

}  // namespace df
