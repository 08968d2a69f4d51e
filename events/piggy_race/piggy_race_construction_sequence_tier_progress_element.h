/*
 * Specialises the shared tier progress element for views that update their own position, adding a
 * source for the player's progress and a real-time switch.
 */
#pragma once
// The bar of the construction track: only the player's marker follows the race live.

#include <cstdint>
#include <functional>
#include <vector>

#include "events/piggy_race/piggy_race_data.h"
#include "events/piggy_race/piggy_race_participant_view_auto_update_position.h"
#include "events/piggy_race/piggy_race_tier_progress_element.h"

namespace events {

class PiggyRaceConstructionSequenceTierProgressElement
    : public PiggyRaceTierProgressElement<PiggyRaceParticipantViewAutoUpdatePosition> {
 public:
  // Returns progress by value, so a caller holds a snapshot and must call again for a newer one.
  // Calling it while unassigned throws std::bad_function_call.
  std::function<PiggyRaceParticipantProgress()> m_PlayerProgressSource;

  void Init(std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize, std::int32_t starsPrize,
            const std::vector<const PiggyRaceParticipant*>& participants, TierCompleted onTierCompleted,
            bool shouldUpdateRealTime);
  // Overrides the base element's hook, so the signature must stay in step with the template's for
  // this view type.
  void InitParticipant(PiggyRaceParticipantViewAutoUpdatePosition& view, std::int32_t tierIndex,
                       const PiggyRaceParticipant& participant, float tierWidth) override;

 private:
  bool m_ShouldUpdateRealTime = false;
};

}  // namespace events
