#include "game/interface/craft_panel.h"

#include <algorithm>
#include <map>

#include "game/building/player_craft.h"
#include "game/interface/ui_manager.h"
#include "game/interface/widgets/vertical_line.h"
#include "game/inventory/screen/inventory_item_visual.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/progress.h"
#include "platform/ui/text_field.h"

namespace df {
namespace {

const std::vector<const CraftBase*>& AllCrafts() { return ItemsDatabase::_instance->gameCrafts; }
Ref<PlayerCraft> LocalPlayer() { return UIManager::Instance ? UIManager::Instance->PC : nullptr; }

/// Lowers Latin and Cyrillic capitals.
std::string Folded(std::string_view text) {
  std::string folded = ToLowerAscii(text);
  for (std::size_t i = 0; i + 1 < folded.size(); ++i) {
    if ((folded[i] & 0xe0) != 0xc0) continue;
    int letter = (folded[i] & 0x1f) << 6 | (folded[i + 1] & 0x3f);
    if ((letter >= 0xc0 && letter <= 0xde) || (letter >= 0x410 && letter <= 0x42f)) letter += 0x20;
    if (letter >= 0x400 && letter <= 0x40f) letter += 0x50;
    folded[i] = static_cast<char>(0xc0 | letter >> 6);
    folded[i + 1] = static_cast<char>(0x80 | (letter & 0x3f));
  }
  return folded;
}

bool InCategory(const ItemBase& item, std::string_view category) {
  const auto named = [&](auto value) { return EnumName(value) == category; };
  return category == "all" || named(item.type) || std::ranges::any_of(item.baseFilters, named) ||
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
  type.Field("resourcesRows", &CraftPanel::resourcesRows);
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
  type.Operation("CraftOrStop", &CraftPanel::CraftOrStop);
}

void CraftPanel::OnWake() {
  if (!Instance) Instance = this;
  searchFilter->changed.Add(this, [this](const std::string&) { Refresh(); });
  craftCount->changed.Add(this, &CraftPanel::CraftCountChange);
}

void CraftPanel::OnDisable() {
  if (vis && curInspectId != -1) vis->DisableRender();
  curInspectId = -1;
}

void CraftPanel::Update() {
  if (std::exchange(opening, false)) OpenCraft();
  const float passed = std::min(static_cast<float>(Clock::Now() - craftStart), craftTime);
  craftButtonProgress->SetProgressAtOnce(craftTime > 0 ? passed / craftTime : 0);
  timer->SetText(craftTime > 0 ? fmt::format("{:.0f}", craftTime - passed) : "");
}

void CraftPanel::OpenCraft() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player) return;
  if (tableItems->ChildCount() == 0) BuildList();
  // The answer to the last craft never comes if the game was left meanwhile.
  if (Clock::Now() > craftStart + craftTime) StopCraft();
  craftCategoriesLine->MoveLineTo(0);
  searchFilter->SetText("");
  SelectCategory("all");
  if (curCrafting != -1) InspectItem(curCrafting);
  player->CmdOpenCraft();
}

void CraftPanel::BuildList() {
  for (int id = 0; id < std::ssize(AllCrafts()); ++id) {
    Object& button = recipeButton.Instantiate(&*tableItems);
    button.Find("Icon")->Get<Picture>()->SetSprite(AllCrafts()[id]->craftItem->pIcon);
    button.Get<Button>()->clicked.Add(this, [this, id] { InspectItem(id); });
  }
}

void CraftPanel::Refresh() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player) return;
  const std::string search = Folded(searchFilter->Text());
  for (int id = 0; id < tableItems->ChildCount(); ++id) {
    const CraftBase& craft = *AllCrafts()[id];
    const ItemBase& item = *craft.craftItem;
    Object& button = tableItems->Child(id);
    button.SetActive(InCategory(item, curCategory) && Folded(item.name).find(search) != std::string::npos);
    button.Get<Group>()->SetAlpha(player->CanBeCrafted(craft) ? 1 : 0.5f);
    button.Find("Text")->Get<Label>()->SetText(item.name);
    button.Find("Chosen")->SetActive(id == curInspectId);
  }
  inspectView->SetActive(curInspectId != -1);
  if (curInspectId == -1) return;

  const CraftBase& craft = *AllCrafts()[curInspectId];
  craftItemName->SetText(craft.craftItem->name);
  craftItemDescription->SetText(craft.craftItem->description);
  SetupResources(*player, craft);
  bPrev->SetActive(curCraftRecipe > 0);
  bNext->SetActive(curCraftRecipe + 1 < std::ssize(craft.itemsToCraft));
  const bool running = curCrafting != -1;
  craftButton->SetInteractable(running || player->GetMaxCraftCount(craft, curCraftRecipe) >= curCraftCount);
  craftButton->GetObject().Find("Text")->Get<Label>()->SetKey(running ? "UI/Crafting/Stop" : "UI/Crafting/Make");
}

void CraftPanel::SetupResources(const PlayerCraft& player, const CraftBase& craft) {
  const CraftBase::CraftItems& recipe = craft.itemsToCraft[curCraftRecipe];
  craftItemCraftTime->SetText(fmt::format("{:g}", recipe.time * static_cast<float>(curCraftCount)));
  craftItemCraftCount->SetText(
      std::to_string((craft.specificCount ? recipe.count : craft.craftedCount) * curCraftCount));

  std::map<int, int> taken;  // by the rows above
  int index = 0;
  for (const auto& place : recipe.Ingredients()) {
    Object& row = resourcesRows->Child(index++);
    row.SetActive(place.item != nullptr);
    if (!place.item) continue;
    const int need = place.amount * (place.destroy ? curCraftCount : 1);
    const int have = std::max(player.GetItemCount(place.item->itemID) - taken[place.item->itemID], 0);
    taken[place.item->itemID] += need;
    const auto write = [&](std::string_view child, const std::string& text) {
      Label& label = *row.Find(child)->Get<Label>();
      label.SetText(text);
      label.SetColor(have < need ? resHaventColor : resHaveColor);
    };
    write("Name", place.item->name);
    write("Amount", fmt::format("{} / {}", have, need));
  }
}

void CraftPanel::InspectItem(int id) {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player) return;
  curInspectId = id;
  curCraftRecipe = std::max(player->CanBeCraftedRecipe(*AllCrafts()[id]), 0);
  ChooseCount(1);
  vis->EnableRender(AllCrafts()[id]->craftItem);
}

// An empty field stays empty, so that another number can be typed.
void CraftPanel::CraftCountChange(const std::string& text) {
  if (!text.empty()) return ChooseCount(ParseInt(text).value_or(1));
  curCraftCount = 1;
  Refresh();
}

void CraftPanel::SetMaxCraftCount() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (player && curInspectId != -1) ChooseCount(player->GetMaxCraftCount(*AllCrafts()[curInspectId], curCraftRecipe));
}

void CraftPanel::ChooseCount(int count) {
  curCraftCount = std::clamp(count, 1, PlayerCraft::kMaxUnits);
  craftCount->SetText(std::to_string(curCraftCount));
  Refresh();
}

void CraftPanel::SetRecipe(bool previous) {
  if (curInspectId == -1) return;
  const int last = static_cast<int>(AllCrafts()[curInspectId]->itemsToCraft.size()) - 1;
  curCraftRecipe = std::clamp(curCraftRecipe + (previous ? -1 : 1), 0, last);
  Refresh();
}

void CraftPanel::SelectCategory(std::string category) {
  curCategory = std::move(category);
  Refresh();
}

void CraftPanel::CraftOrStop() {
  const Ref<PlayerCraft> player = LocalPlayer();
  if (!player) return;
  if (curCrafting != -1) {
    player->CmdWannaStopCraft();
    return StopCraft();
  }
  if (curInspectId == -1 || !player->Get<PlayerStats>()->canMove) return;
  curCrafting = curInspectId;
  player->CmdWannaCraft(curInspectId, curCraftRecipe, curCraftCount);
  Refresh();
}

void CraftPanel::CraftAnimation(float seconds) {
  craftStart = Clock::Now();
  craftTime = seconds;
}

void CraftPanel::StopCraft() {
  curCrafting = -1;
  craftTime = 0;
  Refresh();
}

}  // namespace df
