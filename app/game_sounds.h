#pragma once
// Which of the synthesised effects a posted sound event sounds as. The events are the authored
// scenes' names ("Play_Cannon_Shoot", "Play_UI_CardDetail", "Diorama_Damage", ...); the rule
// reads the words in them, first match winning, and gives an event it cannot place the
// button's click, so that every event is heard.
//
//   SoundForEvent("Play_Cannon_Shoot_Big")   // SoundEffect::Shot

#include <optional>
#include <string>

#include "engine/audio/sound_synth.h"

namespace app {

// The events the world's effects post (unit deaths, copies at gates, coins and bricks arriving).
inline constexpr const char* kUnitDeathEvent = "Play_Unit_Death";
inline constexpr const char* kGateCopyEvent = "Play_Gate_Copy";
inline constexpr const char* kRewardArrivedEvent = "Play_Coin_Arrived";

std::optional<engine::audio::SoundEffect> SoundForEvent(const std::string& eventName);

}  // namespace app
