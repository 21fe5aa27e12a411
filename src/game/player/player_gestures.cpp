/*
 * The server turns a slot number into a gesture name and replicates that name; clients turn each
 * change of it into routines that load, blend and play clips on their own rig. On a client
 * everything enters through FollowPlaying, which starts a play when nothing is on and a break
 * otherwise; the break starts the next play itself. Two replicated gates, canEnd and canExit, hold
 * the play routine until the server opens them. When a play runs out, the owner's command clears
 * the name, and that change reaches the clients as a break.
 */
#include "game/player/player_gestures.h"

#include "game/combat/player_attack.h"
#include "game/interface/ui_manager.h"
#include "game/records/create_player_message.h"
#include "game/records/item_base.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"

namespace df {

REGISTER_COMPONENT(PlayerGestures);

void PlayerGestures::Describe(Type<PlayerGestures>& type) {
  type.Field("anim1ps", &Self::anim1ps);
  type.Field("anim3ps", &Self::anim3ps);
  type.Field("rotateAngleL", &Self::rotateAngleL);
  type.Field("rotateAngleR", &Self::rotateAngleR);
  type.Field("rotateAngleH", &Self::rotateAngleH);
  type.Field("allGestures", &Self::allGestures);
}

void PlayerGestures::ServerSetGestures(const CreatePlayerMessage& msg) {
  if (!RequireServer()) return;
  for (std::size_t i = 0; i < playerGestures.size(); ++i) {
    // A message with three names fills slots 0 to 2 and marks the rest free, so nothing of an
    // earlier set remains.
    playerGestures[i] = i < msg.playerGestures.size() ? msg.playerGestures[i] : PlayerProducts::kFreeSlot;
  }
  rentGestureLives = msg.rentGestureLives;
  rentGestureId = msg.rentGestureId;
}

void PlayerGestures::ServerPlayGestureCheck(int playerGestureId) {
  PlayerAttack& hands = *Get<PlayerAttack>();
  // The id arrives from a client, so its range is checked before it indexes the slots.
  if (!RequireServer() || playerGestureId < 0 || playerGestureId >= PlayerProducts::kSlots || hands.isReloading) return;
  const GestureObject* gesture = allGestures->GetItemByBaseName(playerGestures[playerGestureId]);
  if (!gesture) return;

  const ItemBase* held = hands.curBaseItemInHands;
  // A one-handed item stays in the hands unless the gesture needs them empty. With nothing held,
  // the hands are still cleared for a gesture that is not a left-arm one.
  if (gesture->needEmptyHands || (held ? held->isBothHands : !gesture->isLeftArm)) hands.ClearHands(true);
  endClipId = gesture->multipleEndAnimations ? RandomInt(0, static_cast<int>(gesture->endClipReferences.size())) : -1;
  // Read from the hands again, because `held` was taken before they may have been cleared.
  isTurnedPose = hands.curBaseItemInHands && hands.curBaseItemInHands->isTurnedPose;
  canEnd = false;
  canExit = !gesture->loopAtTheEnd;
  // Assigning the same name changes nothing, so a repeat is announced by a call; clients then
  // break the gesture and start it over.
  if (gesture->baseName == playing.Get()) RpcRepeatGesture();
  playing = gesture->baseName;
}

void PlayerGestures::OnCmdManualPlay() {
  const GestureObject* gesture = allGestures->GetItemByBaseName(playing.Get());
  // If the gesture needs an action, the first command opens canEnd and the next one canExit;
  // otherwise the first opens canExit.
  if (gesture) (gesture->needPlayerAction && !canEnd ? canEnd : canExit) = true;
}

void PlayerGestures::ServerDespawn() {
  ServerBreakGesture();
  for (Replicated<bool>* flag : {&isTurnedPose, &canEnd, &canExit}) *flag = false;
  endClipId = 0;
  playerGestures = {};
  rentGestureLives = rentGestureId = -1;
}

void PlayerGestures::PlayerDie() {
  // No rent is -1 and stays so. One life left becomes 0, which CheckGestures must see before
  // another death turns it into -1.
  if (rentGestureLives >= 0) --rentGestureLives;
}

void PlayerGestures::CheckGestures() {
  if (rentGestureLives != 0) return;
  if (rentGestureId >= 0 && rentGestureId < PlayerProducts::kSlots)
    playerGestures[rentGestureId] = PlayerProducts::kFreeSlot;
  rentGestureLives = rentGestureId = -1;
}

// A host leaves the bodies of others alone: they are the hit boxes. A pooled copy may have had another owner.
void PlayerGestures::OnStartClient() {
  constexpr int kArmsLayer = 2, kBodyLayer = 3;
  playback.rig = {};
  if (IsOwner()) {
    playback.rig = {.animator = anim1ps, .leftArmLayer = kArmsLayer, .firstPerson = true};
    UIManager::Instance->PG = this;
  } else if (!IsServer()) {
    playback.rig = {.animator = anim3ps, .leftArmLayer = kBodyLayer};
  }
  FollowPlaying();
}

void PlayerGestures::OnStopClient() {
  StopRoutines();
  ShowPlayButton(false);
  // TurnBones uses Shown() without a null check, so it is removed before the playback is cleared.
  if (anim3ps) anim3ps->posed.Remove(this);
  playback.CheckClear();
  playback.rig = {};
}

void PlayerGestures::OnPlayingChange(const std::string&, const std::string&, bool asServer) {
  if (!asServer) FollowPlaying();
}

// A break ends by looking at `playing`, so what changes meanwhile is not lost.
void PlayerGestures::FollowPlaying() {
  if (!playback.rig.animator || breakCor.Running()) return;
  // A play that is still loading shows nothing yet, but has to be broken off too.
  if (Shown() || playingCor.Running()) {
    breakCor = StartRoutine(BreakGestureCor());
  } else if (playing.Get() != kNone) {
    playingCor = StartRoutine(PlayGestureCor());
  }
}

Routine PlayerGestures::BreakGestureCor() {
  playingCor.Stop();
  blendCor.Stop();
  ShowPlayButton(false);
  // TurnBones stays attached during the fade, so the turned bones ease back with the layer's
  // weight.
  co_await playback.BlendLayersWeights(false);
  anim3ps->posed.Remove(this);
  playback.CheckClear();
  if (playing.Get() != kNone) playingCor = StartRoutine(PlayGestureCor());
}

Routine PlayerGestures::PlayGestureCor() {
  constexpr double kLastWait = 0.1;
  co_await NextFrame();  // for the values that came with the name
  // An endClipId of -1, for a gesture without several endings, becomes index 0.
  co_await playback.Load(allGestures->GetItemByBaseName(playing.Get()), std::max(0, endClipId.Get()));
  if (playback.Loaded()) {
    if (isTurnedPose && !IsOwner() && Shown()->needRotateInTurnPose) anim3ps->posed.Add(this, &Self::TurnBones);
    // Runs beside the clips; the handle lets a break stop a fade-in that is still under way.
    blendCor = StartRoutine(playback.BlendLayersWeights(true));
    if (Shown()->needPlayerAction) {
      co_await playback.PlayPreparation();
      ShowPlayButton(true);
      while (!canEnd) co_await NextFrame();
    }
    co_await playback.PlayMain();
    if (!canExit) ShowPlayButton(true);
    while (!canExit) co_await NextFrame();
    ShowPlayButton(false);
    co_await Seconds(kLastWait);
  }
  // Reached after a failed load as well, so the name does not stay set for a gesture that cannot
  // play.
  if (IsOwner()) CmdBreakGesture();
}

void PlayerGestures::ShowPlayButton(bool shown) const {
  if (playback.rig.firstPerson && UIManager::Instance) UIManager::Instance->SetPlayGestureButton(shown);
}

// As far as the gesture's layer has faded in.
void PlayerGestures::TurnBones() {
  const GestureObject& gesture = *Shown();
  const float blendMultiplier = anim3ps->LayerWeight(playback.Layer());
  const auto turn = [&](const char* name, Vec3 own, Vec3 usual) {
    Object& bone = *anim3ps->GetObject().FindInTree(name);
    // Added on top of the pose just animated: at a layer weight of 0.5, an angle of 40 turns the
    // bone by 20.
    bone.SetLocalRotation(bone.LocalRotation() *
                          FromEuler((gesture.needCustomRotatePos ? own : usual) * blendMultiplier));
  };
  if (!gesture.isLeftArm) turn("Shoulder_R", gesture.rotateAngleR, rotateAngleR);
  turn("Shoulder_L", gesture.rotateAngleL, rotateAngleL);
  turn("Neck", gesture.rotateAngleH, rotateAngleH);
}

}  // namespace df
