#include "game/services/simple_save_load.h"

#include "game/interface/menu/menu_popups.h"
#include "game/interface/settings/graphics_dropdown.h"
#include "game/interface/settings/slider_control.h"
#include "game/interface/settings/toggle_control.h"
#include "game/records/game_settings.h"
#include "game/records/singleton.h"
#include "game/services/additional_downloads.h"
#include "game/services/menu/input_filter.h"
#include "game/services/menu/sheet.h"
#include "game/services/menu/version_check.h"
#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/online/online.h"
#include "platform/render/graphics.h"
#include "platform/storage/preferences.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/stats_overlay.h"
#include "platform/ui/touch_controls.h"

namespace df {

REGISTER_COMPONENT(SimpleSaveLoad);

namespace {

constexpr float kLeastLodBias = 0.22f, kMostLodBias = 5;

/// 100 percent is 0 dB, and none is -80.
float Decibels(float percent) { return 20 * std::log10(std::max(percent, 0.f) / 100 * 0.9999f + 0.0001f); }

void Write(std::string_view key, int value) {
  Preferences::SetInt(key, value);
  Preferences::Flush();
}

void Write(std::string_view key, const std::string& value) {
  Preferences::SetString(key, value);
  Preferences::Flush();
}

}  // namespace

const std::array<SimpleSaveLoad::Number, 8> SimpleSaveLoad::kNumbers{{
    {"Sound", &Self::SetSoundVol, &Self::curSoundVol, true},
    {"Music", &Self::SetMusicVol, &Self::curMusicVol, true},
    {"SensCamera", &Self::SetSensCamera, &Self::curSensCamera},
    {"SensZoom", &Self::SetSensZoom, &Self::curSensZoom},
    {"InterfaceTransp", &Self::SetTransp, &Self::curInterfaceTransp},
    {"Voice", &Self::SetVoiceVol, &Self::curVoiceVol, true},
    {"LodBias", &Self::SetLodBias, &Self::curLodBias},
    {"DpiRes", &Self::SetDpiRes, &Self::curDpiRes},
}};

const std::array<SimpleSaveLoad::Switch, 5> SimpleSaveLoad::kSwitches{{
    {"ShowAllMsgs", &Self::SetAllMsgs, &Self::showAllMsgs},
    {"ShowMyMsg", &Self::SetMyMsgs, &Self::showMyMsgs},
    {"ShowFPS", &Self::SetFPS, &Self::showFPS},
    {"ShowMemory", &Self::SetMemory, &Self::showMemory},
    {"ShowDevice", &Self::SetDevice, &Self::showDeviceInfo},
}};

void SimpleSaveLoad::Describe(Type<SimpleSaveLoad>& type) {
  type.Field("versionCheck", &Self::versionCheck);
  type.Field("inputFilter", &Self::inputFilter);
  type.Field("graphics", &Self::graphics);
  type.Field("touchpad", &Self::touchpad);
  type.Field("controls", &Self::controls);
  type.Field("languagesCount", &Self::languagesCount);
  type.Operation("LoadStuffAfterMainMenuEnd", &Self::LoadStuffAfterMainMenuEnd);
  type.Operation("StartupNews", &Self::StartupNews);
  type.Operation("LoadNews", &Self::LoadNews);
  type.Operation("ClearChangelogAndNews", &Self::ClearChangelogAndNews);
}

template <class Control>
std::vector<Ref<Control>> SimpleSaveLoad::RowsOf(std::string_view key) const {
  std::vector<Ref<Control>> rows = GetObject().GetAllInTree<Control>();
  std::erase_if(rows, [key](const Ref<Control>& row) { return row->GetObject().Name() != key; });
  return rows;
}

void SimpleSaveLoad::OnWake() { ClaimInstance(Instance, this); }

void SimpleSaveLoad::OnStart() {
  for (const Number& setting : kNumbers) {
    for (const Ref<SliderControl>& row : RowsOf<SliderControl>(setting.key)) {
      row->ForceSetup(this->*setting.value);
      row->method = std::bind_front(setting.set, this);
    }
  }
  for (const Switch& setting : kSwitches) {
    for (const Ref<ToggleControl>& row : RowsOf<ToggleControl>(setting.key)) {
      row->SetToggle(this->*setting.value, true);
      row->method = std::bind_front(setting.set, this);
    }
  }
  UpdateCounters();
}

void SimpleSaveLoad::LoadStuff() {
  if (Preferences::Has("PrevNews")) prevNews = Preferences::GetString("PrevNews");
  lastViewedChangelog = Preferences::GetString("lastViewedChangelog");
  if (Preferences::Has("Nickname")) inputFilter->OnTextChanged(Preferences::GetString("Nickname"));

  for (const Number& setting : kNumbers) {
    if (!Preferences::Has(setting.key)) continue;
    (this->*setting.set)(setting.whole ? static_cast<float>(Preferences::GetInt(setting.key))
                                       : Preferences::GetFloat(setting.key));
  }

  graphics->SetGraphics(Preferences::GetInt("GraphicsSettings"));
  if (Preferences::Has("CustomFpsEnable")) graphics->SetCustomFpsEnable(Preferences::GetInt("CustomFpsEnable") == 1);
  if (Preferences::Has("CustomFpsRate")) graphics->SetCustomFpsRate(Preferences::GetInt("CustomFpsRate"));

  for (const Switch& setting : kSwitches) {
    if (Preferences::Has(setting.key)) (this->*setting.set)(Preferences::GetInt(setting.key) != 0);
  }

  minimapVersion = Preferences::GetInt("MinimapVersion", -1);
  singleplayerLoaded = Preferences::GetInt("singleplayerLoaded") == 1;
  multiplayerLoaded = Preferences::GetInt("multiplayerLoaded") == 1;
  lastSingleplayerCheckedVersion = Preferences::GetString("lastSingleplayerCheckedVersion");
  lastMultiplayerCheckedVersion = Preferences::GetString("lastMultiplayerCheckedVersion");
  loaded = true;
}

// The settings.

// A row whose slider cannot show the value answers with the one that it can, so the rows come last.
void SimpleSaveLoad::Store(float Self::*field, float value) {
  const Number& setting = *std::ranges::find(kNumbers, field, &Number::value);
  this->*field = setting.whole ? std::trunc(value) : value;
  setting.whole ? Preferences::SetInt(setting.key, static_cast<int>(value)) : Preferences::SetFloat(setting.key, value);
  Preferences::Flush();
  for (const Ref<SliderControl>& row : RowsOf<SliderControl>(setting.key)) row->ForceSetup(this->*field);
}

void SimpleSaveLoad::Store(bool Self::*field, bool on) {
  const Switch& setting = *std::ranges::find(kSwitches, field, &Switch::value);
  this->*field = on;
  Write(setting.key, on);
  for (const Ref<ToggleControl>& row : RowsOf<ToggleControl>(setting.key)) row->SetToggle(on, false);
  UpdateCounters();
}

void SimpleSaveLoad::SetSoundVol(float vol) {
  Store(&Self::curSoundVol, vol);
  Audio::SetBusLevel(AudioBus::sounds, Decibels(vol));
}

void SimpleSaveLoad::SetMusicVol(float vol) {
  Store(&Self::curMusicVol, vol);
  Audio::SetBusLevel(AudioBus::music, Decibels(vol));
}

void SimpleSaveLoad::SetVoiceVol(float vol) {
  Store(&Self::curVoiceVol, vol);
  Audio::SetBusLevel(AudioBus::voice, Decibels(vol));
}

void SimpleSaveLoad::SetSensCamera(float value) {
  Store(&Self::curSensCamera, value);
  UpdateCurSens();
}

void SimpleSaveLoad::SetSensZoom(float value) {
  Store(&Self::curSensZoom, value);
  UpdateCurSens();
}

void SimpleSaveLoad::SetSensZoom(bool zooming) {
  isZooming = zooming;
  UpdateCurSens();
}

void SimpleSaveLoad::UpdateCurSens() { touchpad->SetSensitivity(isZooming ? curSensZoom : curSensCamera); }

void SimpleSaveLoad::SetTransp(float value) {
  Store(&Self::curInterfaceTransp, value);
  controls->SetOpacity(curInterfaceTransp);
}

void SimpleSaveLoad::SetLodBias(float value) {
  Store(&Self::curLodBias, std::clamp(value, kLeastLodBias, kMostLodBias));
  Graphics::Settings().lodBias = curLodBias;
}

void SimpleSaveLoad::SetDpiRes(float value) {
  Store(&Self::curDpiRes, value);
  Graphics::Settings().renderScale = curDpiRes;
}

void SimpleSaveLoad::SetAllMsgs(bool on) { Store(&Self::showAllMsgs, on); }
void SimpleSaveLoad::SetMyMsgs(bool on) { Store(&Self::showMyMsgs, on); }
void SimpleSaveLoad::SetFPS(bool on) { Store(&Self::showFPS, on); }
void SimpleSaveLoad::SetMemory(bool on) { Store(&Self::showMemory, on); }
void SimpleSaveLoad::SetDevice(bool on) { Store(&Self::showDeviceInfo, on); }

void SimpleSaveLoad::UpdateCounters() { StatsOverlay::Instance->SetCounters({showFPS, showMemory, showDeviceInfo}); }

// Notes for others.

void SimpleSaveLoad::SaveNick(const std::string& nick) { Write("Nickname", nick); }
void SimpleSaveLoad::SaveChangelog() { Write("lastViewedChangelog", Device::AppVersion()); }
void SimpleSaveLoad::SaveMinimapVersion(int version) { Write("MinimapVersion", minimapVersion = version); }

void SimpleSaveLoad::SaveSingleplayerLoaded(bool value) {
  Write("singleplayerLoaded", singleplayerLoaded = value);
  Write("lastSingleplayerCheckedVersion", lastSingleplayerCheckedVersion = Device::AppVersion());
}

void SimpleSaveLoad::SaveMultiplayerLoaded(bool value) {
  Write("multiplayerLoaded", multiplayerLoaded = value);
  Write("lastMultiplayerCheckedVersion", lastMultiplayerCheckedVersion = Device::AppVersion());
}

// The news.

void SimpleSaveLoad::LoadStuffAfterMainMenuEnd() {
  if (isFirstOpenInSession) StartRoutine(LoadStuffCor());
}

Routine SimpleSaveLoad::LoadStuffCor() {
  if (!isLoaded()) co_return CallAfter("LoadStuffAfterMainMenuEnd", 0.1f, &Self::LoadStuffAfterMainMenuEnd);
  while (!AdditionalDownloads::done) co_await Seconds(1);
  if (!std::exchange(isFirstOpenInSession, false)) co_return;
  versionCheck->CheckVersion();
  StartupNews();
}

void SimpleSaveLoad::LoadNews() {
  popup = Popup::Fetch("News");
  popup->Show();
  UIDrawlerBlock::BlockDrawler();
  StartRoutine(GetNews(false));
}

void SimpleSaveLoad::ClearChangelogAndNews() {
  Write("lastViewedChangelog", "");
  Write("PrevNews", "");
}

Routine SimpleSaveLoad::GetNews(bool atStartup) {
  if (std::exchange(checking, true)) co_return;
  const HttpCall call = Online::Ask(HttpRequest::Get(GameSettings::Current->addresses.news));
  const HttpResponse response = co_await call;
  const Sheet sheet = Sheet::GetChangesCells(response.body, languagesCount);
  const bool wanted = response.Ok() && !sheet.changes.empty() && (!atStartup || popup || sheet.versions[0] != prevNews);
  if (wanted && atStartup) {
    co_await Seconds(RandomFloat(0, 1));
    if (!popup) popup = Popup::Fetch("News");
    popup->Show();
  }
  checking = false;
  if (!wanted || !popup) co_return;
  Write("PrevNews", sheet.versions[0]);
  popup->Get<NewsPopup>()->SetupData(sheet.changes[0]);
}

}  // namespace df
