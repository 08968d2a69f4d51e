#pragma once
// The shop's link to the level being played: the power-ups act on the player's cannon and fever
// found in the game scene, and the power-up service is reset when a level's play starts and
// stopped when it ends (the phases of the game events).

#include "engine/di/container.h"

namespace app {

// Binds the level side of the power-ups in the game scene's container.
void InstallShopLevelBridge(engine::di::Container& container);

}  // namespace app
