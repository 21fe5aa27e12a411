#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

/// Reads each chat line on the server as a possible command: a few words with fixed replies, and the vote that switches
/// the zombies off and on again. It is made on first use and goes with the scene.
class ChatCommands final : public Component {
 public:
  /// Empty where no server runs.
  static Ref<ChatCommands> Instance();

  /// `str` is the line as it was sent, not trimmed.
  void ReadChat(const std::string& str, int connectionId);

 private:
  static inline PeerLocal<Ref<ChatCommands>> instance;

  Routine ReadChatCor(std::string str, int connectionId);
  void StartVote(const std::string& voteType, int connectionId);
  bool IsGreaterThen70() const;
  void VoteEnd();
  void VoteSuccess() const;

  std::string curVote;  // the running vote's word
  std::vector<int> playersYes;
  double nextVoteTime = 0;
};

}  // namespace df
