#pragma once
// The enemy brain: when the opponents of one controller fire, how many units each shot sends,
// which opponent fires them and how many are giants. A shot sends about as many units as the
// human player could have charged during the enemy's previous wait, scaled by the round, the
// player's level, the crowds' ratio and the enemy's fatigue.
//
// Shots and giant volleys run as small routines ticked by the brain's owner each frame
// (UpdateRoutines), so that they go on firing their salvos, a shot speed apart, after the
// brain's own timer moved on. Five slots of each kind keep the latest ones so they can be
// stopped. The weighted pick of opponents is built afresh at each activation.

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "battle/opponents/i_opponent_brain.h"
#include "battle/opponents/i_opponent_controller.h"
#include "battle/opponents/opponent_data.h"
#include "engine/event.h"
#include "foundation/utils/weighted_randomizer.h"

namespace battle {

class AIPlayer;
class Opponent;
class OpponentController;

class NormalOpponentBrain : public IOpponentBrain {
 public:
  static constexpr int kRoutineSlots = 5;

  NormalOpponentBrain() = default;
  ~NormalOpponentBrain() override;
  NormalOpponentBrain(const NormalOpponentBrain&) = delete;
  NormalOpponentBrain& operator=(const NormalOpponentBrain&) = delete;

  void Init(OpponentController& controller, const OpponentData& data,
            const std::vector<Opponent*>& opponents, const OpponentChunk& chunk);
  void Tick();
  // Runs the salvos that are due; called every frame, active or not (forced shots fire while
  // the brain is inactive).
  void UpdateRoutines();
  void OnRoundComplete();
  void Stop();
  void ForceShoot(const UnitWaveData& wave) override;
  void Clear() override;

  // An opponent about to be destroyed is dropped from the shots.
  void Forget(const Opponent& opponent);

  float GetUnitMultiplier() const;
  float GetFatigueMultiplierPercent() const;

  bool IsActive() const { return m_Active; }
  int AssignedUnits(const Opponent& opponent) const;
  int ShootRoutineID() const { return m_ShootRoutineID; }
  float NextShotTime() const { return m_NextShotTime; }
  float LastShotCooldown() const { return m_LastShotCooldown; }
  int CurrentWave() const { return m_CurrentWave; }
  // Shot and giant routines still running.
  int RunningRoutines() const;

 private:
  struct Routine {
    UnitWaveData Wave;
    int Remaining = 0;
    bool Forced = false;
    bool Giants = false;
    bool Stopped = false;
    float WakeTime = 0.0f;
  };
  using RoutinePtr = std::shared_ptr<Routine>;

  float Now() const;
  float RandomRange(float min, float max) const;
  const UnitWaveData* CurrentWaveData() const;
  // S x (U x average) x shoot multiplier, with U handed back when asked.
  float ShotMultiplier(const UnitWaveData& wave, float* unitMultiplier = nullptr) const;
  RoutinePtr StartShot(const UnitWaveData& wave, float multiplier, bool forced);
  // A routine set to `routine`: a kept one that nothing holds any more, or a new one.
  RoutinePtr NewRoutine(const Routine& routine);
  // One walk over the opponents: each fires at most one unit.
  void Salvo(Routine& routine);
  void AdvanceSlot();

  OpponentController* m_Controller = nullptr;
  const OpponentData* m_Data = nullptr;
  std::vector<Opponent*> m_Opponents;
  std::vector<AIPlayer*> m_AIPlayers;
  // Each AI player's destruction drops it from the brain.
  std::vector<std::pair<AIPlayer*, engine::EventToken>> m_AIPlayerTokens;
  void ReleaseAIPlayers();
  foundation::WeightedRandomizer<Opponent*> m_WeightedOpponents;
  float m_StartTime = 0.0f;
  float m_CurrentAverageMultiplier = 1.0f;
  bool m_Active = false;

  float m_NextShotTime = 0.0f;
  float m_NextMoveTime = 0.0f;
  float m_LastShotCooldown = 0.0f;
  std::map<const Opponent*, int> m_UnitsToSpawnPerSpawnpoint;
  int m_CurrentWave = 0;
  UnitWaveDataCollection m_WaveCollection;
  int m_ShootRoutineID = 0;
  std::array<RoutinePtr, kRoutineSlots> m_ShootRoutines{};
  std::array<RoutinePtr, kRoutineSlots> m_ShootGiantsRoutines{};
  std::vector<RoutinePtr> m_Running;
  // Every routine made, reused once no slot and no running list holds it, so that a shot in
  // play allocates nothing; made ahead at Init.
  std::vector<RoutinePtr> m_RoutinePool;
  static constexpr std::size_t kRoutinesAhead = 4 * kRoutineSlots;
};

}  // namespace battle
