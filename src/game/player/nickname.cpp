/*
 * Floats a name and a speech bubble over a player. The server writes the name, the owner's id and
 * the death flag as replicated values and moves the object; clients turn them into text and
 * visibility. The bubble is local to the peer that calls `ShowMessage`.
 */
#include "game/player/nickname.h"

#include "game/player/player_stats.h"
#include "platform/net/network.h"
#include "platform/tween/tween.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

namespace df {
namespace {

constexpr float kBubbleStays = 5;
constexpr float kBubbleFades = 2;

}  // namespace

REGISTER_COMPONENT(Nickname);

void Nickname::Describe(Type<Nickname>& type) {
  type.Field("canvas", &Nickname::canvas);
  type.Field("text", &Nickname::text);
  type.Field("headMsg", &Nickname::headMsg);
  type.Field("headMsgCanvasGroup", &Nickname::headMsgCanvasGroup);
}

void Nickname::SetNick(const std::string& nick, int ni) {
  if (!IsServer()) return;
  playerName = nick;
  parentNi = ni;
}

void Nickname::ClearNick() {
  SetNick("", -1);
  parentDead = false;
  parent = nullptr;
}

void Nickname::OnStartClient() {
  ShowCanvas();
  text->SetText(Label::Literal(*playerName));
  headMsgCanvasGroup->GetObject().SetActive(false);
}

void Nickname::OnNameChange(const std::string&, const std::string& after, bool asServer) {
  if (!asServer) text->SetText(Label::Literal(after));
}

void Nickname::OnParentDeadChange(bool, bool, bool) {
  // `ShowCanvas` asks for the local client's connection, so it is kept to peers that are clients.
  if (IsClient()) ShowCanvas();
}

void Nickname::ShowCanvas() {
  canvas->SetActive(parentNi != Network::Client().LocalConnection()->ClientId() && !parentDead);
}

// The body of a dead player lies where he fell, and his name no longer floats where he stood.
void Nickname::LateUpdate() {
  // Only the server has a parent, so following the player and noticing the death happen there.
  if (!parent) return;
  GetObject().SetPosition(parent->Position() + kHeight * kUp);
  if (const PlayerStats* stats = parent->Peek<PlayerStats>()) parentDead = *stats->isDead;
}

void Nickname::ShowMessage(const std::string& msg) {
  // The old countdown and the old fade must both end first. Otherwise a message shown 3 seconds
  // after another would vanish at 7 seconds, with the first, instead of at 10, and the running
  // fade would keep dimming it.
  msgHideCor.Stop();
  headMsg->SetText(Label::Literal(msg));
  headMsgCanvasGroup->GetObject().SetActive(true);
  Tweens::Kill(*headMsgCanvasGroup);
  headMsgCanvasGroup->SetAlpha(1);
  msgHideCor = StartRoutine(MsgHideCor());
}

Routine Nickname::MsgHideCor() {
  co_await Seconds(kBubbleStays);
  headMsgCanvasGroup->FadeTo(0, kBubbleFades);
  // Waits out the fade before hiding the object, 7 seconds after the message appeared.
  co_await Seconds(kBubbleFades);
  headMsgCanvasGroup->GetObject().SetActive(false);
}

}  // namespace df
