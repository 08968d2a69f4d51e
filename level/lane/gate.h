#pragma once
// A gate across the lane: a unit that crosses a gate showing "x5" comes out as five units (the
// unit, one copy at once and the rest queued, m_SpawnDelai apart). Copies are made only while a
// chunk is being played or celebrated: crossings during a transit are still queued, but the
// copies that fall due then are dropped and counted as made. The gate's bridge (a component on
// the same object) registers its trigger with the simulation and makes the copies.
//
// Authored fields: "m_StartMultiplier" (5 unless set), "m_SpawnDelai" (seconds, 0.025) and
// "m_DefaultGateType" (0 Regular, 1 Super, 2 PowerUp).

#include <cstdint>
#include <string>
#include <vector>

#include "battle/triggers/i_gate.h"
#include "engine/event.h"
#include "game/progress/game_phase.h"
#include "level/generation/level_design_elements.h"

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
enum class GateVisualType : int { Regular = 0, Super = 1, PowerUp = 2 };

// The crossing sound a multiplier makes.
enum class GateSound { Small, Medium, Big };
GateSound GateSoundFor(std::uint32_t multiplier);

class Gate : public Effector, public battle::IGate {
 public:
  struct UnitSpawnParams {
    battle::UnitDuplicateParameters parameters;
    int counter = 0;
    float cooldown = 0.0f;
  };

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void ResetToDefault();
  void SetMultiplier(std::uint32_t multiplier);
  std::uint32_t CurrentMultiplier() const { return m_CurrentMultiplier; }
  // The label: "x" and the multiplier.
  const std::string& MultiplierText() const { return m_MultiplierText; }
  void SetSuperGate(bool on);
  void SetPowerUpGate(bool on);
  bool IsSpecialGate() const { return m_SuperVisual || m_PowerUpVisual; }
  bool IsSuperGate() const { return m_SuperVisual; }
  bool IsPowerUpGate() const { return m_PowerUpVisual; }

  // The gate stops multiplying while inactive; its trigger follows.
  void SetActive(bool active) { SetIsActive(active); }
  void ActivateInChunk(bool activate) override;

  // battle::IGate
  void OnUnitTouch(const battle::UnitDuplicateParameters& parameters) override;
  void CancelSpawning(int teamId) override;

  const std::vector<UnitSpawnParams>& SpawnQueue() const { return m_SpawnQueue; }
  bool CanSpawn() const { return m_CanSpawn; }
  // The crossing sounds posted, in order (the audio middleware takes them by name).
  engine::Event<void(GateSound)> OnCrossingSound;

 private:
  void ChangeActiveState(bool active) override;
  void MakeCopy(const battle::UnitDuplicateParameters& parameters);

  std::uint32_t m_StartMultiplier = 5;
  float m_SpawnDelai = 0.025f;
  GateVisualType m_DefaultGateType = GateVisualType::Regular;
  // Room made with the gate for this many queued crossings, so that a crowd passing through
  // queues its copies without allocating.
  static constexpr std::size_t kSpawnQueueAhead = 64;
  std::vector<UnitSpawnParams> m_SpawnQueue;
  // Copies made since the gate's chunk started, reported when it is left.
  int m_CopiesMade = 0;
  void ReportCopies();
  battle::IGateLink* m_GateBridge = nullptr;
  bool m_CanSpawn = false;
  // While the queue is walked, a cancel marks entries done instead of erasing them under the
  // walk; the walk compacts the queue once at its end.
  bool m_WalkingQueue = false;
  bool m_SuperVisual = false;
  bool m_PowerUpVisual = false;
  std::uint32_t m_CurrentMultiplier = 5;
  std::string m_MultiplierText = "x5";
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  engine::EventToken m_SubPhaseToken = 0;
};

}  // namespace level
