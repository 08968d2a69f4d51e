#pragma once
// Before the main menu: when the player climbed or was promoted since the standing was last
// shown, the league popup plays the climb (and settles the promotion) before the home screen.

#include "events/champions_league/i_champions_league_manager.h"
#include "game/rewards/i_sequence_trigger.h"

namespace events {

class ChampionsLeagueSequenceTrigger final : public game::IPreMainMenuSequenceTrigger {
 public:
  explicit ChampionsLeagueSequenceTrigger(IChampionsLeagueManager& manager) : m_Manager(manager) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override { return m_Manager.HasProgressToShow(); }
  engine::Routine TriggerSequence() override {
    engine::Task<void> shown = m_Manager.TryShowProgress();
    co_await shown;
  }

 private:
  IChampionsLeagueManager& m_Manager;
};

}  // namespace events
