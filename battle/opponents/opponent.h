#pragma once
// An enemy base standing at the far end of a chunk, and its bridge to the simulation.
//
// The opponent holds its own life (stored × 100, as the simulation keeps it): units of the
// player damage it through the simulation, which calls the bridge. It dies once its life is
// gone unless it is death-protected, in which case its life may fall below 0 but it stays
// standing. Its brain (through its controller) makes it fire units into its team's crowd.
//
// Authored fields: "m_Team" (1 unless set), "m_Lives" (shown units, 100 unless set),
// "m_SpawnPriority" (0 LOW .. 3 NONE), and "m_UnitCount" and "m_AverageMultiplier", kept for
// the chunk's designers and read by nothing in battle.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "battle/core/battle_math.h"
#include "battle/core/i_structure_bridges.h"
#include "battle/core/unit_types.h"
#include "battle/opponents/i_opponent.h"
#include "engine/event.h"

namespace foundation {
struct GeneralSettings;
}

namespace battle {

class GameController;
class OpponentBridge;

// The crowd an opponent fires into: one unit leaves the base (its entity id, 0 when refused).
class IOpponentCrowd {
 public:
  virtual ~IOpponentCrowd() = default;
  virtual int AddUnit(const Vector3& position, const Vector3& direction, UnitType type) = 0;
  virtual void ClearUnits() = 0;
  // The same, with the crowd's death presentation off (the game is leaving the level).
  virtual void ClearUnitsQuietly() { ClearUnits(); }
  virtual int TeamId() const = 0;
};

class Opponent : public IOpponent {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override { OnGone(*this); }

  // IOpponent
  void Activate() override { m_IsActive = true; }
  void Disable() override { m_IsActive = false; }
  bool IsActive() const override { return m_IsActive; }
  int TeamId() const override { return m_TeamID; }
  void ActivateInChunk(bool active) override;
  std::int32_t CurrentLife() const override { return m_CurrentLife; }
  ESpawnPriority SpawnPriority() const override { return m_SpawnPriority; }
  void SetSpawnPriority(ESpawnPriority priority) override { m_SpawnPriority = priority; }
  void ResetSpawnPriority() override { m_SpawnPriority = m_BaseSpawnPriority; }

  void TakeDamageFromGameController(std::int32_t damage);
  // Death protection on, here and in the simulation.
  void SetDeathProtected();
  bool IsDeathProtected() const { return m_IsDeathProtected; }
  // Alive while life is left, or while death-protected.
  bool IsAlive() const { return m_CurrentLife > 0 || m_IsDeathProtected; }
  // In shown units (the current life is stored × 100).
  std::int32_t GetMaxLife() const { return m_MaxLife; }
  bool CanBeDamaged() const { return m_CanBeDamaged; }
  void SetTeam(int teamId) { m_TeamID = teamId; }
  // Once, while active: the base goes down and OnDead is raised.
  void Die();

  // Fires one unit of each kind into the crowd set by the controller (0: nothing fired).
  void SetCrowd(IOpponentCrowd* crowd) { m_Crowd = crowd; }
  int FireDefaultUnit();
  int FireSpecialUnit();

  // Its life's damage event. The opponent's own handler comes first (it dies when no life is
  // left); every handler of a dispatch hears it, even one that the death removed meanwhile,
  // so that its controller still protects the last base standing after the damage that
  // felled the one before.
  engine::Event<void(Opponent&)> OnDamaged{engine::EventDispatch::Snapshot};
  // After every damage, once the opponent has handled it.
  engine::Event<void(Opponent&)> OnTakenDamage;
  // The life a hit took (stored units, × 100 of the shown life), before the opponent handles
  // it: what the base's resource pickup counts.
  engine::Event<void(std::int32_t)> OnLifeTaken;
  // As its object is destroyed: whoever holds it lets go.
  engine::Event<void(Opponent&)> OnGone;
  OpponentBridge* Bridge() const { return m_Bridge; }

 private:
  int Fire(UnitType type);

  ESpawnPriority m_SpawnPriority = ESpawnPriority::LOW;
  ESpawnPriority m_BaseSpawnPriority = ESpawnPriority::LOW;
  int m_TeamID = 1;
  bool m_IsActive = false;
  // Shown units; the current life is stored × 100.
  std::int32_t m_MaxLife = 100;
  std::int32_t m_CurrentLife = 100 * 100;
  bool m_IsDeathProtected = false;
  bool m_CanBeDamaged = true;
  bool m_Dead = false;
  int m_UnitCount = 0;
  float m_AverageMultiplier = 0.0f;
  float m_ShootMultiplier = 1.0f;
  OpponentBridge* m_Bridge = nullptr;
  IOpponentCrowd* m_Crowd = nullptr;
};

// Registers its opponent with the simulation while its chunk is the current one, its object is
// enabled and the opponent has life, and keeps the simulation's target where the base stands.
// Its trigger is a line or rectangle trigger component on the same object.
class OpponentBridge : public engine::Component, public IOpponentBridge {
 public:
  void Inject(engine::di::Container& container) override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  // The simulation to register with (the scene's one unless set).
  void SetGameController(GameController* controller) { m_GameController = controller; }
  void Init(Opponent& opponent);
  void ActivateInChunk(bool active);
  void SetDeathProtection(bool flag);
  int EntityId() const { return m_EntityId; }
  bool IsRegistered() const { return m_IsRegistered; }

  // IOpponentBridge
  Vector3 Position() const override;
  std::int32_t GetMaxLife() const override;
  std::int32_t CurrentLife() const override;
  bool CanBeDamaged() const override;
  bool IsDeathProtected() const override;
  const IGeoLineTrigger* LineTrigger() const override { return m_LineTrigger; }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return m_RectangleTrigger; }
  void TakeDamageFromGameController(std::int32_t damage) override;
  void Die() override;

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  Opponent* m_Opponent = nullptr;
  IGeoLineTrigger* m_LineTrigger = nullptr;
  IGeoRectangleTrigger* m_RectangleTrigger = nullptr;
  Vector3 m_LastPosition{};
  int m_EntityId = 0;
  bool m_IsRegistered = false;
  // Set while the bridge takes its base out of the simulation itself.
  bool m_IsUnregistering = false;
  bool m_IsChunkActive = true;
};

}  // namespace battle
