/*
 * Turns messages from players and from the server into tagged lines, and adds each line to the
 * list over play and to the popup's. A message also brings up the panel over play, which then
 * fades on a timer that the next message restarts, while AppendMessage by itself leaves the panel
 * as it is. The popup opens and closes apart from that, with its own fade. Each of the two fades
 * keeps a routine handle, which has to be stopped before the other direction begins.
 */
#include "game/interface/game_chat.h"

#include "game/player/player_info.h"
#include "game/services/simple_save_load.h"
#include "game/session/chat_manager.h"
#include "platform/core/strings.h"
#include "platform/localization/localization.h"
#include "platform/net/network.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

namespace df {

REGISTER_COMPONENT(GameChat);

namespace {

constexpr float kStayTime = 5;
constexpr float kFadeOutTime = 2;
constexpr float kPopupFadeTime = 0.2f;
constexpr float kScreenFontSize = 25;

}  // namespace

void GameChat::Describe(Type<GameChat>& type) {
  type.Field("chatMessageTemplate", &GameChat::chatMessageTemplate);
  type.Field("scrollbarScreen", &GameChat::scrollbarScreen);
  type.Field("cg", &GameChat::cg);
  type.Field("cgPopup", &GameChat::cgPopup);
  type.Field("gameChat", &GameChat::gameChat);
  type.Field("gameChatPopup", &GameChat::gameChatPopup);
  type.Field("chatHistoryContent", &GameChat::chatHistoryContent);
  type.Field("chatHistoryPopupContent", &GameChat::chatHistoryPopupContent);
  type.Field("scrollbarPopup", &GameChat::scrollbarPopup);
  type.Field("chatMessage", &GameChat::chatMessage);
  type.Operation("OpenChat", &GameChat::OpenChat);
  type.Operation("CloseChat", &GameChat::CloseChat);
  type.Operation("OnSend", &GameChat::OnSend);
}

void GameChat::OnWake() {
  if (!_instance) _instance = this;
  cg->SetAlpha(0);
  PlayerInfo::OnMessage->Add(this, &GameChat::OnPlayerMessage);
  ChatManager::OnServerMessage->Add(this, &GameChat::ServerMessege);
}

void GameChat::OnPlayerMessage(PlayerInfo& player, const std::string& message) {
  // Name and text are made literal before the colour tags go round them, so a name such as
  // "<color=red>" shows as typed while the chat's own tags still work.
  const std::string sender = Label::Literal(*player.playerName) + ": ";
  AppendMessage((player.IsOwner() ? "<color=#FFF560>" + sender + "</color> " : sender) + Label::Literal(message));
  ShowPanel();
}

// The server's own announcements come as text keys, so that each player reads them in the own language.
void GameChat::ServerMessege(const std::string& message) {
  const std::string words = Localization::Has(message) ? Localization::Get(message) : message;
  AppendMessage("<color=#FF86D6>" + Localization::Format("UI/Game/ServerSays", words) + "</color>");
  ShowPanel();
}

void GameChat::AppendMessage(const std::string& message) { StartRoutine(Append(message)); }

void GameChat::OpenChat() {
  // Reopening during the fade of 0.2 seconds must cancel Close, which would otherwise go on to
  // deactivate the popup just opened.
  closing.Stop();
  gameChatPopup->SetActive(true);
  cgPopup->FadeTo(1, kPopupFadeTime);
  if (scrollbarPopup) scrollbarPopup->SetValue(0);
  chatMessage->BeginEditing();
}

void GameChat::CloseChat() {
  closing.Stop();
  closing = StartRoutine(Close());
}

void GameChat::OnSend() {
  const std::string line(Trim(chatMessage->Text()));
  const Ref<Connection> connection = Network::Client().LocalConnection();
  // Leaves the field as it is, so a line typed while there is no connection or player object can
  // be sent later.
  if (line.empty() || !connection || !connection->FirstObject()) return;
  connection->FirstObject()->Get<PlayerInfo>()->CmdSend(line, SimpleSaveLoad::Instance->showMyMsgs);
  chatMessage->SetText("");
}

void GameChat::ShowPanel() {
  chatDisapearingCor.Stop();
  gameChat->SetActive(true);
  // A fade that FadeOut has begun runs on as a tween after its routine is stopped, and would pull
  // the alpha back down.
  Tweens::Kill(*cg);
  cg->SetAlpha(1);
  chatDisapearingCor = StartRoutine(FadeOut());
}

// Takes the line by value: the routine is suspended after AppendMessage has returned, when a
// reference might no longer hold.
Routine GameChat::Append(std::string line) {
  if (chatHistoryPopupContent) {
    chatMessageTemplate.Instantiate(chatHistoryPopupContent.Get()).Get<Label>()->SetText(line);
    const Ref<Label> onScreen = chatMessageTemplate.Instantiate(chatHistoryContent.Get()).Get<Label>();
    onScreen->SetFontSize(kScreenFontSize);
    onScreen->SetText(line);
  }
  // The new labels get two frames to take their place in the layout before the scroll position is
  // set.
  co_await NextFrame();
  co_await NextFrame();
  scrollbarScreen->SetValue(0);
  if (scrollbarPopup) scrollbarPopup->SetValue(0);
}

Routine GameChat::FadeOut() {
  co_await Seconds(kStayTime);
  cg->FadeTo(0, kFadeOutTime);
  // FadeTo returns at once, so the object stays active for as long as the fade takes.
  co_await Seconds(kFadeOutTime);
  gameChat->SetActive(false);
}

Routine GameChat::Close() {
  chatMessage->EndEditing();
  cgPopup->FadeTo(0, kPopupFadeTime);
  co_await Seconds(kPopupFadeTime);
  gameChatPopup->SetActive(false);
}

}  // namespace df
