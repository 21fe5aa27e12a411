#pragma once

#include "platform/core/data_asset.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_event.h"

namespace df {

/// Which views are shown in which state of the interface, and the named events that lead from state to state:
///
///     {"start": "Play",
///      "on": {"Death": "Dead"},                                        // from every state
///      "states": {"Play": {"show": ["Hud"], "on": {"Pause": "Paused"}}, ...}}
struct ScreenMap : DataAsset {
  struct State {
    static void Describe(Type<State>& type);

    std::vector<std::string> show;
    std::map<std::string, std::string> on;
  };

  static void Describe(Type<ScreenMap>& type);
  void Validate(const DataReader& reader) const;

  std::string start;
  std::map<std::string, std::string> on;
  std::map<std::string, State> states;
};

/// Switches the children of its object that a `ScreenMap` names. They are written active, so that their components wake
/// with the rest, and are hidden before the first frame is drawn.
class ScreenGraph final : public Component {
 public:
  static void Describe(Type<ScreenGraph>& type);

  /// An event that leads nowhere from the current state is ignored, as is any on a peer without a graph.
  static void Send(const std::string& event);

  /// The name of the state; empty without a graph.
  static std::string Current();

 private:
  void OnWake() override;
  void OnStart() override;
  void Follow(const std::string& event);
  void Enter(const std::string& next);

  const ScreenMap* map = nullptr;
  std::string state;
  std::vector<std::string> shown;
};

/// On a view: calls for when the graph shows and hides it, and a fade-in through the `Group` on the same object.
class ScreenView final : public Component {
 public:
  static void Describe(Type<ScreenView>& type);

  /// What it fades in to.
  void SetOpacity(float value);

  void Shown();
  void Hidden() const { onHide(); }

 private:
  SceneEvent onShow;
  SceneEvent onHide;
  float opacity = 1;
  float fadeIn = 0;  // seconds
};

}  // namespace df
