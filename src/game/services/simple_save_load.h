#pragma once

#include <optional>
#include <string>

#include "platform/scene/component.h"

namespace df {

class GraphicsDropdown;
class InputFilter;
class Popup;
class ScreenView;
class SliderControl;
class ToggleControl;
class TouchPad;
class VersionCheck;

/// The player's settings. Each takes effect and is stored the moment it is set, and shows alike in the main menu and in
/// the pause menu. It also keeps the notes on what has been downloaded, and reads the news.
class SimpleSaveLoad final : public Component {
 public:
  static inline PeerLocal<Ref<SimpleSaveLoad>> Instance;

  static void Describe(Type<SimpleSaveLoad>& type);

  static void SaveNick(const std::string& nick);
  static void SaveChangelog();

  /// Reads and applies everything that has been stored.
  void LoadStuff();
  bool isLoaded() const { return loaded; }

  /// The first time, checks the version and the news as soon as the launch is over.
  void LoadStuffAfterMainMenuEnd();

  // Percent.
  void SetSoundVol(float vol);
  void SetMusicVol(float vol);
  void SetVoiceVol(float vol);

  void SetSensCamera(float value);
  void SetSensZoom(float value);

  /// The weapon's view has zoomed in or out, and the other sensitivity holds.
  void SetSensZoom(bool zooming);

  void SetTransp(float value);
  void SetLodBias(float value);
  void SetDpiRes(float value);
  void SetAllMsgs(bool on);
  void SetMyMsgs(bool on);
  void SetFPS(bool on);
  void SetMemory(bool on);
  void SetDevice(bool on);

  void SaveMinimapVersion(int version);
  void SaveSingleplayerLoaded(bool value);
  void SaveMultiplayerLoaded(bool value);

  /// Shows the news unless the player has seen it.
  void StartupNews() { StartRoutine(GetNews(true)); }
  void LoadNews();
  void ClearChangelogAndNews();

  bool showAllMsgs = true;  ///< the lines of others show over their heads
  bool showMyMsgs = true;   ///< and this player's over his

  // What each way of playing needs is on the device, as last found by that version of the game.
  bool singleplayerLoaded = false;
  bool multiplayerLoaded = false;
  std::string lastSingleplayerCheckedVersion;
  std::string lastMultiplayerCheckedVersion;

 private:
  using Self = SimpleSaveLoad;

  /// A setting with its rows, which are named after its key wherever they are in the interface.
  struct Number {
    const char* key;
    void (Self::*set)(float);
    float Self::*value;
    bool whole = false;
  };
  struct Switch {
    const char* key;
    void (Self::*set)(bool);
    bool Self::*value;
  };

  static const std::array<Number, 8> kNumbers;
  static const std::array<Switch, 5> kSwitches;

  void OnWake() override;
  void OnStart() override;

  template <class Control>
  std::vector<Ref<Control>> RowsOf(std::string_view key) const;
  void Store(float Self::*field, float value);
  void Store(bool Self::*field, bool on);
  void UpdateCurSens();
  void UpdateCounters();
  Routine LoadStuffCor();
  Routine GetNews(bool atStartup);

  Ref<VersionCheck> versionCheck;
  Ref<InputFilter> inputFilter;
  Ref<GraphicsDropdown> graphics;
  Ref<TouchPad> touchpad;
  Ref<ScreenView> controls;  // what the transparency applies to
  int languagesCount = 2;

  bool loaded = false;
  bool isFirstOpenInSession = true;
  bool checking = false;
  Ref<Popup> popup;
  std::optional<std::string> prevNews;
  std::string lastViewedChangelog;
  int minimapVersion = -1;

  float curSoundVol = 100;
  float curMusicVol = 100;
  float curVoiceVol = 100;
  float curSensCamera = 0.3f;
  float curSensZoom = 0.1f;
  bool isZooming = false;
  float curInterfaceTransp = 1;
  float curLodBias = 1;
  float curDpiRes = 1;
  bool showFPS = false;
  bool showMemory = false;
  bool showDeviceInfo = false;
};

}  // namespace df
