/*
 * Makes the match in one step, BuildMatch, that both ways through OnEnter share: run directly, or
 * handed to the presentation to run at its own moment.
 */
#include "level/states/matchmaking_state.h"

#include "engine/log/log.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_generator.h"
#include "online/i_match_maker.h"
#include "online/i_matchmaking_presentation.h"

namespace level {

int MatchmakingState::RivalCountFor(const LevelGenerator* generator) {
  if (!generator) return 1;
  // The bonus check comes before the mode, so a bonus level has no rival even when its mode is
  // Multifaction.
  if (generator->IsBonusLevel()) return 0;
  if (generator->LevelGameMode() == game::GameMode::Multifaction) return 2;
  return 1;
}

void MatchmakingState::BuildMatch() {
  if (m_Dispatcher) m_Dispatcher->SetPhase(game::GamePhase::MATCHMAKING);
  if (m_MatchMaker) {
    // A generator that gives no mode is treated like no generator at all: the match is Normal.
    const game::GameMode mode = m_LevelGenerator && m_LevelGenerator->LevelGameMode()
                              ? *m_LevelGenerator->LevelGameMode()
                              : game::GameMode::Normal;
    const game::Match& match = m_MatchMaker->CreateMatch(mode, RivalCountFor(m_LevelGenerator));
    engine::log::Info("Matchmaking: {} rival(s)", match.Rivals.size());
  }
}

void MatchmakingState::OnEnter() {
  if (m_Presentation) {
    const bool bonus = m_LevelGenerator && m_LevelGenerator->IsBonusLevel();
    // Both callbacks capture this state, so it must live as long as the presentation may call
    // them.
    m_Presentation->Present(bonus, [this] { BuildMatch(); }, [this] {
      if (m_OnFinished) m_OnFinished();
    });
    return;
  }
  BuildMatch();
  if (m_OnFinished) m_OnFinished();
}

void MatchmakingState::OnExit() {
  if (m_Presentation) m_Presentation->Hide();
}

}  // namespace level
