#pragma once

#include <string>

/// The machine that the current peer runs on.
namespace df::Device {

/// Made at random once and kept in the data folder. Whoever knows it can play as this player, so the log hides it.
const std::string& UniqueId();

}  // namespace df::Device
