/*
 * Keeps a slider and a text field on the same number and passes it on when the split is confirmed.
 * Typed text goes through the slider and back into the field, so the field ends up showing what
 * the slider accepted.
 */
#include "game/inventory/screen/split_control.h"

#include "game/interface/ui_manager.h"
#include "platform/core/strings.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"

namespace df {

REGISTER_COMPONENT(SplitControl);

void SplitControl::Describe(Type<SplitControl>& type) {
  type.Field("inputField", &SplitControl::inputField);
  type.Field("slider", &SplitControl::slider);
  type.Operation("SplitItem", &SplitControl::SplitItem);
}

void SplitControl::OnWake() {
  slider->changed.Add(this, &SplitControl::ValueChanged);
  inputField->editingEnded.Add(this, &SplitControl::EndEdit);
}

void SplitControl::Begin(const PlayerItemPtr& stack) {
  splitItem = stack;
  // One always stays behind: a stack of 5 offers 1 to 4 and starts at 5 / 2 = 2.
  slider->SetRange(1, static_cast<float>(stack->curStuck - 1));
  EndEdit(std::to_string(stack->curStuck / 2));
}

void SplitControl::ValueChanged(float value) { inputField->SetText(std::to_string(RoundToInt(value))); }

// The slider keeps the number within its range.
void SplitControl::EndEdit(const std::string& text) {
  // Text that is no number counts as 1.
  slider->SetValueQuietly(static_cast<float>(ParseInt(text).value_or(1)));
  ValueChanged(slider->Value());
}

void SplitControl::SplitItem() {
  const int val = ParseInt(inputField->Text()).value_or(0);
  // Tested against the stack's present size, which may have changed since `Begin`.
  if (val >= 1 && val < splitItem->curStuck) UIManager::Instance->SplitItem(splitItem, val);
}

}  // namespace df
