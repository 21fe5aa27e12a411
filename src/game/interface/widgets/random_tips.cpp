/*
 * Picks tips from the localization keys, gathered once on waking, and shows one at once and then
 * at a fixed interval until disabled.
 */
#include "game/interface/widgets/random_tips.h"

#include "platform/core/random.h"
#include "platform/localization/localization.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(RandomTips);

void RandomTips::Describe(Type<RandomTips>& type) {
  type.Field("tipPrefix", &RandomTips::tipPrefix);
  type.Field("tipText", &RandomTips::tipText);
  type.Field("changeTipTime", &RandomTips::changeTipTime);
}

void RandomTips::OnWake() {
  tips = Localization::Keys();
  // The prefix may stand anywhere in the key, not only at its start.
  std::erase_if(tips, [this](const std::string& key) { return key.find(tipPrefix) == key.npos; });
}

void RandomTips::OnEnable() {
  SetTip();
  CallEvery("SetTip", changeTipTime, changeTipTime, &RandomTips::SetTip);
}

void RandomTips::SetTip() {
  // The pick is free, so the same tip can come twice running.
  if (!tips.empty()) tipText->SetKey(RandomElement(tips));
}

}  // namespace df
