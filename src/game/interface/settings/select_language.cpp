/*
 * Fills a dropdown with the game's languages, and makes the picked one current and stores it. An
 * index means the same language in the dropdown, in Localization and in kLanguages, so the options
 * must keep the order of that table. A click runs Show, which opens the list and shows dropdownFix
 * at its height; OnClose hides that again once the list is destroyed.
 */
#include "game/interface/settings/select_language.h"

#include "game/services/shop/in_app_manager.h"
#include "platform/core/strings.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/storage/preferences.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace df {

REGISTER_COMPONENT(SelectLanguage);
REGISTER_COMPONENT(DropdownEvents);

namespace {

constexpr std::string_view kLanguageKey = "Language";

}  // namespace

void SelectLanguage::Describe(Type<SelectLanguage>& type) {
  type.Field("dropdown", &SelectLanguage::dropdown);
  type.Field("dropdownFix", &SelectLanguage::dropdownFix);
  type.Field("testText", &SelectLanguage::testText);
  type.Operation("SetupTestTests", &SelectLanguage::SetupTestTests);
}

void SelectLanguage::RestoreLanguage() {
  // The device's locale counts only when no code is stored. A code that matches no language ends
  // in English.
  const std::string wanted = Preferences::GetString(kLanguageKey, Device::Settings().locale);
  Localization::SetLanguage(Localization::FindLanguage(wanted).value_or(Localization::kEnglish));
}

void SelectLanguage::SetupTestTests() {
  std::string all;
  for (const std::string& key : Localization::Keys()) all += Localization::Get(key) + "\n";
  testText->SetText(all);
}

void SelectLanguage::OnWake() {
  AddLanguages();
  dropdown->changed.Add(this, &SelectLanguage::DropdownChanged);
  // The language can also change from elsewhere. Setting the value quietly keeps that from leading
  // back into DropdownChanged.
  Localization::LanguageChanged().Add(this, [this] { dropdown->SetValueQuietly(Localization::CurrentLanguage()); });
}

void SelectLanguage::AddLanguages() {
  languages.clear();
  for (const Localization::Language& language : Localization::kLanguages) languages.emplace_back(language.name);
  dropdown->SetOptions(languages);
  dropdown->SetValueQuietly(Localization::CurrentLanguage());
}

void SelectLanguage::DropdownChanged(int index) {
  Localization::SetLanguage(index);
  // The code is stored and not the index, so a saved choice survives a new order of the table.
  Preferences::SetString(kLanguageKey, std::string(Localization::kLanguages.at(index).code));
  Preferences::Flush();
  if (InAppManager::Instance) InAppManager::Instance->SetupInventory();
}

Routine SelectLanguage::Show() {
  constexpr int kSettlingFrames = 3;
  dropdown->Open();
  // Added anew at each opening, because it is destroyed together with the list it watches.
  dropdown->List()->Add<DropdownEvents>().closeEvent.Add(this, &SelectLanguage::OnClose);
  const Ref<ScrollView> scroll = dropdown->List()->GetInTree<ScrollView>();
  dropdownFix->SetHeight(scroll->GetRect().Height());
  dropdownFix->GetObject().SetActive(true);
  for (int frame = 0; frame < kSettlingFrames; ++frame) co_await NextFrame();
  if (scroll) scroll->SetValue(0);
}

void SelectLanguage::OnClose() {
  if (dropdownFix) dropdownFix->GetObject().SetActive(false);
}

}  // namespace df
