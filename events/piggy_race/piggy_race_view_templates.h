#pragma once
// Builders of the templates (the marker and bar objects), used by the popup and the track.

#include <string>

#include "engine/scene/game_object.h"
#include "events/piggy_race/piggy_race_participant_view_animated.h"
#include "events/piggy_race/piggy_race_participant_view_auto_update_position.h"
#include "events/piggy_race/piggy_race_tier_progress_element.h"

namespace events {

PiggyRaceParticipantViewAnimated* MakeAnimatedMarker(engine::GameObject& parent, bool isPlayer);
PiggyRaceParticipantViewAutoUpdatePosition* MakeLiveMarker(engine::GameObject& parent, bool isPlayer);
// A bar `width` wide under `parent`, with `iconVariants` icons and its markers' root.
template <class TBar>
TBar& MakeTierBar(engine::GameObject& parent, const std::string& name, float width, float height,
                  int iconVariants);

}  // namespace events
