#pragma once
// One enemy crowd of a level (see i_opponent_controller.h): enables the living opponents of its
// team in the current chunk, starts its brain with the round's multipliers, follows their
// damage and deaths and calls the chunk back once all of them are down.
//
// Authored fields: "m_Team" (the crowd's team when no crowd is set, 1 unless set),
// "m_OpponentDataType" (0 EASY, 1 MEDIUM, 2 SIMPLER_ANDROID), and "m_SpawnInterval", kept for
// the chunk's designers and read by nothing in battle.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent_controller.h"
#include "battle/opponents/normal_opponent_brain.h"
#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_data.h"
#include "battle/opponents/opponent_services.h"

namespace battle {

class OpponentController : public IOpponentController {
 public:
  // The team's crowd stands for the controller's team from the moment it is set.
  void SetCrowdController(IOpponentCrowd* crowd) { m_CrowdController = crowd; }
  void SetServices(OpponentServices services) { m_Services = std::move(services); }
  void SetDataCollection(OpponentDataCollection collection) {
    m_DataCollection = std::move(collection);
  }
  void SetOpponentDataType(EOpponentDataType type) { m_OpponentDataType = type; }

  void Load(const nlohmann::json& data) override;
  // Takes from the scene what it finds of the services, the tuning asset
  // ("OpponentDataCollection") and the simulation; a test sets them by hand instead.
  void Inject(engine::di::Container& container) override;
  void Update() override;
  void OnDestroy() override;

  // IOpponentController
  void Initialize(CurrentChunkSource currentChunk) override;
  void DeInitialize() override;
  void ActivateOpponents(const UnitMultipliers& multipliers, std::function<void()> onDefeatedAll,
                         bool lastOpponentShouldStay) override;
  void DisableOpponents() override;
  bool IsActive() const override { return m_Active; }
  int TeamId() const override;

  const OpponentData* Data() const { return m_DataCollection.GetOpponentData(m_OpponentDataType); }
  const OpponentServices& Services() const { return m_Services; }
  IOpponentCrowd* CrowdController() const { return m_CrowdController; }
  NormalOpponentBrain* Brain() const { return m_Brain.get(); }
  const std::vector<Opponent*>& AliveOpponents() const { return m_AliveOpponents; }
  // The human player's charge speed, eased by the tuning's human error.
  float HumanPlayerChargeSpeed() const;

  float FlowDifficultyMultiplier = 1.0f;
  float MobSpawnMultiplier = 1.0f;
  float PlayerCannonFactor = 1.0f;

 private:
  void Enable(Opponent& opponent);
  void DisableOne(Opponent& opponent);
  void ProtectLastOpponent();
  void OnOpponentDamaged(Opponent& opponent);
  void OnOpponentDead(IOpponent& opponent);
  void CheckAllDefeated();
  void OnOpponentGone(Opponent& opponent);

  IOpponentCrowd* m_CrowdController = nullptr;
  OpponentServices m_Services;
  OpponentDataCollection m_DataCollection;
  EOpponentDataType m_OpponentDataType = EOpponentDataType::EASY;
  int m_Team = 1;
  float m_SpawnInterval = 0.0f;
  CurrentChunkSource m_CurrentChunk;
  std::vector<Opponent*> m_AliveOpponents;
  // Damage and death subscriptions of each enabled opponent.
  struct Subscriptions {
    engine::EventToken damage = 0, dead = 0, gone = 0;
  };
  std::map<Opponent*, Subscriptions> m_Subscriptions;
  std::unique_ptr<NormalOpponentBrain> m_Brain;
  std::function<void()> m_OnDefeatedAllCallback;
  bool m_Active = false;
  bool m_LastOpponentShouldStay = false;
};

}  // namespace battle
