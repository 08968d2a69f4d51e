#pragma once
// Matchmaking before a level: phase MATCHMAKING, a match made for the level's mode (no rival
// in a bonus level, two in a multi-faction level, one otherwise), then the finish callback.
// With a presentation (the matchmaking screens) the screens say when the match is made and
// when the level goes on; without one it finishes as soon as the match is made.

#include <functional>

#include "foundation/flow/i_state.h"

namespace online {
class IMatchMaker;
class IMatchmakingPresentation;
}  // namespace online

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class LevelGenerator;

class MatchmakingState final : public foundation::IState {
 public:
  MatchmakingState(game::IGameEventsDispatcher* dispatcher, online::IMatchMaker* matchMaker)
      : m_Dispatcher(dispatcher), m_MatchMaker(matchMaker) {}

  void SetGenerator(LevelGenerator* generator) { m_LevelGenerator = generator; }
  void SetTransitions(std::function<void()> onFinished) { m_OnFinished = std::move(onFinished); }
  void SetPresentation(online::IMatchmakingPresentation* presentation) { m_Presentation = presentation; }

  void OnEnter() override;
  void OnExit() override;

  static int RivalCountFor(const LevelGenerator* generator);

 private:
  void BuildMatch();

  game::IGameEventsDispatcher* m_Dispatcher;
  online::IMatchMaker* m_MatchMaker;
  LevelGenerator* m_LevelGenerator = nullptr;
  std::function<void()> m_OnFinished;
  online::IMatchmakingPresentation* m_Presentation = nullptr;
};

}  // namespace level
