#pragma once
// Builds the round a level is played with: its chunks when the level starts, then, after
// matchmaking, the flow-difficulty multiplier, the cannon and its difficulty factor, the mobs
// of the match and the player's champion.

#include <memory>

#include "level/states/i_round_manager.h"

namespace collection {
class IArmoryManager;
}
namespace online {
class IMatchMaker;
}

namespace level {

class ICannonManager;
class IFlowDifficulty;
class ILevelManager;

class RoundManager final : public IRoundManager, public ICHEATRoundManager {
 public:
  RoundManager(ILevelManager* levelManager, collection::IArmoryManager* armory,
               ICannonManager* cannons, battle::IMobsManager* mobs, IFlowDifficulty* flowDifficulty,
               online::IMatchMaker* matchMaker,
               battle::IChampionsManager* champions = nullptr);

  GameplayRoundConfig* CurrentRound() override;
  void CreateRound() override;
  void UpdateRoundAfterMatchmaking() override;
  GameplayRoundConfig* CheatRound() override { return m_CheatRound.get(); }
  void SetCheatRound(std::unique_ptr<GameplayRoundConfig> round) override {
    m_CheatRound = std::move(round);
  }

 private:
  std::unique_ptr<GameplayRoundConfig> m_CheatRound;
  ILevelManager* m_LevelManager;
  collection::IArmoryManager* m_Armory;
  ICannonManager* m_Cannons;
  battle::IMobsManager* m_Mobs;
  IFlowDifficulty* m_FlowDifficulty;
  online::IMatchMaker* m_MatchMaker;
  battle::IChampionsManager* m_Champions;
  std::unique_ptr<GameplayRoundConfig> m_CurrentRound;
};

}  // namespace level
