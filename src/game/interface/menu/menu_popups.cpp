/*
 * Fills the menu's popups with text that others hand over, and lets them lock the side drawer. The
 * news and the changelog hide their loader once their data arrives. A changelog makes one item for
 * each version, and each item makes one label for each line of its changes. The drawer's lock is
 * reached through a shared instance, so a UIDrawlerBlock must have woken before a popup uses it.
 */
#include "game/interface/menu/menu_popups.h"

#include "game/records/singleton.h"
#include "platform/core/strings.h"
#include "platform/ui/drawer.h"
#include "platform/ui/label.h"
#include "platform/ui/progress.h"

namespace df {

REGISTER_COMPONENT(UIDrawlerBlock);
REGISTER_COMPONENT(AdditionalDownloadsPopup);
REGISTER_COMPONENT(NewsPopup);
REGISTER_COMPONENT(ChangelogPopup);
REGISTER_COMPONENT(ChangelogItem);

namespace {

/// A changelog shows its newest versions only, and of each so many lines: a sheet that runs on would stall the menu.
constexpr std::size_t kMostVersions = 60;
constexpr std::size_t kMostLines = 60;

// Removes every double quote in the cell, those inside the text as well as those around it.
std::string Unquoted(const std::string& cell) { return ReplaceAll(cell, "\"", ""); }

}  // namespace

void UIDrawlerBlock::Describe(Type<UIDrawlerBlock>& type) {
  type.Field("socialDrawler", &UIDrawlerBlock::socialDrawler);
}
void UIDrawlerBlock::BlockDrawler() { instance->socialDrawler->swipeEnabled = false; }
void UIDrawlerBlock::UnBlockDrawler() { instance->socialDrawler->swipeEnabled = true; }
void UIDrawlerBlock::OnWake() { ClaimInstance(instance, this); }

void AdditionalDownloadsPopup::Describe(Type<AdditionalDownloadsPopup>& type) {
  type.Field("downloadingFileName", &AdditionalDownloadsPopup::downloadingFileName);
  type.Field("progress", &AdditionalDownloadsPopup::progress);
}

void AdditionalDownloadsPopup::SetText(const std::string& text) { downloadingFileName->SetText(text); }
void AdditionalDownloadsPopup::SetProgress(float share) { progress->SetProgress(share); }

void NewsPopup::Describe(Type<NewsPopup>& type) {
  type.Field("mainLoader", &NewsPopup::mainLoader);
  type.Field("mainText", &NewsPopup::mainText);
  type.Operation("EnableDrawler", &NewsPopup::EnableDrawler);
}

void NewsPopup::SetupData(const std::string& text) {
  mainLoader->SetActive(false);
  mainText->SetText(Unquoted(text));
}

void ChangelogPopup::Describe(Type<ChangelogPopup>& type) {
  type.Field("contentItemPrefab", &ChangelogPopup::contentItemPrefab);
  type.Field("mainLoader", &ChangelogPopup::mainLoader);
  type.Field("content", &ChangelogPopup::content);
  type.Operation("EnableDrawler", &ChangelogPopup::EnableDrawler);
}

void ChangelogPopup::SetupData(const std::vector<std::string>& versions, const std::vector<std::string>& changes) {
  if (versions.size() != changes.size()) {
    Log::Error("version cellls does not match changes cells");
    Log::Error("version: {0}, changes: {1}", versions.size(), changes.size());
  }
  mainLoader->SetActive(false);
  // Versions and changes are paired by row, so when the counts differ, the rows without a partner
  // are left out after the error is logged.
  const std::size_t count = std::min(versions.size(), changes.size());
  // With 75 versions, first is 15, and rows 74 down to 15 are shown. With 60 or fewer it is 0.
  const std::size_t first = count - std::min(count, kMostVersions);
  // The rows come oldest first, so the walk goes backwards. The test comes before the decrement,
  // which lets the unsigned row reach 0 without wrapping and skips the loop when there are no
  // rows.
  for (std::size_t row = count; row-- > first;) {
    contentItemPrefab.Instantiate(content.Get())
        .Get<ChangelogItem>()
        ->SetupData(versions[row], changes[row], row + 1 == count);
  }
}

void ChangelogItem::Describe(Type<ChangelogItem>& type) {
  type.Field("hideButVersText", &ChangelogItem::hideButVersText);
  type.Field("hideBut", &ChangelogItem::hideBut);
  type.Field("showButVersText", &ChangelogItem::showButVersText);
  type.Field("showBut", &ChangelogItem::showBut);
  type.Field("contentItemTMPPrefab", &ChangelogItem::contentItemTMPPrefab);
  type.Field("content", &ChangelogItem::content);
  type.Operation("SetOpened", &ChangelogItem::SetOpened);
}

void ChangelogItem::SetupData(const std::string& version, const std::string& changes, bool startOpened) {
  // The opened and the folded heading are separate objects, so both need the version.
  hideButVersText->SetText(version);
  showButVersText->SetText(version);
  std::vector<std::string> lines = Split(Unquoted(changes), '\n');
  // Taking the smaller count means that this only ever shortens the list: 70 lines become 60, and
  // 5 stay 5.
  lines.resize(std::min(lines.size(), kMostLines));
  for (const std::string& line : lines)
    contentItemTMPPrefab.Instantiate(content.Get()).GetInTree<Label>()->SetText(line);
  // Sets all three objects, so the state they had in the template does not matter.
  SetOpened(startOpened);
}

void ChangelogItem::SetOpened(bool opened) {
  // The content shows together with the button that hides it, and the other button takes their
  // place when folded.
  hideBut->SetActive(opened);
  content->SetActive(opened);
  showBut->SetActive(!opened);
}

}  // namespace df
