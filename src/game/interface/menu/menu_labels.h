#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

class Label;

/// Shows the warning that suits the kind of game.
class WarningMsg final : public Component {
 public:
  static void Describe(Type<WarningMsg>& type);

 private:
  void OnEnable() override;

  Ref<Object> multiplayerMsg;
  Ref<Object> singleplayerMsg;
};

class CurrentVersion final : public Component {
 public:
  static void Describe(Type<CurrentVersion>& type);

 private:
  void OnWake() override;

  Ref<Label> curVerText;
};

/// For a button that is a link.
class OpenUrlSimple final : public Component {
 public:
  static void Describe(Type<OpenUrlSimple>& type) { type.Operation("OpenUrl", &OpenUrlSimple::OpenUrl); }

  /// An address that begins with "/" is a page of the outside services.
  void OpenUrl(const std::string& url);
};

}  // namespace df
