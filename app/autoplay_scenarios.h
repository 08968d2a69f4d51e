#pragma once
// The scripted runs' scenarios that the screens cannot carry yet: the server's piggy race (its
// screens are not built), server PvP's presentation of attacks arriving at home and its attack
// back, and the season pass's claims. Unlike the scripted player's own steps (autoplay/), they
// act through the features' managers; the end-to-end runs against the local server need them.
// Each is a step of the scripted flow, asked after the player's own steps.

#include <memory>
#include <vector>

#include "autoplay/step.h"

namespace app {

std::vector<std::unique_ptr<autoplay::Step>> MakeScenarioSteps();

}  // namespace app
