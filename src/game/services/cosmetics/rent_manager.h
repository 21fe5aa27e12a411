#pragma once

#include <memory>

#include "game/services/cosmetics/rent_logic.h"
#include "platform/scene/component.h"

namespace df {

class RentUI;
struct CreatePlayerMessage;

/// The two tracks of rent, and as a component the popup that shows them. Offline there are no tracks, which counts as
/// no rent running.
class RentManager final : public Component {
 public:
  static void Describe(Type<RentManager>& type);

  /// Without the offer or network time, the saved records are left as they are and no timer runs.
  static void Init();

  /// Every service that rent needs has answered. Until then nothing is on offer.
  static bool isReady();

  static RentLogic* SkinLogic() { return (*skinLogic).get(); }
  static RentLogic* GestureLogic() { return (*gestureLogic).get(); }

  static bool IsSkinForRent(const std::string& name) { return isReady() && SkinLogic()->IsForRent(name); }
  static bool IsGestureForRent(const std::string& name) { return isReady() && GestureLogic()->IsForRent(name); }
  static bool IsSkinCanRent(const std::string& name) { return isReady() && SkinLogic()->CanRent(name); }
  static bool IsGestureCanRent(const std::string& name) { return isReady() && GestureLogic()->CanRent(name); }
  static bool CanRent(const std::string& name) { return IsSkinCanRent(name) != IsGestureCanRent(name); }
  static bool IsRented(const std::string& name);

  /// The end of the object's cool-down, while that lasts.
  static std::optional<UtcTime> IsEachCd(const std::string& name);

  static void Rent(const std::string& name);
  static void PlayerDie();

  /// After a rent may have ended.
  static void ReloadChoice();

  /// The chosen skin and gestures, with the lives of those that are rented.
  static void FillJoinRecord(CreatePlayerMessage& record);

  /// The slot of the rented gesture if the next death takes its last life; otherwise -1.
  static int SlotLostAtDeath();

 private:
  static bool isInited() { return SkinLogic() != nullptr; }
  static bool HasOfferAndTime();
  static int RentedGestureSlot();

  void OnStart() override;

  static inline PeerLocal<std::unique_ptr<RentLogic>> skinLogic;
  static inline PeerLocal<std::unique_ptr<RentLogic>> gestureLogic;

  Ref<RentUI> skinUI;
  Ref<RentUI> gestureUI;
};

}  // namespace df
