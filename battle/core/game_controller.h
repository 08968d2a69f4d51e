#pragma once
// The battle simulation: every unit and battlefield structure as plain records, stepped
// once per Tick() by the engine bridge. One instance per battle (owned by whoever owns the
// battle, beside its MovementController); it calls engine objects only through the
// interfaces of i_unit_bridge.h, i_structure_bridges.h, i_unit_touch_listener.h and
// i_game_controller_bridge.h.
//
// Results depend on the iteration order of the lookups (insertion order, disturbed only by
// swap-removal), the rotating window of allies, 32-bit float arithmetic and the order of the
// tick's passes; the tick draws no random numbers. Passes iterate by index and read counts
// again, and touches name units by entity id, so a callback that despawns units mid-tick
// leaves the passes safe.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "battle/core/array_fast_lookup.h"
#include "battle/core/i_game_controller_bridge.h"
#include "battle/core/i_geo_trigger_bridge.h"
#include "battle/core/i_structure_bridges.h"
#include "battle/core/i_unit_bridge.h"
#include "battle/core/i_unit_touch_listener.h"
#include "battle/core/movement_controller.h"
#include "battle/core/opti_records.h"
#include "battle/core/prefix_radius_tree.h"
#include "battle/core/record_pool.h"
#include "battle/core/touch_spatial_index.h"
#include "battle/core/trigger_opti.h"

namespace engine {
class Time;
}

namespace battle {

class IUnitCommand;

class GameController {
 public:
  static constexpr int MAX_NUMBER_ALLY_ATTACK_PER_FRAME = 50;
  // From this many enemy units on, the factions' fight pass finds pairs through a grid.
  static constexpr int kFactionGridMinUnits = 48;
  // Room for this many touches is set aside in a new unit's touch memory.
  static constexpr int kTouchMemoryReserve = 8;
  // At most this many touch memories are kept for reuse when the memory is cleared.
  static constexpr std::size_t kSpareMemoriesMax = 4096;

  // time: the engine's clock (scaled game time for boosts, frame time for modifiers).
  GameController(MovementController& movement, const engine::Time& time);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // ---- wiring
  // Stores the engine bridge and initialises the zombifier with it (when one is set).
  void AssignBridge(IGameControllerBridge* bridge);
  void SetZombifier(IZombifier* zombifier) { m_Zombifier = zombifier; }
  void ZombifyByChance(int unitId);
  MovementController& Movement() { return m_Movement; }

  // ---- registration of level elements. Each is given the id its component holds (0 before
  // the first registration) and returns the id to keep: an id still registered in the kind's
  // map comes back unchanged; otherwise a new id is taken.
  int RegisterOpponent(int entityId, int teamId, IOpponentBridge& opponent);
  int RegisterPlayerLine(int entityId, IPlayerLineBridge& playerLine);
  int RegisterUnitTouchListener(int entityId, IUnitTouchListener& listener);
  int RegisterGate(int entityId, IGateBridge& gate);
  int RegisterObstacle(int entityId, IObstacleBridge& obstacle, bool isTarget,
                       std::int32_t healthPoint, bool interactWithAlly, bool interactWithEnemy);
  // Takes three ids: the pushable's, then its ally face's and its enemy face's (written to
  // the two in-out arguments; left as they were when already registered).
  int RegisterPushable(int entityId, int& allyTriggerEntityId, int& enemyTriggerEntityId,
                       IPushableBridge& pushable);
  int RegisterUnitGuide(int entityId, int interactWithUnitTeam, IUnitGuideBridge& unitGuide);

  void UnregisterOpponent(int entityId);
  void UnregisterPlayerLine(int entityId);
  void UnRegisterUnitTouchListener(int entityId);
  void UnregisterGate(int entityId);
  void UnregisterObstacle(int entityId);
  void UnregisterPushable(int entityId);
  void UnregisterUnitGuide(int entityId);

  void UpdateTargetPosition(int entityId, const Vector3& position);
  void SetAttackableDeathProtection(int entityId, bool isDeathProtected);

  // ---- triggers
  TriggerLineOpti& CreateTriggerLine(int entityId, const IGeoLineTrigger& geoLine,
                                     bool isLinkedToAttackable, int linkedPushableEntityId);
  TriggerRectangleOpti& CreateTriggerRectangle(int entityId, const IGeoRectangleTrigger& geoRect,
                                               bool isLinkedToAttackable,
                                               int linkedPushableEntityId);
  TriggerCircleOpti& CreateTriggerCircle(int entityId, const IGeoCircleTrigger& geoCircle,
                                         bool isLinkedToAttackable, int linkedPushableEntityId);
  // By the component's class; std::out_of_range for none or any other class.
  ITriggerOpti& CreateTrigger(int entityId, const IGeoTriggerBridge* triggerBridge,
                              bool isLinkedToAttackable, int linkedPushableEntityId);
  void RemoveTriggers(int entityId);
  void UpdateTrigger(int entityId, bool isActive, const LineColliderData* lineData);
  void UpdateTrigger(int entityId, bool isActive, const RectangleColliderData* rectangleData);
  void UpdateTrigger(int entityId, bool isActive, const CircleColliderData* circleData);

  // ---- units
  // A new unit; returns its id, or 0 (nothing registered, error logged) when the engine
  // bridge is missing, has no statistics for the kind or refuses the type.
  int SpawnUnit(UnitType type, int teamId, const Vector3& position, const Vector3& direction);
  // A copy made by a gate: as hurt as its origin, with its boosts and touch memory.
  int SpawnUnit(const UnitDuplicateParameters& parameters);
  void DespawnUnit(int entityId);
  void DespawnAllUnits(int teamToDespawn);
  void ComputeEntityDeath();
  // Queues the entity for the next death step.
  void QueueDeath(int entityId) { m_DeadEntitiesList.push_back(entityId); }
  // The damage rule of every damaging pass.
  void InflictDamage(AttackableOpti& attackable, std::int32_t damage, DamageSource damageSource,
                     DamageType damageType);
  void ChangeTeam(UnitOpti& unit, AttackableOpti& attackable);

  std::shared_ptr<UnitOpti> GetUnit(int entityId) const;
  std::shared_ptr<AttackableOpti> GetAttackable(int entityId) const;
  const TargetOpti* GetTarget(int entityId) const;
  int GetUnitCount(int teamId) const;
  int MaxNumberOfConcurrentUnits() const { return m_MaxNumberOfConcurrentUnits; }

  // Forgets what every unit touched (a dead unit's memory is kept until then, for the copies
  // a gate still has queued); the memories are kept for reuse.
  void ClearMemoryCollisions();
  // Makes spare touch memories until `count` are spare, so that the units spawned after it
  // take theirs without allocating.
  void ReserveTouchMemories(std::size_t count);
  // Makes room ahead for a crowd of `units` (the unit, attackable and movement lookups, the
  // tick's snapshots and its per-tick lists), so that a crowd growing up to it allocates
  // nothing in the tick. The room stays for the next levels.
  void ReserveForCrowd(int units);
  void Reset();
  void DEBUG_LOG_ERROR_IF_EXIST_GARBAGE_UNITS();

  // ---- the tick
  void Tick();
  static bool CanBeDamaged(const UnitOpti& unit, const UnitOpti& other);
  void UpdateAttackableModifiers();
  void ComputeUnitsUnitsAttacks();
  void ComputeCollisionUnits();
  void ComputeCollisionResults();
  void ComputePushableCollisionResults();
  void ComputeAttackableDamageTakenEvents();
  void ComputePlayerLineCheck();
  void ComputeUpdateTarget();
  void ComputeAllyUnitsTargeting();
  void ComputeUnitScale();
  void WriteUnitScale();
  void AttackStructure(UnitOpti& unit, AttackableOpti& unitAttackable, AttackableOpti& structure);
  void SetUnitDirectionFromGuide(UnitOpti& unit, UnitGuideOpti& unitGuide);

  // The touch detection and the enemy factions' fights may use grids (over the triggers,
  // over the enemy units); they visit candidates in the same order as the plain loops, so
  // results are identical either way. On by default.
  void SetSpatialIndexEnabled(bool enabled) { m_UseSpatialIndex = enabled; }

  // ---- area effects (champions, ultimates, the clear wave)
  void ApplyModifierToUnit(UnitOpti& unit, std::unique_ptr<IUnitModifier> modifier);
  static IUnitModifier* FindPresentModifier(
      const std::vector<std::unique_ptr<IUnitModifier>>& modifiers,
      const IUnitModifier& newModifier);
  void ApplyCommandsToAllUnitsInside(bool allyUnits,
                                     std::span<const std::unique_ptr<IUnitCommand>> commands,
                                     const GeometryCollision::ICollider& bounds);
  std::vector<int> UnitsInside(bool allyUnits, const GeometryCollision::ICollider& bounds) const;
  bool ExistEnemyUnitInside(const RectangleColliderData& bounds) const;
  void ApplyDamageAttackableStructures(std::int32_t damage, DamageSource damageSource,
                                       const GeometryCollision::ICollider& bounds);
  void ApplyDamageToTriggerIfInsideBounds(std::int32_t damage, DamageSource damageSource,
                                          const ITriggerOpti& trigger,
                                          const GeometryCollision::ICollider& bounds);
  static bool IsTriggerInsideBounds(const GeometryCollision::ICollider& bounds,
                                    const ITriggerOpti& trigger);
  bool ExistAttackableStructureInside(const GeometryCollision::ICollider& bounds) const;
  UnitOpti* GetClosestEnemyUnitFromArea(const Vector3& position,
                                        const RectangleColliderData& bounds) const;
  const ITriggerOpti* GetClosestTriggerFromAttackableStructureInside(
      const Vector3& position, const GeometryCollision::ICollider& bounds) const;
  void KillAllEnemyUnitsAround(const Vector3& center, const Vector3& forward, float clearDistance);

  // ---- read access (bridges, tests, tools)
  int LastEntityId() const { return ENTITY_ID; }
  const ArrayFastLookup<UnitOpti>& Units() const { return m_Units; }
  const ArrayFastLookup<UnitOpti>& AllyUnits() const { return m_AllyUnits; }
  const ArrayFastLookup<UnitOpti>& EnemyUnits() const { return m_EnemyUnits; }
  const ArrayFastLookup<AttackableOpti>& AttackablesByAllies() const {
    return m_AttackablesByAllies;
  }
  const ArrayFastLookup<AttackableOpti>& AttackablesByEnemies() const {
    return m_AttackablesByEnemies;
  }
  const ArrayFastLookup<TargetOpti>& Targets() const { return m_Targets; }
  const ArrayFastLookup<ScalerOpti>& Scalers() const { return m_Scalers; }
  const ArrayFastLookup<TriggerLineOpti>& LineTriggers() const { return m_TriggerLines; }
  const ArrayFastLookup<TriggerRectangleOpti>& RectangleTriggers() const {
    return m_TriggerRectangles;
  }
  const ArrayFastLookup<TriggerCircleOpti>& CircleTriggers() const { return m_TriggerCircles; }
  const TriggerLineOpti* GetLineTrigger(int entityId) const;
  const TriggerRectangleOpti* GetRectangleTrigger(int entityId) const;
  const TriggerCircleOpti* GetCircleTrigger(int entityId) const;
  const PlayerLineOpti* GetPlayerLine(int entityId) const;
  const PushableOpti* GetPushable(int entityId) const;
  bool IsOpponentRegistered(int entityId) const { return m_OpponentsPerEntityId.count(entityId); }
  bool IsObstacleRegistered(int entityId) const { return m_ObstaclesPerEntityId.count(entityId); }
  bool IsGateRegistered(int entityId) const { return m_GatesPerEntityId.count(entityId); }
  const ScalerOpti* GetScaler(int entityId) const;
  // The owners of the triggers the unit has touched (null when none).
  const std::vector<int>* GetCollisionMemory(int unitEntityId) const;
  const std::vector<int>& DeathQueue() const { return m_DeadEntitiesList; }
  const std::vector<TriggerCollision>& AttackableTouches() const {
    return m_TriggerCollisionsAttackableBuffer;
  }
  const std::vector<TriggerCollision>& NonAttackableTouches() const {
    return m_TriggerCollisionsNonAttackableBuffer;
  }
  const std::vector<TriggerCollision>& PushableTouches() const {
    return m_TriggerCollisionsPushableBuffer;
  }
  int AllyAttackFirstIndex() const { return m_AllyAttackFirstIndex; }
  // What the last Tick() did, for benchmarks and tools: pairs of units that fought, trigger
  // touches found, and units removed by its death step.
  struct TickCounts {
    int fights = 0;
    int touches = 0;
    int deaths = 0;
  };
  const TickCounts& LastTickCounts() const { return m_LastTickCounts; }

 private:
  template <class TShape>
  struct TriggerRegistry {
    std::unordered_map<int, std::unique_ptr<TriggerOpti<TShape>>> map;
    ArrayFastLookup<TriggerOpti<TShape>> lookup{10};
  };

  int NextEntityId() { return ++ENTITY_ID; }
  void RemoveAttackable(int entityId);
  void RemoveTarget(int entityId);
  void DropUpdatedTarget(int entityId);
  std::vector<int>& MemoryOf(UnitOpti& unit);
  // The entity's touch memory, made (from a spare one when there is one) if it has none.
  std::vector<int>& NewMemory(int entityId);
  // Empties the memory, keeping the entries' room as spares.
  void RecycleMemories();
  void FightAlly(UnitOpti& ally, UnitOpti& enemy);
  void ComputeEnemyFactionsAttacks();
  bool PrepareFactionGrid();
  int FightFactionsNear(int i, UnitOpti& X, std::shared_ptr<UnitOpti>& holdX, float& r,
                        std::uint64_t version, bool& grid);
  void FightFactionsFrom(UnitOpti& X, std::shared_ptr<UnitOpti>& holdX, int from, float r,
                         std::uint64_t version);
  template <class TShape>
  void DetectRound(const ArrayFastLookup<TriggerOpti<TShape>>& triggers, TouchSpatialIndex* index);
  template <class TShape>
  void DetectPair(UnitOpti& unit, Vector2 point, const TriggerOpti<TShape>& trigger);
  void CarryOutAttackableTouch(const TriggerCollision& touch);
  void CarryOutNonAttackableTouch(const TriggerCollision& touch);
  void RemoveUnitFromSide(UnitOpti& unit);
  // The touch, damage-event and target buffers that live for one tick.
  void ClearTickBuffers();

  MovementController& m_Movement;
  const engine::Time& m_Time;
  IZombifier* m_Zombifier = nullptr;

  int ENTITY_ID = 0;
  IGameControllerBridge* m_Bridge = nullptr;
  // The records of units (and their map nodes) come from here and go back when they die.
  RecordPool m_Pool = MakeRecordPool();
  RecordMap<std::shared_ptr<UnitOpti>> m_UnitsPerEntityId =
      MakeRecordMap<std::shared_ptr<UnitOpti>>(m_Pool);
  std::unordered_map<int, std::unique_ptr<ScalerOpti>> m_ScalerPerEntityId;
  std::unordered_map<int, std::unique_ptr<TargetOpti>> m_TargetsPerEntityId;
  std::unordered_map<int, std::unique_ptr<OpponentOpti>> m_OpponentsPerEntityId;
  TriggerRegistry<LineColliderData> m_LineTriggerRegistry;
  TriggerRegistry<RectangleColliderData> m_RectangleTriggerRegistry;
  TriggerRegistry<CircleColliderData> m_CircleTriggerRegistry;
  RecordMap<std::shared_ptr<AttackableOpti>> m_AttackablesPerEntityId =
      MakeRecordMap<std::shared_ptr<AttackableOpti>>(m_Pool);
  std::unordered_map<int, std::unique_ptr<PlayerLineOpti>> m_PlayerLinesPerEntityId;
  std::unordered_map<int, std::unique_ptr<GateOpti>> m_GatesPerEntityId;
  std::unordered_map<int, std::unique_ptr<ObstacleOpti>> m_ObstaclesPerEntityId;
  std::unordered_map<int, std::unique_ptr<PushableOpti>> m_PushablesPerEntityId;
  std::unordered_map<int, std::unique_ptr<UnitGuideOpti>> m_UnitGuidesPerEntityId;
  std::unordered_map<int, IUnitTouchListener*> m_UnitTouchListenersPerEntityId;
  ArrayFastLookup<UnitOpti> m_Units{10};
  ArrayFastLookup<UnitOpti> m_AllyUnits{10};
  ArrayFastLookup<UnitOpti> m_EnemyUnits{10};
  ArrayFastLookup<ScalerOpti> m_Scalers{10};
  ArrayFastLookup<TriggerLineOpti>& m_TriggerLines = m_LineTriggerRegistry.lookup;
  ArrayFastLookup<TriggerRectangleOpti>& m_TriggerRectangles = m_RectangleTriggerRegistry.lookup;
  ArrayFastLookup<TriggerCircleOpti>& m_TriggerCircles = m_CircleTriggerRegistry.lookup;
  ArrayFastLookup<AttackableOpti> m_AttackablesByAllies{10};
  ArrayFastLookup<AttackableOpti> m_AttackablesByEnemies{10};
  ArrayFastLookup<TargetOpti> m_Targets{10};
  ArrayFastLookup<OpponentOpti> m_Opponents{10};
  ArrayFastLookup<PlayerLineOpti> m_PlayerLines{10};
  ArrayFastLookup<GateOpti> m_Gates{10};
  ArrayFastLookup<ObstacleOpti> m_Obstacles{10};
  ArrayFastLookup<PushableOpti> m_Pushables{10};
  ArrayFastLookup<UnitGuideOpti> m_UnitGuides{10};
  std::unordered_map<int, int> m_AliveUnitCountPerTeam;
  std::vector<int> m_DeadEntitiesList;
  std::vector<TriggerCollision> m_TriggerCollisionsAttackableBuffer;
  std::vector<TriggerCollision> m_TriggerCollisionsNonAttackableBuffer;
  std::vector<TriggerCollision> m_TriggerCollisionsPushableBuffer;
  std::vector<AttackableDamageTakenEventData> m_AttackableDamageTakenEventDataBuffer;
  std::vector<int> m_UpdatedTargetsBuffer;
  std::vector<int> m_DisappearedTargetsBuffer;
  RecordMap<std::vector<int>> m_UnitsCollisionMemory = MakeRecordMap<std::vector<int>>(m_Pool);
  // Touch memories of a cleared memory, kept with their room for the next units.
  std::vector<std::vector<int>> m_SpareMemories;
  int m_AllyAttackFirstIndex = 0;
  int m_MaxNumberOfConcurrentUnits = 0;

  // Grows whenever units or attackables are added, removed or change side: a pass that
  // caches a lookup in flat arrays checks it after every callback.
  std::uint64_t m_UnitsVersion = 0;
  // Calls of the damage rule, so that a pass can tell a callback's damage from its own.
  std::uint64_t m_DamageRuleCount = 0;
  bool m_ComputingDeaths = false;
  // While the modifier pass runs, a unit despawned from a modifier's callback hands its
  // modifiers over here instead of destroying them under the running one; freed at its end.
  bool m_UpdatingModifiers = false;
  std::vector<std::unique_ptr<IUnitModifier>> m_RetiredModifiers;
  struct EnemySnapshot {
    std::vector<UnitOpti*> unit;
    std::vector<AttackableOpti*> attackable;
    std::vector<int> team;
    std::vector<Vector3> position;
    std::vector<float> radius;
    // Alive at the pass's start, then kept by the grid's fights (read while the grid holds).
    std::vector<char> alive;
  } m_EnemySnapshot;
  struct TargetSnapshot {
    std::vector<AttackableOpti*> attackable;
    std::vector<UnitOpti*> unit;  // null for what is not a unit
    std::vector<Vector3> position;
    std::vector<float> radius;
    float maxRadius = 0.0f;  // of the units' radii (not a number ignored)
    std::vector<int> near;   // one ally's targets within its reach
  } m_AllyTargetSnapshot;
  bool m_UseSpatialIndex = true;
  // One grid per trigger kind, rebuilt only when triggers changed or units grew larger.
  TouchSpatialIndex m_TouchIndex[3];
  std::uint64_t m_TriggersVersion[3] = {1, 1, 1};
  // The enemy units by position (rebuilt every factions' pass), their running-radius tree
  // and the units one unit met in that pass. With exactly two factions each has a grid of its
  // own (its members' positions in the lookup, ascending), and a unit looks only into the
  // other's: most units near one are of its own faction.
  TouchSpatialIndex m_FactionIndex;
  struct FactionSide {
    int team = 0;
    std::vector<int> members;
    TouchSpatialIndex index;
  };
  FactionSide m_FactionSides[2];
  bool m_FactionSplit = false;
  float m_FactionMargin = 0.0f;
  PrefixRadiusTree m_FactionRadii;
  std::vector<int> m_FactionMet;
  TickCounts m_LastTickCounts;
};

}  // namespace battle
