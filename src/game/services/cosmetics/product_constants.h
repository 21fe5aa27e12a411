/*
 * Fixes at compile time which skins and gestures a player owns from the start and which ones come
 * together in a bundle. The arrays last for the whole run, and the spans in AllBundles only point
 * at them, so nothing is copied or freed. Whoever walks AllBundles has to treat the first entry
 * differently: the starter's element 0 is already a skin, while in the six others element 0 is the
 * id and the contents start at element 1.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "game/player/skins.h"

namespace df {

/// What everybody starts with, and the bundles. A bundle lists its id and then its contents; the starter's has no id.
namespace ProductConstants {

using Bundle = std::span<const std::string_view>;

inline constexpr std::string_view DefaultSkin = Skins::kDefault;
inline constexpr std::string_view DefaultGestures[]{"gesture_hello", "gesture_like", "gesture_dislike", "gesture_clap",
                                                    "gesture_rps"};

// Biker, islander and nerd come again in the criminal, survivors and scouts bundles, so an
// object's name does not tell which single bundle it came from.
inline constexpr std::string_view BundleStarter[]{"skin_biker_m_1", "skin_islander_m_1", "skin_nerd_fm_1",
                                                  "gesture_surrender"};
inline constexpr std::string_view BundleCivilWar[]{"bundle_civilwar_bait", "skin_riotcop_m_1", "skin_criminal_m_1",
                                                   "skin_emo_fm_1", "gesture_wave"};
inline constexpr std::string_view BundleCool[]{"bundle_cool",     "skin_cool_m_1",   "skin_cool_fm_1",
                                               "skin_teens_fm_1", "skin_teens_m_1",  "skin_press_m_1",
                                               "gesture_dab",     "gesture_facepalm"};
inline constexpr std::string_view BundleCriminal[]{"bundle_criminal", "skin_criminal_m_1", "skin_emo_fm_1",
                                                   "skin_punk_fm_1",  "skin_biker_m_1",    "skin_nun_fm_1",
                                                   "gesture_die",     "gesture_fckyou"};
inline constexpr std::string_view BundleMilitary[]{"bundle_military",  "skin_soldier_fm_1",  "skin_soldier_m_1",
                                                   "skin_riotcop_m_1", "skin_mechanic_fm_1", "skin_hazmat_m_1",
                                                   "gesture_salute",   "gesture_suicide"};
// The id is singular, bundle_scout, unlike the array's name, so ids must be read from element 0
// and not built from names.
inline constexpr std::string_view BundleScouts[]{"bundle_scout",   "skin_scout_fm_1",   "skin_hunter_m_1",
                                                 "skin_nerd_fm_1", "skin_wanderer_m_1", "skin_sheriff_m_1",
                                                 "gesture_point",  "gesture_come"};
inline constexpr std::string_view BundleSurvivors[]{"bundle_survivors",  "skin_waitress_fm_1", "skin_eastern_fm_1",
                                                    "skin_islander_m_1", "skin_homeless_m_1",  "skin_patient_fm_1",
                                                    "gesture_heart",     "gesture_think"};

/// After the starter's, in the order of the shop's tabs.
inline constexpr std::array<Bundle, 7> AllBundles{BundleStarter,  BundleCivilWar, BundleCool,     BundleCriminal,
                                                  BundleMilitary, BundleScouts,   BundleSurvivors};

}  // namespace ProductConstants

}  // namespace df
