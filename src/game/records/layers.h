#pragma once

#include <string_view>

namespace df {

/// The object layers and tags that rules depend on. Data uses the same numbers and words.
namespace Layer {

inline constexpr int kDefault = 0;
inline constexpr int kIgnoredByShots = 2;
inline constexpr int kFirstPerson = 8;
inline constexpr int kGround = 10;
inline constexpr int kTrees = 11;
inline constexpr int kPlayerTrigger = 12;
inline constexpr int kPlayerSensor = 13;
inline constexpr int kLandedItem = 15;
inline constexpr int kInterfaceTarget = 16;
inline constexpr int kBlocksLight = 17;
inline constexpr int kEnemyBody = 18;
inline constexpr int kEnemyHitBox = 19;
inline constexpr int kPlayerHitBox = 20;
inline constexpr int kClientItem = 21;
inline constexpr int kFlyingItem = 22;
inline constexpr int kRagdoll = 23;
inline constexpr int kItemZone = 26;
inline constexpr int kPreview = 30;

}  // namespace Layer

namespace Tag {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kMainLight = "MainLight";
inline constexpr std::string_view kActivateSphere = "ActivateSphere";

}  // namespace Tag
}  // namespace df
