/*
 * Reduces each edit of the name field to the permitted characters and hands the one result to the
 * field, the locker label, the session and the save.
 */
#include "game/services/menu/input_filter.h"

#include "game/services/simple_save_load.h"
#include "game/session/network_manager_custom.h"
#include "platform/core/strings.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace df {

REGISTER_COMPONENT(InputFilter);

namespace {

/// UTF-8 sorts as its characters do.
bool IsAllowed(std::string_view letter) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kRanges{
      {{"a", "z"}, {"A", "Z"}, {"0", "9"}, {"А", "я"}, {" ", " "}}};
  return std::ranges::any_of(kRanges, [letter](const auto& range) {
    // A letter is compared only with ranges of its own byte length: "ж", D0 B6, lies between "А",
    // D0 90, and "я", D1 8F.
    return letter.size() == range.first.size() && range.first <= letter && letter <= range.second;
  });
}

std::string Filtered(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    const std::string_view letter = FirstCharacters(text, 1);
    if (IsAllowed(letter)) kept += letter;
    // At least one byte goes each time, so the loop ends even if no character is recognised.
    text.remove_prefix(std::max<std::size_t>(letter.size(), 1));
  }
  // Cutting after the filter keeps dropped characters from using up the length: "!!Ann" still
  // gives "Ann".
  return std::string(FirstCharacters(kept, NetworkManagerCustom::kLongestName));
}

}  // namespace

void InputFilter::Describe(Type<InputFilter>& type) {
  type.Field("inputField", &InputFilter::inputField);
  type.Field("textInventory", &InputFilter::textInventory);
  type.Operation("OnTextChanged", &InputFilter::OnTextChanged);
}

void InputFilter::OnTextChanged(const std::string& text) {
  const std::string nick = Filtered(text);
  inputField->SetText(nick);
  if (textInventory) textInventory->SetText(nick);
  NetworkManagerCustom::Instance->playerName = nick;
  SimpleSaveLoad::SaveNick(nick);
}

}  // namespace df
