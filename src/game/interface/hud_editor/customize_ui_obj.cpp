/*
 * Carries a control's layout between the screen and a CustomUIParameters record, and moves the
 * editor's copy under the finger. GetRectValues and SetupObject are the two directions, and zero
 * in a size or scale means "not recorded" to both. A touch on a copy goes through CustomizeUIDrag
 * to the controller and then to MoveTo. A touch on the background only puts the sliders away.
 */
#include "game/interface/hud_editor/customize_ui_obj.h"

#include "game/interface/hud_editor/customize_ui_controller.h"

namespace df {

REGISTER_COMPONENT(CustomizeUIObj);
REGISTER_COMPONENT(CustomizeUIDrag);
REGISTER_COMPONENT(CustomizeUIBackgorund);

void CustomUIParameters::Describe(Type<CustomUIParameters>& type) {
  type.Field("anchoredPos", &CustomUIParameters::anchoredPos);
  type.Field("sizeDelta", &CustomUIParameters::sizeDelta);
  type.Field("anchorMin", &CustomUIParameters::anchorMin);
  type.Field("anchorMax", &CustomUIParameters::anchorMax);
  type.Field("pivot", &CustomUIParameters::pivot);
  type.Field("scale", &CustomUIParameters::scale);
  type.Field("cgAlpha", &CustomUIParameters::cgAlpha);
}

void CustomizeUIObj::Describe(Type<CustomizeUIObj>& type) {
  type.Field("saveType", &CustomizeUIObj::saveType);
  type.Field("haveScale", &CustomizeUIObj::haveScale);
  type.Field("haveTransparent", &CustomizeUIObj::haveTransparent);
  type.Field("minWidth", &CustomizeUIObj::minWidth);
  type.Field("maxWidth", &CustomizeUIObj::maxWidth);
  type.Field("minScale", &CustomizeUIObj::minScale);
  type.Field("maxScale", &CustomizeUIObj::maxScale);
  type.Field("limitMoveZone", &CustomizeUIObj::limitMoveZone);
  type.Field("tpFireZone", &CustomizeUIObj::tpFireZone);
  type.Field("moveZone", &CustomizeUIObj::moveZone);
}

// saveType decides what is recorded: a width control leaves the scale zero, a scaled one leaves
// the size zero, and a LeftZone leaves both zero. The object needs a Group for its opacity.
CustomUIParameters CustomizeUIObj::GetRectValues() const {
  return {.anchoredPos = Tr().AnchoredPosition(),
          .sizeDelta = saveType == SaveType::WidthHeight ? Tr().SizeDelta() : Vec2(),
          .anchorMin = Tr().AnchorMin(),
          .anchorMax = Tr().AnchorMax(),
          .pivot = Tr().Pivot(),
          .scale = saveType == SaveType::Scale ? GetObject().LocalScale() : Vec3(),
          .cgAlpha = Get<Group>()->Alpha()};
}

void CustomizeUIObj::SetupObject(const CustomUIParameters& record) {
  // The anchored position is measured from the anchors and the pivot, so these are set before it.
  Tr().SetAnchors(record.anchorMin, record.anchorMax);
  Tr().SetPivot(record.pivot);
  // A record wider than maxWidth keeps the present size, but the rest of it is still applied.
  if (record.sizeDelta != Vec2() && record.sizeDelta.x <= maxWidth) Tr().SetSizeDelta(record.sizeDelta);
  if (record.scale != Vec3() && record.scale.x <= maxScale) GetObject().SetLocalScale(record.scale);
  Tr().SetAnchoredPosition(record.anchoredPos);
  SetTrans(record.cgAlpha);

  // A border at y = -300 makes the fire zone 300 high, takes 300 off the height of the move zone
  // and shifts that down by 150.
  const float depth = std::abs(record.anchoredPos.y);
  if (tpFireZone) tpFireZone->SetSizeDelta({tpFireZone->SizeDelta().x, depth});
  if (!moveZone) return;
  moveZone->SetSizeDelta({0, -depth});
  moveZone->SetAnchoredPosition({0, -depth / 2});
}

float CustomizeUIObj::Size() const {
  return saveType == SaveType::WidthHeight ? Tr().Width() : GetObject().LocalScale().x;
}

void CustomizeUIObj::SetSize(float value) {
  value = std::clamp(value, SizeRange().x, SizeRange().y);
  saveType == SaveType::WidthHeight ? Tr().SetWidth(value) : GetObject().SetLocalScale(Vec3(value));
}

void CustomizeUIObj::MoveTo(Vec2 point) {
  constexpr float kZoneReach = 180;  // from the screen's middle, which leaves each zone a quarter of the height
  const Area screen = GetObject().Parent()->Get<Rect>()->ScreenArea();
  point = glm::clamp(point, screen.min, screen.max);
  // A border keeps its x and takes only the finger's height, so a touch at y = 250 leaves it at
  // 180.
  if (saveType == SaveType::LeftZone) {
    point = {Position().x, std::clamp(point.y, -kZoneReach, kZoneReach)};
  } else if (limitMoveZone) {
    // It lies within the stick's zone, and so keeps to the corner that the zone and the screen share.
    point = glm::min(point, Vec2(0, limitLine->Position().y));
  } else {
    // A control without limits is anchored to the middle of its parent. The position is set
    // afterwards, so a shift caused by the new anchors does not last.
    Tr().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    Tr().SetPivot(Vec2(0.5f));
  }
  GetObject().SetPosition(Vec3(point, 0));
  // The border has already moved here, so asking the joystick to move to its own place applies the
  // new limit to it.
  if (moveJoystick) moveJoystick->MoveTo(Vec2(moveJoystick->Position()));
}

void CustomizeUIDrag::OnPointerDown(const Finger& finger) {
  // A touch alone counts as a change, since the drag below moves the copy to the finger at once.
  CustomizeUIController::Instance->SetChanges();
  CustomizeUIController::Instance->LinkSliders(*Get<CustomizeUIObj>());
  OnDrag(finger);
}

void CustomizeUIBackgorund::OnPointerDown(const Finger&) { CustomizeUIController::Instance->DisableSliders(); }

}  // namespace df
