/*
 * Runs the crafting screen: the recipe list with its category and text filters, the details of one
 * recipe, and a button that starts or stops a craft. Enabling the screen resets it and asks the
 * player object to open crafting; OpenCraftCallback then builds the list, and InspectItem fills
 * the details. Changes of amount or variant go through SetupResources for the costs and CheckCraft
 * for the button. While curCrafting is set, the button belongs to the running craft, whatever
 * curInspect shows. A button's place in tableItems equals its recipe's index in allcrafts, which
 * filtering and highlighting rely on.
 */
#include "game/interface/craft_panel.h"

#include <algorithm>

#include "game/building/player_craft.h"
#include "game/interface/ui_manager.h"
#include "game/interface/widgets/vertical_line.h"
#include "game/inventory/screen/inventory_item_visual.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/progress.h"
#include "platform/ui/text_field.h"

namespace df {

namespace Extensions {
namespace {

/// Lowers Latin and Cyrillic capitals.
std::string Folded(std::string_view text) {
  std::string folded = ToLowerAscii(text);
  for (std::size_t i = 0; i + 1 < folded.size(); ++i) {
    // Matches the lead byte of a two-byte UTF-8 sequence. The loop stops one byte short of the
    // end, so a lead byte cut off there is not read past.
    if ((folded[i] & 0xe0) != 0xc0) continue;
    int letter = (folded[i] & 0x1f) << 6 | (folded[i + 1] & 0x3f);
    // Most capitals lie 0x20 below their small letters: U+0410 becomes U+0430. U+0420 becomes
    // U+0440, which changes the lead byte from D0 to D1, so both bytes are written back. Results
    // stay within two bytes and the length does not change.
    if ((letter >= 0xc0 && letter <= 0xde) || (letter >= 0x410 && letter <= 0x42f)) letter += 0x20;
    // This block lies 0x50 below its small letters: U+0401 becomes U+0451. Nothing moved by the
    // line above lands in this range, so no letter is shifted twice.
    if (letter >= 0x400 && letter <= 0x40f) letter += 0x50;
    folded[i] = static_cast<char>(0xc0 | letter >> 6);
    folded[i + 1] = static_cast<char>(0x80 | (letter & 0x3f));
  }
  return folded;
}

}  // namespace

// An empty value is found in any text, in both modes.
bool CaseInsensitiveContains(std::string_view text, std::string_view value, Comparison comparison) {
  if (comparison == Comparison::exact) return text.find(value) != std::string_view::npos;
  return Folded(text).find(Folded(value)) != std::string::npos;
}

}  // namespace Extensions

namespace {

Ref<PlayerCraft> LocalPlayer() { return UIManager::Instance ? UIManager::Instance->PC : nullptr; }

// The category has to spell an enumerator's name exactly. The lambda is generic because the type
// and the two filter lists may be of different enums.
bool InCategory(const ItemBase& item, std::string_view category) {
  const auto named = [&](auto value) { return EnumName(value) == category; };
  return named(item.type) || std::ranges::any_of(item.baseFilters, named) ||
         std::ranges::any_of(item.craftFilters, named);
}

}  // namespace

REGISTER_COMPONENT(CraftPanel);

void CraftPanel::Describe(Type<CraftPanel>& type) {
  type.Field("craftCategoriesLine", &CraftPanel::craftCategoriesLine);
  type.Field("searchFilter", &CraftPanel::searchFilter);
  type.Field("tableItems", &CraftPanel::tableItems);
  type.Field("recipeButton", &CraftPanel::recipeButton);
  type.Field("inspectView", &CraftPanel::inspectView);
  type.Field("craftItemName", &CraftPanel::craftItemName);
  type.Field("craftItemDescription", &CraftPanel::craftItemDescription);
  type.Field("craftItemCraftTime", &CraftPanel::craftItemCraftTime);
  type.Field("craftItemCraftCount", &CraftPanel::craftItemCraftCount);
  type.Field("vis", &CraftPanel::vis);
  type.Field("ingredients", &CraftPanel::ingredients);
  type.Field("resHaveColor", &CraftPanel::resHaveColor);
  type.Field("resHaventColor", &CraftPanel::resHaventColor);
  type.Field("craftCount", &CraftPanel::craftCount);
  type.Field("bPrev", &CraftPanel::bPrev);
  type.Field("bNext", &CraftPanel::bNext);
  type.Field("timer", &CraftPanel::timer);
  type.Field("craftButton", &CraftPanel::craftButton);
  type.Field("craftButtonProgress", &CraftPanel::craftButtonProgress);
  type.Operation("SetCraftCount", &CraftPanel::SetCraftCount);
  type.Operation("SetMaxCraftCount", &CraftPanel::SetMaxCraftCount);
  type.Operation("SetRecipe", &CraftPanel::SetRecipe);
  type.Operation("SelectCategory", &CraftPanel::SelectCategory);
}

void CraftPanel::OnWake() {
  if (!Instance) Instance = this;
  // The ingredient rows are laid out beforehand, not created here, and their number limits how
  // many ingredients can be shown. A row needs all four named labels.
  for (int i = 0; i < ingredients->ChildCount(); ++i) {
    Object& row = ingredients->Child(i);
    const auto label = [&](std::string_view name) { return row.Find(name)->Get<Label>(); };
    resourcesRows.push_back({&row, label("Amount"), label("Name"), label("Need"), label("Have")});
  }
  craftCount->changed.Add(this, &CraftPanel::CraftCountChange);
}

void CraftPanel::OnDisable() {
  if (vis) vis->DisableRender();
}

// The screen opens.
void CraftPanel::OnEnable() {
  OpenCraft();
  if (!crafting) return;
  // The countdown ended with the screen; it goes on from where the craft is now.
  const float left = static_cast<float>(craftEnd - Clock::Now());
  // A craft of 20 seconds with 5 left resumes at 1 - 5 / 20 = 0.75 and fills up over those 5
  // seconds. One that ended meanwhile shows a full bar, and Countdown finishes at once.
  craftButtonProgress->SetProgressAtOnce(craftSeconds > 0 ? 1 - std::max(left, 0.f) / craftSeconds : 1);
  craftButtonProgress->duration = std::max(left, 0.f);
  craftButtonProgress->SetProgress(1);
  craftingCor.Stop();
  craftingCor = StartRoutine(Countdown(left));
}

void CraftPanel::OpenCraft() {
  ResetCraft();
  if (const Ref<PlayerCraft> player = LocalPlayer()) player->CmdOpenCraft();
}

void CraftPanel::OpenCraftCallback() {
  // If the screen has closed by the time this is called, no list is built.
  if (Running()) StartRoutine(BuildList());
}

void CraftPanel::ResetCraft() {
  // A running craft keeps its recipe and the button's stop action across closing and reopening the
  // screen.
  if (!curCrafting) {
    curInspect = nullptr;
    curInspectId = -1;
    craftButton->clicked.Clear();
    craftButton->SetInteractable(false);
  }
  if (vis) vis->DisableRender();
  craftCategoriesLine->MoveLineTo(0);
  curCategory = "all";
  // The listener comes off before the text is emptied, so that the reset cannot set off a search.
  // Clearing also keeps listeners from piling up with each opening.
  searchFilter->changed.Clear();
  searchFilter->SetText("");
  searchFilter->changed.Add(this, [this](const std::string& text) { SearchFilter(text); });
  RemoveItems();
  inspectView->SetActive(false);
}

void CraftPanel::RemoveItems() {
  filteredCrafts.clear();
  // The old buttons have to be gone at once: BuildList adds new ones in the same frame, and
  // leftovers would shift the places that must match allcrafts.
  World::Current().DestroyNow(tableItems->Children());
}

Routine CraftPanel::BuildList() {
  co_await NextFrame();
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player) co_return;
  RemoveItems();
  allcrafts = ItemsDatabase::_instance->gameCrafts;
  for (int id = 0; id < std::ssize(allcrafts); ++id) {
    const CraftBase* recipe = allcrafts[id];
    Object& button = recipeButton.Instantiate(&*tableItems);
    button.Find("Icon")->Get<Picture>()->SetSprite(recipe->craftItem->pIcon);
    button.Find("Text")->Get<Label>()->SetText(recipe->craftItem->name);
    button.Get<Button>()->clicked.Add(this, [this, recipe, id] { InspectItem(recipe, id); });
  }
  ShowButtonsLike(*player);
  // The list is built anew after every craft: what was chosen and filtered stays so.
  SearchFilter(searchFilter->Text(), true);
  // A running craft takes precedence over the recipe last looked at. InspectItem puts the amount
  // back to 1.
  const CraftBase* shown = curCrafting ? curCrafting : curInspect;
  const auto at = std::ranges::find(allcrafts, shown);
  if (shown && at != allcrafts.end()) InspectItem(shown, static_cast<int>(at - allcrafts.begin()));
}

// Refreshes availability and costs without rebuilding the list, so the amount, the variant and the
// filters stay as they are.
void CraftPanel::CountsChanged() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player || !Running()) return;
  ShowButtonsLike(*player);
  if (!curInspect) return;
  CheckCraft();
  SetupResources();
}

void CraftPanel::ShowButtonsLike(const PlayerCraft& player) {
  // RemoveItems empties the buttons but leaves allcrafts filled, so the smaller of the two counts
  // is the limit.
  for (int id = 0; id < std::min(tableItems->ChildCount(), static_cast<int>(allcrafts.size())); ++id) {
    Object& button = tableItems->Child(id);
    button.Get<Group>()->SetAlpha(player.CanBeCrafted(*allcrafts[id]) ? 1 : 0.5f);
    button.Find("Chosen")->SetActive(allcrafts[id] == curInspect);
  }
}

void CraftPanel::InspectItem(const CraftBase* recipe, int id) {
  const Ref<PlayerCraft> player = LocalPlayer();
  // A recipe without variants is refused, because SetupResources needs one at curCraftRecipe.
  if (!player || !recipe || recipe->itemsToCraft.empty()) return;
  curInspect = recipe;
  // An id of -1 leaves the index from before in place, and Craft will send that one.
  if (id != -1) curInspectId = id;
  curCraftCount = 1;
  curCraftRecipe = 0;
  craftItemName->SetText(recipe->craftItem->name);
  craftItemDescription->SetText(recipe->craftItem->description);
  // Among several variants it opens the one the player object names as craftable; a negative
  // answer falls back to the first.
  if (recipe->itemsToCraft.size() > 1) curCraftRecipe = std::max(player->CanBeCraftedRecipe(*recipe), 0);
  CheckCraft();
  CheckCraftCount();
  SetupResources();
  SetupPrevNextButtons();
  vis->EnableRender(recipe->craftItem);
  inspectView->SetActive(true);
  ShowButtonsLike(*player);
}

void CraftPanel::ListenToCraftButton(void (CraftPanel::*listener)()) {
  // The button carries one action at a time, either Craft or StopCraftCommand; without clearing,
  // one click could do both.
  craftButton->clicked.Clear();
  craftButton->clicked.Add(this, listener);
}

void CraftPanel::CheckCraft() {
  if (curCrafting) return;  // the button stops the craft
  // Starts from a disabled button without an action, so that each early return below leaves it
  // that way.
  craftButton->SetInteractable(false);
  craftButton->clicked.Clear();
  craftButton->GetObject().Find("Text")->Get<Label>()->SetKey("UI/Crafting/Make");
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player || !curInspect) return;
  const int most = player->GetMaxCraftCount(*curInspect, curCraftRecipe);
  // With material for 3 and an amount of 4 the button stays off; lowering the amount to 3 turns it
  // on.
  if (most == -1 || most < curCraftCount) return;
  craftButton->SetInteractable(true);
  ListenToCraftButton(&CraftPanel::Craft);
}

void CraftPanel::CheckCraftCount() {
  // Brings typed, stepped and computed amounts into range and writes the result back to the field:
  // 0 and -1 both become 1.
  curCraftCount = std::clamp(curCraftCount, 1, PlayerCraft::kMaxUnits);
  craftCount->SetText(std::to_string(curCraftCount));
}

void CraftPanel::SetupResources() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player || !curInspect) return;
  const CraftBase::CraftItems& recipe = curInspect->itemsToCraft.at(curCraftRecipe);
  // The g format drops trailing zeros: 2.5 seconds times 2 shows as 5.
  craftItemCraftTime->SetText(fmt::format("{:g}", recipe.time * static_cast<float>(curCraftCount)));
  // The yield of one craft belongs to the variant if specificCount is set, otherwise to the whole
  // recipe.
  craftItemCraftCount->SetText(
      std::to_string((curInspect->specificCount ? recipe.count : curInspect->craftedCount) * curCraftCount));

  // Remaining stock by item id, shared by places that ask for the same item. With 5 held and
  // places needing 3 and 4, the first row shows 5 and the second shows the 2 left over, coloured
  // as missing.
  std::map<int, int> have;
  for (const auto& place : recipe.Ingredients()) {
    if (!PlayerCraft::IsItemBaseNull(place.item))
      have.try_emplace(place.item->itemID, player->GetItemCount(place.item->itemID));
  }
  int row = 0;
  for (const auto& place : recipe.Ingredients()) {
    if (PlayerCraft::IsItemBaseNull(place.item)) {
      // An empty place still uses up its row, so that rows and places stay in step.
      SetupRow(false, row++, "", 0, 0);
      continue;
    }
    // Ingredients that are used up scale with the amount: 2 each for 5 crafts is 10. Those that
    // are kept are needed once, however many are made.
    const int need = place.destroy ? place.amount * curCraftCount : place.amount;
    int& held = have[place.item->itemID];
    SetupRow(true, row++, place.item->name, need, held);
    held = std::max(held - need, 0);
  }
}

void CraftPanel::SetupRow(bool shown, int row, const std::string& name, int need, int have) {
  // Ingredients beyond the laid out rows are not shown.
  if (row >= std::ssize(resourcesRows)) return;
  const Row& entry = resourcesRows[row];
  entry.rowGo->SetActive(shown);
  if (!shown) return;
  entry.amount->SetText(fmt::format("{}\u00d7", need));
  entry.need->SetText(fmt::format("/ {}", need));
  entry.name->SetText(name);
  entry.have->SetText(std::to_string(have));
  const UiColor& color = have < need ? resHaventColor : resHaveColor;
  for (const Ref<Label>& label : {entry.amount, entry.name, entry.need, entry.have}) label->SetColor(color);
}

void CraftPanel::SetupPrevNextButtons() {
  const int alternatives = curInspect ? static_cast<int>(curInspect->itemsToCraft.size()) : 0;
  // The arrows disappear at the ends of the list, and both stay hidden with fewer than two
  // variants.
  bPrev->SetActive(alternatives > 1 && curCraftRecipe != 0);
  bNext->SetActive(alternatives > 1 && curCraftRecipe + 1 != alternatives);
}

void CraftPanel::SetCraftCount(bool less) {
  if (!curInspect) return;
  curCraftCount += less ? -1 : 1;
  // The amount is brought into range first, since the costs and the button are both worked out
  // from it.
  CheckCraftCount();
  SetupResources();
  CheckCraft();
}

// An empty field stays empty, so that another number can be typed; the count is 1 meanwhile.
void CraftPanel::CraftCountChange(const std::string& text) {
  if (!curInspect) return;
  const std::optional<int> typed = ParseInt(text);
  curCraftCount = typed.value_or(1);
  // Text that is not a number puts the amount back to 1 and rewrites the field; an empty text
  // skips the rewriting.
  if (typed || !text.empty()) CheckCraftCount();
  SetupResources();
  CheckCraft();
}

void CraftPanel::SetRecipe(bool previous) {
  if (!curInspect) return;
  const int last = static_cast<int>(curInspect->itemsToCraft.size()) - 1;
  // Stepping beyond either end stays on that variant. The amount is kept, so CheckCraft has to
  // test it against the new ingredients.
  curCraftRecipe = std::clamp(curCraftRecipe + (previous ? -1 : 1), 0, last);
  SetupResources();
  SetupPrevNextButtons();
  CheckCraft();
}

void CraftPanel::SetMaxCraftCount() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player || !curInspect) return;
  // If nothing can be made, CheckCraftCount raises the result to 1 and CheckCraft then leaves the
  // button off.
  curCraftCount = player->GetMaxCraftCount(*curInspect, curCraftRecipe);
  CheckCraftCount();
  SetupResources();
  CheckCraft();
}

void CraftPanel::Craft() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player || !curInspect || !player->Get<PlayerStats>()->canMove) return;
  // The recipe travels as its index in allcrafts, so the receiver has to number recipes in the
  // same order.
  player->CmdWannaCraft(curInspectId, curCraftRecipe, curCraftCount);
  // From here CheckCraft leaves the button alone until the craft is stopped. The countdown does
  // not start here but in CraftAnimation.
  curCrafting = curInspect;
  ListenToCraftButton(&CraftPanel::StopCraftCommand);
  craftButton->GetObject().Find("Text")->Get<Label>()->SetKey("UI/Crafting/Stop");
}

void CraftPanel::StopCraftCommand() {
  if (const Ref<PlayerCraft> player = LocalPlayer()) player->CmdWannaStopCraft();
  // The screen goes back at once, without waiting for a reply to the command.
  StopCraft();
}

void CraftPanel::CraftAnimation(float seconds) {
  craftSeconds = seconds;
  // The end is kept as a point in time, so that OnEnable can work out what is left after the
  // screen was closed.
  craftEnd = Clock::Now() + seconds;
  craftButtonProgress->SetProgressAtOnce(0);
  craftButtonProgress->duration = seconds;
  craftButtonProgress->SetProgress(1);
  craftingCor.Stop();
  // Set here as well as in Countdown, because with the screen closed no countdown starts and
  // OnEnable has to know that a craft is under way.
  crafting = true;
  if (Running()) craftingCor = StartRoutine(Countdown(seconds));
}

// Ends the display only: curCrafting stays set until StopCraft, so the button still offers to
// stop. The time is rounded to the nearest second, 2.6 showing as 3.
Routine CraftPanel::Countdown(float seconds) {
  crafting = true;
  for (float left = seconds; left > 0; left -= Clock::Delta()) {
    timer->SetText(fmt::format("{:.0f}", left));
    co_await NextFrame();
  }
  timer->SetText("0");
  crafting = false;
}

void CraftPanel::StopCraft() {
  // With the screen closed, nothing waits for the next frame.
  if (Running()) {
    StartRoutine(StopRoutine());
    return;
  }
  craftingCor.Stop();
  crafting = false;
  // The button needs no refresh here: with curCrafting null, the ResetCraft of the next opening
  // disables it and forgets the recipe.
  curCrafting = nullptr;
  craftButtonProgress->SetProgressAtOnce(0);
  timer->SetText("");
}

Routine CraftPanel::StopRoutine() {
  co_await NextFrame();
  craftingCor.Stop();
  // Stopped before the bar is set to 0, so that a running animation does not fill it again.
  craftButtonProgress->StopAnimation();
  craftButtonProgress->SetProgressAtOnce(0);
  crafting = false;
  // Has to be cleared before CheckCraft, which returns early during a craft and would leave the
  // stop action on the button.
  curCrafting = nullptr;
  timer->SetText("");
  CheckCraft();
  SetupResources();
}

// Takes its argument by value because SearchFilter passes curCategory itself, which is assigned to
// here.
void CraftPanel::SelectCategory(std::string category) {
  curCategory = std::move(category);
  filteredCrafts.clear();
  for (int id = 0; id < std::min(tableItems->ChildCount(), static_cast<int>(allcrafts.size())); ++id) {
    const bool shown = curCategory == "all" || InCategory(*allcrafts[id]->craftItem, curCategory);
    if (shown) filteredCrafts[allcrafts[id]] = id;
    tableItems->Child(id).SetActive(shown);
  }
  // Narrows the category by the search text. Passing false keeps the two methods from calling each
  // other without end.
  SearchFilter(searchFilter->Text(), false);
}

void CraftPanel::SearchFilter(const std::string&, bool reselect) {
  // This way round the category is applied first, and SelectCategory calls back to apply the text.
  if (reselect) return SelectCategory(curCategory);
  const std::string& search = searchFilter->Text();
  if (search.empty()) return;
  // Looks through the recipes of the chosen category only; the others are already hidden and must
  // stay so even if their name matches.
  for (const auto& [recipe, id] : filteredCrafts) {
    tableItems->Child(id).SetActive(Extensions::CaseInsensitiveContains(recipe->craftItem->name, search));
  }
}

}  // namespace df
