#pragma once
// The presentations of attacks on the player's base: the emoji list, the presentation timings,
// the flags of past attacks for the base, the received-attack screens and both main-menu
// presentations (appended to the entry sequence when the container initialises: the revenged
// attack before the others, the received attacks after it), and the emoji menu at a won attack
// level's end.
//
// Needs ITruePvpManager, IPvpManager and IPlayerShieldManager (the PvP installer binds them).
// Optional: IAttackPresentationWorld (no flags are planted without it; attacks are still
// applied), the UI frame, the entry sequence, the asset loader.

#include "engine/di/container.h"

namespace online {

void InstallAttackPresentations(engine::di::Container& container);

}  // namespace online
