#pragma once
// The chunk's parties as the game scene has them: the level input (GameInput), the opponent
// controllers in the scene, and the game-wide crossing event of the player's line. Everything
// is looked up when it is needed, so objects made or destroyed with each level are always the
// current ones; a missing one is skipped (a scene without opponent controllers has nobody to
// fight, and its chunks are won at the first touch). The player's carrier is reached through
// the carrier controls of the current game scene, which the finder gives (null while there is
// no game scene): without them the carrier operations do nothing and only the level input is
// switched.

#include <functional>

#include "battle/defence/i_player_defence.h"
#include "level/states/i_chunk_participants.h"

namespace battle {
class ICrowdControls;
}
namespace engine {
class SceneManager;
}

namespace level {

class GameInput;
class LevelGenerator;
class PlayerCarrierControls;

class SceneChunkParticipants final : public IChunkParticipants {
 public:
  using CarrierControlsFinder = std::function<PlayerCarrierControls*()>;

  SceneChunkParticipants(engine::SceneManager* scenes, battle::PlayerLineEvents* lineEvents,
                         CarrierControlsFinder carrierControls = {});
  ~SceneChunkParticipants() override;
  SceneChunkParticipants(const SceneChunkParticipants&) = delete;
  SceneChunkParticipants& operator=(const SceneChunkParticipants&) = delete;

  void SetPlayerCrowdMode(PlayerCrowdMode mode) override;
  void ClearPlayerUnits() override;
  void SetCarrierCenter(bool center) override;
  void ReInitializeCarrier() override;
  void SetPlayerInput(bool enabled) override;
  void SetFreezeShot(bool freeze) override;
  // The player's crowd and the main opponent's (the enemy team's).
  void SetDeathTheatrics(bool enabled) override;
  void SetUpMobs(const battle::GameplayMobsConfiguration& mobs) override;
  // The scene's engine bridge resolves its unit kinds again by that configuration.
  void SelectUnitSpeedConfiguration(const std::string& name) override;
  // The scene's fever and engine bridge; the scene's ultimate service.
  void SetUpChampions(const battle::GameplayChampionsConfiguration& champions) override;
  battle::IChampionUltimates* Ultimates() override;

  void InitializeOpponents() override;
  void DeInitializeOpponents() override;
  void ActivateOpponents(const OpponentUnitMultipliers& multipliers,
                         std::function<void()> onDefeatedAll,
                         bool lastOpponentShouldStay) override;
  void DisableOpponents() override;
  bool AnyOpponentActive() const override;

 private:
  void DetachInput();
  PlayerCarrierControls* CarrierControls() const;
  // The scene's crowd of that team, or null.
  battle::ICrowdControls* Crowd(int teamId) const;

  engine::SceneManager* m_Scenes;
  battle::PlayerLineEvents* m_LineEvents;
  CarrierControlsFinder m_CarrierControls;
  engine::EventToken m_LineToken = 0;
  GameInput* m_Input = nullptr;
  engine::EventToken m_InputToken = 0;
  bool m_NoOpponentsLogged = false;
};

}  // namespace level
