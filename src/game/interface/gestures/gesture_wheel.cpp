/*
 * Runs the gesture wheel from opening to the choice. ShowGestures sends the screen events that
 * open and close it. WheelController fills its twelve sectors from the locker's cards, works out
 * each frame which sector the pointer is in, and acts on the release. A WheelElement holds the
 * look and name of one sector, and sends its own number to the player's gestures when played.
 */
#include "game/interface/gestures/gesture_wheel.h"

#include "game/interface/ui_manager.h"
#include "game/player/player_gestures.h"
#include "game/records/layers.h"
#include "game/services/shop/locker_cards.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/screen_graph.h"

namespace df {

REGISTER_COMPONENT(ShowGestures);
REGISTER_COMPONENT(WheelElement);
REGISTER_COMPONENT(WheelController);

void ShowGestures::Describe(Type<ShowGestures>& type) {
  type.Field("meme", &ShowGestures::meme);
  type.Field("ps", &ShowGestures::ps);
  type.Field("startPos", &ShowGestures::startPos);
  type.Field("endPos", &ShowGestures::endPos);
  type.Field("moveDuration", &ShowGestures::moveDuration);
  type.Field("waitTime", &ShowGestures::waitTime);
  type.Operation("ShowMeme", &ShowGestures::ShowMeme);
  type.Operation("HideMeme", &ShowGestures::HideMeme);
}

// The wheel opens at every press; the hint plays out once before it may start again.
void ShowGestures::ShowMeme() {
  ScreenGraph::Send("OpenGestures");
  // Sets the flag and tests its old value in one step; the sequence's OnComplete clears it.
  if (std::exchange(isRunning, true)) return;
  Object& hint = meme->GetObject();
  hint.SetLocalPosition(startPos);
  meme->SetAlpha(0);
  const auto fadeTo = [this](float alpha) {
    return Tweens::To(*meme, &Group::Alpha, &Group::SetAlpha, alpha, moveDuration);
  };
  // With the declared defaults the hint takes 0.2 seconds to arrive, stays for 0.8 and leaves in
  // 0.2. Join runs each fade along with the move before it, and the callback starts the punch as
  // the interval begins, so both last waitTime.
  Tweens::Sequence(*this)
      .Append(Tweens::LocalMove(hint, endPos, moveDuration))
      .Join(fadeTo(1))
      .AppendCallback([this] { Tweens::PunchScale(*ps, Vec3(0.6f), waitTime); })
      .AppendInterval(waitTime)
      .Append(Tweens::LocalMove(hint, startPos, moveDuration))
      .Join(fadeTo(0))
      .OnComplete([this] { isRunning = false; });
}

void ShowGestures::HideMeme() { ScreenGraph::Send("CloseGestures"); }

void WheelElement::Init(int slot, float angle) {
  id = slot;
  // The sector turns clockwise about the wheel's middle and its child turns back by as much, which
  // keeps the picture upright: slot 3 sits at 90 degrees with its icon level.
  GetObject().SetLocalEuler({0, 0, -angle});
  GetObject().Child(0).SetLocalEuler({0, 0, angle});
  mainImage = GetObject().Child(0).Child(0).Get<Picture>();
  Disable();
}

void WheelElement::Enable(const InventoryGesture& ig) {
  isActive = true;
  showName = ig.CharacterName();
  mainImage->SetSprite(ig.GameSprite());
  // A card without a sprite hides the picture, yet its sector stays active and can be played.
  mainImage->SetEnabled(static_cast<bool>(ig.GameSprite()));
}

void WheelElement::Disable() {
  isActive = false;
  showName.clear();
  mainImage->SetSprite({});
  mainImage->SetEnabled(false);
}

void WheelElement::Play() const {
  if (const Ref<PlayerGestures> player = UIManager::Instance->PG) player->CmdPlayGesture(id);
}

void WheelElement::SetSelect(Color tint, float scale) {
  mainImage->SetColor(tint);
  GetObject().Child(0).SetLocalScale(Vec3(scale));
}

void WheelController::Describe(Type<WheelController>& type) {
  type.Field("SG", &WheelController::SG);
  type.Field("inventorytGestureWheelContent", &WheelController::inventorytGestureWheelContent);
  type.Field("selectedColor", &WheelController::selectedColor);
  type.Field("defaultColor", &WheelController::defaultColor);
  type.Field("arrow", &WheelController::arrow);
  type.Field("gestureName", &WheelController::gestureName);
}

// Half a sector is added so that each one is centred on its multiple of 30 degrees: 44 gives 59 /
// 30 = 1, and 45 gives 2. The remainder joins the last half sector to the first: 350 gives 365 /
// 30 = 12, hence 0. Expects an angle that is not negative.
int WheelController::SectorAt(float angle) { return static_cast<int>((angle + kSector / 2) / kSector) % cells; }

void WheelController::OnWake() {
  elements = GetObject().GetAllInTree<WheelElement>();
  // The order in the tree decides the slots, and at() throws if there are fewer than twelve
  // elements.
  for (int i = 0; i < cells; ++i) elements.at(i)->Init(i, kSector * static_cast<float>(i));
}

void WheelController::SetupWheel() {
  for (int i = 0; i < cells; ++i) {
    const Ref<InventoryGesture> card = inventorytGestureWheelContent->Child(i).Get<InventoryWheelGesture>()->ig;
    card ? elements[i]->Enable(*card) : elements[i]->Disable();
  }
}

void WheelController::UpdateWheel(int id) {
  if (id != -1) elements.at(id)->Disable();
}

void WheelController::Update() {
  // Goes first, so that a release plays the sector under the pointer in this very frame.
  CheckCover();
  pressed = pressed || Input::PointerDown();
  if (pressed && Input::PointerUp()) PlayGesture();
}

void WheelController::CheckCover() {
  constexpr float kSelectedScale = 1.18f;
  const Vec2 cursorPos = Input::PointerPosition();
  const Ref<Object> hit = Canvas::ObjectAt(cursorPos, Canvas::kTargetLayer);
  // The middle's label lies over the middle, and counts as the middle.
  bool inMiddle = false;
  for (const Object* zone = hit.Get(); zone && !inMiddle; zone = zone->Parent()) {
    inMiddle = zone->Tag() == Tag::kActivateSphere;
  }
  // On a touch screen nothing is chosen until a finger is down. PointerDown is asked as well
  // because Update sets pressed after this call.
  const bool isCancel = inMiddle || (!pressed && !Input::PointerDown() && Input::UsingTouch());
  // With x before y the angle runs clockwise from straight up: (1, 0) gives 90, and (-1, 0) gives
  // -90, which becomes 270. The pointer's origin has to be the wheel's middle.
  const float angle = std::fmod(glm::degrees(std::atan2(cursorPos.x, cursorPos.y)) + 360, 360.f);
  selectedGesture = isCancel ? -1 : SectorAt(angle);

  arrow->SetActive(!isCancel);
  arrow->SetLocalEuler({0, 0, -angle});
  for (int i = 0; i < cells; ++i) {
    i == selectedGesture ? elements[i]->SetSelect(selectedColor, kSelectedScale)
                         : elements[i]->SetSelect(defaultColor, 1);
  }
  isCancel ? gestureName->SetKey("UI/Main/Cancel") : gestureName->SetText(elements[selectedGesture]->showName);
}

void WheelController::PlayGesture() {
  if (selectedGesture != -1) {
    // A release over an empty sector leaves the wheel open, while one in the middle closes it
    // without playing.
    if (!elements[selectedGesture]->isActive) return;
    elements[selectedGesture]->Play();
  }
  SG->HideMeme();
}

}  // namespace df
