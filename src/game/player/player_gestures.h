#pragma once

#include <array>

#include "game/services/cosmetics/gesture_playback.h"
#include "game/services/cosmetics/player_products.h"
#include "platform/net/network_component.h"

namespace df {

class PlayerAttack;
struct CreatePlayerMessage;

/// A player's gestures. The server keeps the twelve slots and says which gesture plays; each client plays it by itself,
/// the owner on the arms and the others on the body. The owner reports its end.
class PlayerGestures final : public NetworkComponent {
  using Self = PlayerGestures;

 public:
  static constexpr const char* kNone = "-1";

  static void Describe(Type<PlayerGestures>& type);

  Command<int> CmdPlayGesture{this, &Self::ServerPlayGestureCheck};
  ObserversCall<> RpcRepeatGesture{this, &Self::FollowPlaying};

  /// Lets a waiting gesture go on, or a lasting one end.
  Command<> CmdManualPlay{this, &Self::OnCmdManualPlay};
  Command<> CmdBreakGesture{this, &Self::ServerBreakGesture};

  Replicated<std::string> playing{this, kNone, &Self::OnPlayingChange};
  Replicated<bool> isTurnedPose{this, false};  ///< the item in hands turns the body
  Replicated<bool> canEnd{this, false};
  Replicated<bool> canExit{this, false};
  Replicated<int> endClipId{this, 0};

  /// Slots that the record lacks are free, and those beyond twelve are ignored.
  void ServerSetGestures(const CreatePlayerMessage& msg);
  void ServerPlayGestureCheck(int playerGestureId);
  void ServerBreakGesture() { playing = std::string(kNone); }
  void ServerDespawn();

  /// A rented gesture loses a life at each death, and its slot is freed at the respawn after its last.
  void PlayerDie();
  void CheckGestures();

  /// What this client is showing; null for nothing.
  const GestureObject* Shown() const { return playback.Gesture(); }

 private:
  void OnStartClient() override;
  void OnStopClient() override;

  void OnCmdManualPlay();
  void OnPlayingChange(const std::string& oldV, const std::string& newV, bool asServer);
  void FollowPlaying();
  Routine PlayGestureCor();
  Routine BreakGestureCor();
  void ShowPlayButton(bool shown) const;
  void TurnBones();

  Ref<Animator> anim1ps;
  Ref<Animator> anim3ps;
  Vec3 rotateAngleL, rotateAngleR, rotateAngleH;  // of shoulders and neck, against a turned body
  const GesturesDatabase* allGestures = nullptr;

  PlayerProducts::Slots playerGestures;
  int rentGestureLives = -1;
  int rentGestureId = -1;

  GesturePlayback playback;
  RoutineHandle playingCor, breakCor, blendCor;
};

}  // namespace df
