#include "game/session/admin/chat_commands.h"

#include "game/session/chat_manager.h"
#include "game/session/game_mode_base.h"
#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "platform/net/network.h"

namespace df {
namespace {

constexpr const char* kZombieVote = "votezombies";
constexpr float kVoteTime = 30;
constexpr float kTimeBetweenVotes = 30;
constexpr int kPassingPercent = 70;

constexpr std::pair<std::string_view, const char*> kReplies[] = {
    {"pelkor", "Borec"}, {"razrab", "Molodec"}, {"dunat", "+1"}};

void Say(const std::string& line) { ChatManager::_instance->RpcServerMessege(line); }

}  // namespace

Ref<ChatCommands> ChatCommands::Instance() {
  if (!Network::IsServer()) return nullptr;
  if (!instance) instance = Object::Create("Chat Commands").Add<ChatCommands>();
  return instance;
}

void ChatCommands::ReadChat(const std::string& str, int connectionId) { StartRoutine(ReadChatCor(str, connectionId)); }

// Every command is one word, so the line must be that word and nothing else.
Routine ChatCommands::ReadChatCor(std::string str, int connectionId) {
  co_await Seconds(0.1f);
  if (str == kZombieVote) StartVote(str, connectionId);
  for (const auto& [word, reply] : kReplies) {
    if (str == word) Say(reply);
  }
}

void ChatCommands::StartVote(const std::string& voteType, int connectionId) {
  if (!NetworkManagerCustom::Instance->curGameMode->allowVotes) return;
  if (curVote.empty()) {
    if (Clock::Now() < nextVoteTime) return Say("Wait 30 secs to next vote");
    curVote = voteType;
    Say(voteType + " started");
    CallAfter("VoteEnd", kVoteTime, &ChatCommands::VoteEnd);
  }
  if (curVote != voteType) return Say("Another vote has been started!");
  if (std::ranges::count(playersYes, connectionId) > 0) return Say("You already voted!");
  playersYes.push_back(connectionId);
  if (!IsGreaterThen70()) return;
  CancelCall("VoteEnd");
  VoteEnd();
}

bool ChatCommands::IsGreaterThen70() const {
  const int players = NetworkManagerCustom::Instance->GetPlayersCount();
  return players > 0 && std::ssize(playersYes) * 100 > players * kPassingPercent;
}

void ChatCommands::VoteEnd() {
  if (curVote.empty()) {
    Log::Error("No such vote at VoteEnd()");
    return Say("Vote error");
  }
  const bool passed = IsGreaterThen70();
  Say(passed ? "Vote successfull" : "Times up. Not enough votes.");
  if (passed) VoteSuccess();
  curVote.clear();
  playersYes.clear();
  nextVoteTime = Clock::Now() + kTimeBetweenVotes;
}

void ChatCommands::VoteSuccess() const {
  if (curVote != kZombieVote) return Log::Error("No Such Vote!");
  EnemiesSpawnZone::pause = !*EnemiesSpawnZone::pause;
  if (*EnemiesSpawnZone::pause) EnemiesManager::_instance->ClearAll();
}

}  // namespace df
