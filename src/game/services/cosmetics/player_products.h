#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/services/cosmetics/product_constants.h"
#include "platform/core/peer.h"

namespace df {

/// The player's skin and twelve gesture slots, kept in the preferences. Until `LoadProducts`, which an offline start
/// never reaches, they are the defaults and no change is saved.
class PlayerProducts {
 public:
  static constexpr int kSlots = 12;
  static constexpr const char* kFreeSlot = "null";
  using Slots = std::array<std::string, kSlots>;

  static const std::string& PlayerSkin() { return choice->playerSkin; }
  static const Slots& PlayerGestures() { return choice->playerGestures; }

  /// Drops what is no longer to be had. Returns what went wrong, or nothing.
  static std::string LoadProducts();
  static void SaveProducts();

  static void SetPlayerSkin(const std::string& name);
  static void SetPlayerGesture(const std::string& name, int slot);

  static bool IsGestireDefault(std::string_view name);
  static bool IsAllGesturesDefault();
  static bool IsPlayerSkinDefault() { return PlayerSkin() == ProductConstants::DefaultSkin; }
  static bool IsGestureSelected(std::string_view name) { return SlotOf(name) >= 0; }

  /// The first slot that holds the gesture, or -1.
  static int SlotOf(std::string_view name);

  /// It is in the catalogue, or rented.
  static bool IsAvailable(const std::string& name);

  /// By the list's first element; empty when there is none.
  static ProductConstants::Bundle GetProductsByBundleName(std::string_view name);
  static bool IsProductInBundle(std::string_view product, std::string_view bundle);

 private:
  static Slots DefaultSlots();

  struct Choice {
    std::string playerSkin{ProductConstants::DefaultSkin};
    Slots playerGestures = DefaultSlots();
    bool productsLoaded = false;
  };

  static void LoadPlayerSkin();
  static void LoadPlayerGestures();

  static PeerLocal<Choice> choice;
};

}  // namespace df
