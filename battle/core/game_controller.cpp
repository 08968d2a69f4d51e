// Registry and spawning of the simulation: entity ids, the registries of units and level
// elements, triggers, spawning (also as gate copies), despawning, the death queue and the
// damage rule.

#include "battle/core/game_controller.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "battle/core/i_unit_modifier.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace battle {

namespace {

// Subtracts in 64 bits and clamps to the 32-bit range, so extreme damage cannot wrap a life round
// to a positive value: -2147483648 minus 1 stays -2147483648. The result may be negative; life 100
// less 250 is -150.
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
  const std::int64_t r = std::int64_t{a} - b;
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// Gives the raw pointer behind a map's owning pointer, or null for an unknown id. The map keeps
// the ownership, so the result must not be held past the removal of that entry.
template <class TMap>
auto* FindIn(const TMap& map, int id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

GameController::GameController(MovementController& movement, const engine::Time& time)
    : m_Movement(movement), m_Time(time) {}

GameController::~GameController() = default;

// ---------------------------------------------------------------- wiring

void GameController::AssignBridge(IGameControllerBridge* bridge) {
  m_Bridge = bridge;
  // Passing null detaches the engine side but leaves the zombifier with the bridge it had, which
  // is why ZombifyByChance tests m_Bridge as well.
  if (m_Zombifier && bridge) m_Zombifier->Init(*bridge);
}

void GameController::ZombifyByChance(int unitId) {
  // The zombifier works through the bridge it was given; without one that bridge may be gone.
  if (m_Zombifier && m_Bridge) m_Zombifier->ZombifyByChance(unitId);
}

// ---------------------------------------------------------------- registration

int GameController::RegisterOpponent(int entityId, int teamId, IOpponentBridge& opponent) {
  // The id passed in only tells whether this opponent is already registered. A known id comes back
  // unchanged and nothing is added; any other value is replaced by a fresh id. The other Register
  // methods follow the same rule.
  if (m_OpponentsPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  auto record = std::make_unique<OpponentOpti>();
  record->EntityId = id;
  record->Bridge = &opponent;
  record->TeamId = teamId;
  // The lookup stores a raw pointer and the map takes the ownership on the next line. Moving the
  // unique_ptr does not move the record, so the pointer stays valid.
  m_Opponents.Add(record.get());
  m_OpponentsPerEntityId[id] = std::move(record);

  auto target = std::make_unique<TargetOpti>();
  target->EntityId = id;
  target->Position = opponent.Position();
  m_Targets.Add(target.get());
  m_TargetsPerEntityId[id] = std::move(target);

  auto attackable = MakeRecord<AttackableOpti>(m_Pool);
  attackable->EntityId = id;
  attackable->DefaultMaxLife = opponent.GetMaxLife();
  attackable->CurrentLife = opponent.CurrentLife();
  attackable->CanBeDamaged = opponent.CanBeDamaged();
  attackable->IsDeathProtected = opponent.IsDeathProtected();
  attackable->IsLinkedToOpponent = true;
  // The counter moves with each change to the attackable lists, so data derived from them can be
  // recognised as stale. Code that adds another way to change those lists has to bump it too.
  ++m_UnitsVersion;
  m_AttackablesByAllies.Add(attackable.get());
  m_AttackablesPerEntityId[id] = std::move(attackable);

  // At most one trigger is made, and a line wins over a rectangle. It is flagged as linked to an
  // attackable, since the attackable was registered under the same id.
  if (const IGeoLineTrigger* line = opponent.LineTrigger()) {
    CreateTriggerLine(id, *line, true, 0);
  } else if (const IGeoRectangleTrigger* rect = opponent.RectangleTrigger()) {
    CreateTriggerRectangle(id, *rect, true, 0);
  }
  return id;
}

int GameController::RegisterPlayerLine(int entityId, IPlayerLineBridge& playerLine) {
  if (m_PlayerLinesPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  auto record = std::make_unique<PlayerLineOpti>();
  record->EntityId = id;
  record->Bridge = &playerLine;
  m_PlayerLines.Add(record.get());
  m_PlayerLinesPerEntityId[id] = std::move(record);
  // A player line has a trigger but neither a target nor an attackable record, hence the false;
  // the final 0 means that no pushable is linked.
  if (const IGeoRectangleTrigger* rect = playerLine.RectangleTrigger()) {
    CreateTriggerRectangle(id, *rect, false, 0);
  }
  return id;
}

int GameController::RegisterUnitTouchListener(int entityId, IUnitTouchListener& listener) {
  if (m_UnitTouchListenersPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  // The listener is not owned: it has to be unregistered before it is destroyed.
  m_UnitTouchListenersPerEntityId[id] = &listener;
  // CreateTrigger throws for a null or unsupported trigger. Catching it here keeps the listener
  // registered under a valid id that can still be unregistered; it merely has no trigger.
  try {
    CreateTrigger(id, listener.Trigger(), false, 0);
  } catch (const std::out_of_range& e) {
    engine::log::Error("RegisterUnitTouchListener: entity {} has no usable trigger: {}", id,
                       e.what());
  }
  return id;
}

int GameController::RegisterGate(int entityId, IGateBridge& gate) {
  if (m_GatesPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  auto record = std::make_unique<GateOpti>();
  record->EntityId = id;
  record->Bridge = &gate;
  m_Gates.Add(record.get());
  m_GatesPerEntityId[id] = std::move(record);
  if (const IGeoLineTrigger* line = gate.LineTrigger()) {
    CreateTriggerLine(id, *line, false, 0);
  } else if (const IGeoRectangleTrigger* rect = gate.RectangleTrigger()) {
    CreateTriggerRectangle(id, *rect, false, 0);
  }
  return id;
}

int GameController::RegisterObstacle(int entityId, IObstacleBridge& obstacle, bool isTarget,
                                     std::int32_t healthPoint, bool interactWithAlly,
                                     bool interactWithEnemy) {
  // Being a target and having life are independent for an obstacle. With isTarget set and
  // healthPoint 0 it gets a target record but no attackable, and its trigger is not linked to one.
  if (m_ObstaclesPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  auto record = std::make_unique<ObstacleOpti>();
  record->EntityId = id;
  record->Bridge = &obstacle;
  record->CanInteractWithAlly = interactWithAlly;
  record->CanBeDamaged = healthPoint > 0;
  record->CanInteractWithEnemy = interactWithEnemy;
  m_Obstacles.Add(record.get());
  m_ObstaclesPerEntityId[id] = std::move(record);

  if (isTarget) {
    auto target = std::make_unique<TargetOpti>();
    target->EntityId = id;
    target->Position = obstacle.Position();
    m_Targets.Add(target.get());
    m_TargetsPerEntityId[id] = std::move(target);
  }
  const bool hasLife = healthPoint > 0;
  if (hasLife) {
    auto attackable = MakeRecord<AttackableOpti>(m_Pool);
    attackable->EntityId = id;
    attackable->DefaultMaxLife = healthPoint;
    attackable->CurrentLife = healthPoint;
    attackable->CanBeDamaged = true;
    attackable->IsLinkedToObstacle = true;
    // Unlike an opponent's, this attackable goes into the id map only and into neither side's
    // attackable list. A loop over those lists does not meet it; the trigger flagged below carries
    // the link, through the shared entity id.
    m_AttackablesPerEntityId[id] = std::move(attackable);
  }
  if (const IGeoLineTrigger* line = obstacle.LineTrigger()) {
    CreateTriggerLine(id, *line, hasLife, 0);
  } else if (const IGeoRectangleTrigger* rect = obstacle.RectangleTrigger()) {
    CreateTriggerRectangle(id, *rect, hasLife, 0);
  } else if (const IGeoCircleTrigger* circle = obstacle.CircleTrigger()) {
    CreateTriggerCircle(id, *circle, hasLife, 0);
  }
  return id;
}

int GameController::RegisterPushable(int entityId, int& allyTriggerEntityId,
                                     int& enemyTriggerEntityId, IPushableBridge& pushable) {
  // For a pushable that is already registered, the two trigger ids of the caller are left as they
  // were.
  if (m_PushablesPerEntityId.count(entityId)) return entityId;
  const int p = NextEntityId();
  auto record = std::make_unique<PushableOpti>();
  record->EntityId = p;
  record->Bridge = &pushable;
  // A registry holds one trigger per entity id, so two rectangles under the pushable's own id
  // would replace each other. Each side therefore gets an id of its own: a pushable 7 might have
  // triggers 8 and 9, both carrying 7 as their linked pushable.
  allyTriggerEntityId = NextEntityId();
  enemyTriggerEntityId = NextEntityId();
  record->AllyTriggerEntityId = allyTriggerEntityId;
  record->EnemyTriggerEntityId = enemyTriggerEntityId;
  m_Pushables.Add(record.get());
  m_PushablesPerEntityId[p] = std::move(record);
  if (const IGeoRectangleTrigger* ally = pushable.AllyTrigger()) {
    CreateTriggerRectangle(allyTriggerEntityId, *ally, false, p);
  }
  if (const IGeoRectangleTrigger* enemy = pushable.EnemyTrigger()) {
    CreateTriggerRectangle(enemyTriggerEntityId, *enemy, false, p);
  }
  return p;
}

// The team argument is ignored. Which units the guide acts on comes from the interaction flags of
// its rectangle trigger, which CreateIn copies.
int GameController::RegisterUnitGuide(int entityId, int /*interactWithUnitTeam*/,
                                      IUnitGuideBridge& unitGuide) {
  if (m_UnitGuidesPerEntityId.count(entityId)) return entityId;
  const int id = NextEntityId();
  auto record = std::make_unique<UnitGuideOpti>();
  record->EntityId = id;
  record->Bridge = &unitGuide;
  m_UnitGuides.Add(record.get());
  m_UnitGuidesPerEntityId[id] = std::move(record);
  if (const IGeoRectangleTrigger* rect = unitGuide.RectangleTrigger()) {
    CreateTriggerRectangle(id, *rect, false, 0);
  }
  return id;
}

// Takes a pending position update for the entity out of the buffer before reporting it as
// disappeared. The report is made whether or not the entity had a target record, so an obstacle
// registered without isTarget is reported as well.
void GameController::DropUpdatedTarget(int entityId) {
  auto it = std::find(m_UpdatedTargetsBuffer.begin(), m_UpdatedTargetsBuffer.end(), entityId);
  if (it != m_UpdatedTargetsBuffer.end()) m_UpdatedTargetsBuffer.erase(it);
  m_DisappearedTargetsBuffer.push_back(entityId);
}

void GameController::RemoveTarget(int entityId) {
  auto it = m_TargetsPerEntityId.find(entityId);
  if (it == m_TargetsPerEntityId.end()) return;
  // The lookup has to let go first: erasing the map entry destroys the record, and the pointer
  // needed to find it in the lookup goes with it. Every removal here keeps this order.
  m_Targets.Remove(it->second.get());
  m_TargetsPerEntityId.erase(it);
}

void GameController::RemoveAttackable(int entityId) {
  auto it = m_AttackablesPerEntityId.find(entityId);
  if (it == m_AttackablesPerEntityId.end()) return;
  ++m_UnitsVersion;
  // Removing from a list that lacks the element does nothing, so both are tried and the caller
  // need not know the side. This also holds for a unit that changed team.
  m_AttackablesByAllies.Remove(it->second.get());
  m_AttackablesByEnemies.Remove(it->second.get());
  m_AttackablesPerEntityId.erase(it);
}

void GameController::UnregisterOpponent(int entityId) {
  auto it = m_OpponentsPerEntityId.find(entityId);
  if (it == m_OpponentsPerEntityId.end()) return;
  // Copied out now because the record that holds it is destroyed before Die is called.
  IOpponentBridge* bridge = it->second->Bridge;
  DropUpdatedTarget(entityId);
  RemoveTarget(entityId);
  // The records go before the base is told, so a base that unregisters itself from its
  // death finds nothing left to remove.
  m_Opponents.Remove(it->second.get());
  m_OpponentsPerEntityId.erase(it);
  RemoveTriggers(entityId);
  RemoveAttackable(entityId);
  if (bridge) bridge->Die();
}

void GameController::UnregisterPlayerLine(int entityId) {
  auto it = m_PlayerLinesPerEntityId.find(entityId);
  if (it == m_PlayerLinesPerEntityId.end()) return;
  m_PlayerLines.Remove(it->second.get());
  m_PlayerLinesPerEntityId.erase(it);
  RemoveTriggers(entityId);
}

void GameController::UnRegisterUnitTouchListener(int entityId) {
  // The erase count doubles as the check for an unknown id, so unregistering twice is harmless.
  if (!m_UnitTouchListenersPerEntityId.erase(entityId)) return;
  RemoveTriggers(entityId);
}

void GameController::UnregisterGate(int entityId) {
  auto it = m_GatesPerEntityId.find(entityId);
  if (it == m_GatesPerEntityId.end()) return;
  m_Gates.Remove(it->second.get());
  m_GatesPerEntityId.erase(it);
  RemoveTriggers(entityId);
}

void GameController::UnregisterObstacle(int entityId) {
  auto it = m_ObstaclesPerEntityId.find(entityId);
  if (it == m_ObstaclesPerEntityId.end()) return;
  m_Obstacles.Remove(it->second.get());
  m_ObstaclesPerEntityId.erase(it);
  // An obstacle may lack a target, an attackable or a trigger; each of these helpers ignores what
  // it does not find. The obstacle's bridge gets no call from here, in contrast to an opponent's.
  DropUpdatedTarget(entityId);
  RemoveTarget(entityId);
  RemoveTriggers(entityId);
  RemoveAttackable(entityId);
}

void GameController::UnregisterPushable(int entityId) {
  auto it = m_PushablesPerEntityId.find(entityId);
  if (it == m_PushablesPerEntityId.end()) return;
  // The triggers are filed under these two ids and not under the pushable's own, so the ids must
  // be read before the record is erased.
  const int ally = it->second->AllyTriggerEntityId;
  const int enemy = it->second->EnemyTriggerEntityId;
  m_Pushables.Remove(it->second.get());
  m_PushablesPerEntityId.erase(it);
  RemoveTriggers(ally);
  RemoveTriggers(enemy);
}

void GameController::UnregisterUnitGuide(int entityId) {
  auto it = m_UnitGuidesPerEntityId.find(entityId);
  if (it == m_UnitGuidesPerEntityId.end()) return;
  m_UnitGuides.Remove(it->second.get());
  m_UnitGuidesPerEntityId.erase(it);
  RemoveTriggers(entityId);
}

// The record changes at once, and the id is queued so that the change can be reported later. Ids
// without a target record are ignored and leave nothing in the queue.
void GameController::UpdateTargetPosition(int entityId, const Vector3& position) {
  auto it = m_TargetsPerEntityId.find(entityId);
  if (it == m_TargetsPerEntityId.end()) return;
  it->second->Position = position;
  m_UpdatedTargetsBuffer.push_back(entityId);
}

// Only sets the flag. Lifting the protection from something whose life is already at or below 0
// queues no death here; the next InflictDamage does.
void GameController::SetAttackableDeathProtection(int entityId, bool isDeathProtected) {
  if (AttackableOpti* a = FindIn(m_AttackablesPerEntityId, entityId)) {
    a->IsDeathProtected = isDeathProtected;
  }
}

// ---------------------------------------------------------------- triggers

namespace {

// Builds a trigger from a geometry source and files it under the entity, replacing the one that
// entity had in this registry. The shape and the interaction flags are copied, so later changes to
// the source arrive only through UpdateTrigger, which carries the shape and the active state but
// not the flags. The returned reference lasts until the trigger is replaced or removed.
template <class TShape, class TRegistry, class TGeo>
TriggerOpti<TShape>& CreateIn(TRegistry& registry, std::uint64_t& version, int entityId,
                              const TGeo& geo, bool isLinkedToAttackable,
                              int linkedPushableEntityId) {
  ++version;
  auto trigger = std::make_unique<TriggerOpti<TShape>>(entityId);
  trigger->Shape.Copy(geo.Data());
  trigger->Active = true;
  trigger->InteractWithAlly = geo.CanInteractWithAlly();
  trigger->InteractWithEnemy = geo.CanInteractWithEnemy();
  trigger->LinkedToAttackable = isLinkedToAttackable;
  // A linked id of 0 stands for no pushable.
  trigger->LinkedToPushable = linkedPushableEntityId > 0;
  trigger->PushableEntityId = linkedPushableEntityId;
  auto& slot = registry.map[entityId];
  // The old trigger must leave the lookup before the assignment below destroys it, or the lookup
  // would keep a dangling pointer.
  if (slot) registry.lookup.Remove(slot.get());
  slot = std::move(trigger);
  registry.lookup.Add(slot.get());
  return *slot;
}

template <class TRegistry>
void RemoveFrom(TRegistry& registry, std::uint64_t& version, int entityId) {
  auto it = registry.map.find(entityId);
  if (it == registry.map.end()) return;
  // Counted only when something is really removed, so RemoveTriggers on an entity without triggers
  // does not make derived data stale.
  ++version;
  registry.lookup.Remove(it->second.get());
  registry.map.erase(it);
}

template <class TRegistry, class TShape>
void UpdateIn(TRegistry& registry, std::uint64_t& version, int entityId, bool isActive,
              const TShape* data) {
  // Without shape data the whole call is dropped, including the active flag. An unknown entity is
  // ignored too: an update never creates a trigger.
  if (!data) return;
  auto it = registry.map.find(entityId);
  if (it == registry.map.end()) return;
  ++version;
  it->second->Active = isActive;
  it->second->Shape.Copy(*data);
}

}  // namespace

TriggerLineOpti& GameController::CreateTriggerLine(int entityId, const IGeoLineTrigger& geoLine,
                                                   bool isLinkedToAttackable,
                                                   int linkedPushableEntityId) {
  // The version index belongs to the shape: 0 for lines, 1 for rectangles, 2 for circles.
  // Creating, updating and removing must agree on it, or a change would be counted against another
  // shape.
  return CreateIn<LineColliderData>(m_LineTriggerRegistry, m_TriggersVersion[0], entityId, geoLine,
                                    isLinkedToAttackable, linkedPushableEntityId);
}

TriggerRectangleOpti& GameController::CreateTriggerRectangle(int entityId,
                                                             const IGeoRectangleTrigger& geoRect,
                                                             bool isLinkedToAttackable,
                                                             int linkedPushableEntityId) {
  return CreateIn<RectangleColliderData>(m_RectangleTriggerRegistry, m_TriggersVersion[1], entityId,
                                         geoRect, isLinkedToAttackable, linkedPushableEntityId);
}

TriggerCircleOpti& GameController::CreateTriggerCircle(int entityId,
                                                       const IGeoCircleTrigger& geoCircle,
                                                       bool isLinkedToAttackable,
                                                       int linkedPushableEntityId) {
  return CreateIn<CircleColliderData>(m_CircleTriggerRegistry, m_TriggersVersion[2], entityId,
                                      geoCircle, isLinkedToAttackable, linkedPushableEntityId);
}

// Finds the shape by trying the three trigger interfaces in turn. A null bridge fails every cast
// and so ends in the exception, like an unsupported type.
ITriggerOpti& GameController::CreateTrigger(int entityId, const IGeoTriggerBridge* triggerBridge,
                                            bool isLinkedToAttackable, int linkedPushableEntityId) {
  if (auto* line = dynamic_cast<const IGeoLineTrigger*>(triggerBridge)) {
    return CreateTriggerLine(entityId, *line, isLinkedToAttackable, linkedPushableEntityId);
  }
  if (auto* rect = dynamic_cast<const IGeoRectangleTrigger*>(triggerBridge)) {
    return CreateTriggerRectangle(entityId, *rect, isLinkedToAttackable, linkedPushableEntityId);
  }
  if (auto* circle = dynamic_cast<const IGeoCircleTrigger*>(triggerBridge)) {
    return CreateTriggerCircle(entityId, *circle, isLinkedToAttackable, linkedPushableEntityId);
  }
  throw std::out_of_range("Unsupported trigger component (Parameter 'triggerBridge')");
}

// The entity's shape is not recorded anywhere, so all three registries are asked; those without an
// entry do nothing.
void GameController::RemoveTriggers(int entityId) {
  RemoveFrom(m_LineTriggerRegistry, m_TriggersVersion[0], entityId);
  RemoveFrom(m_RectangleTriggerRegistry, m_TriggersVersion[1], entityId);
  RemoveFrom(m_CircleTriggerRegistry, m_TriggersVersion[2], entityId);
}

void GameController::UpdateTrigger(int entityId, bool isActive, const LineColliderData* lineData) {
  UpdateIn(m_LineTriggerRegistry, m_TriggersVersion[0], entityId, isActive, lineData);
}

void GameController::UpdateTrigger(int entityId, bool isActive,
                                   const RectangleColliderData* rectangleData) {
  UpdateIn(m_RectangleTriggerRegistry, m_TriggersVersion[1], entityId, isActive, rectangleData);
}

void GameController::UpdateTrigger(int entityId, bool isActive,
                                   const CircleColliderData* circleData) {
  UpdateIn(m_CircleTriggerRegistry, m_TriggersVersion[2], entityId, isActive, circleData);
}

const TriggerLineOpti* GameController::GetLineTrigger(int entityId) const {
  return FindIn(m_LineTriggerRegistry.map, entityId);
}
const TriggerRectangleOpti* GameController::GetRectangleTrigger(int entityId) const {
  return FindIn(m_RectangleTriggerRegistry.map, entityId);
}
const TriggerCircleOpti* GameController::GetCircleTrigger(int entityId) const {
  return FindIn(m_CircleTriggerRegistry.map, entityId);
}
const PlayerLineOpti* GameController::GetPlayerLine(int entityId) const {
  return FindIn(m_PlayerLinesPerEntityId, entityId);
}
const PushableOpti* GameController::GetPushable(int entityId) const {
  return FindIn(m_PushablesPerEntityId, entityId);
}
const ScalerOpti* GameController::GetScaler(int entityId) const {
  return FindIn(m_ScalerPerEntityId, entityId);
}
const TargetOpti* GameController::GetTarget(int entityId) const {
  return FindIn(m_TargetsPerEntityId, entityId);
}
// An empty memory reads the same as none. A unit gets its memory at spawning, so this is null
// until something has been recorded in it.
const std::vector<int>* GameController::GetCollisionMemory(int unitEntityId) const {
  auto it = m_UnitsCollisionMemory.find(unitEntityId);
  return it == m_UnitsCollisionMemory.end() || it->second.empty() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- units

int GameController::SpawnUnit(UnitType type, int teamId, const Vector3& position,
                              const Vector3& direction) {
  if (!m_Bridge) {
    engine::log::Error("GameController: cannot spawn a unit without an engine bridge");
    return 0;
  }
  const UnitData* data = m_Bridge->GetUnitData(teamId, type);
  if (!data) {
    engine::log::Error("GameController: no unit data for team {} and type {}", teamId,
                       static_cast<int>(type));
    return 0;
  }
  // The unit data and the body are obtained before an id is drawn or a record made, so each
  // failure above and below can return 0 with nothing to undo.
  BridgeHandle<IUnitBridge> bridge = m_Bridge->SpawnUnit(type);
  IUnitBridge* body = bridge.Get();
  if (!body) {
    engine::log::Error("GameController: the engine bridge gave no body for unit type {}",
                       static_cast<int>(type));
    return 0;
  }

  const int id = NextEntityId();
  auto unit = MakeRecord<UnitOpti>(m_Pool);
  unit->EntityId = id;
  // The record is shared: the map, the engine body and holders of GetUnit's result can each keep
  // it alive. The lookups hold plain pointers and depend on DespawnUnit to clear them.
  m_UnitsPerEntityId[id] = unit;
  m_Units.Add(unit.get());
  m_MaxNumberOfConcurrentUnits = std::max(m_MaxNumberOfConcurrentUnits, m_Units.Count());
  if (IsAllyTeam(teamId)) {
    m_AllyUnits.Add(unit.get());
  } else {
    m_EnemyUnits.Add(unit.get());
  }
  // A team seen for the first time starts from 0, since the map's index operator creates the
  // entry.
  ++m_AliveUnitCountPerTeam[teamId];

  unit->Bridge = bridge;
  unit->Type = type;
  unit->TeamId = teamId;
  unit->IsSpawned = true;
  ++m_UnitsVersion;
  // Also placed in the record: a unit spawned inside a tick is then seen where it stands
  // (the engine position overwrites it before the next tick anyway).
  unit->Position = position;

  if (data->UseScaler()) {
    auto scaler = std::make_unique<ScalerOpti>();
    scaler->EntityId = id;
    // Both the current and the default scale start at the initial scale.
    scaler->Scale = scaler->DefaultScale = data->InitialScale();
    scaler->ScalerMinScale = data->ScalerMinScale();
    scaler->Unit = unit.get();
    m_Scalers.Add(scaler.get());
    m_ScalerPerEntityId[id] = std::move(scaler);
  }

  unit->DetectionRadius = data->DetectionRadius();
  // Kept squared so that it can be compared with a squared distance without taking a root: a
  // radius of 3 is stored as 9.
  unit->DetectionRadiusSqr = data->DetectionRadius() * data->DetectionRadius();
  // World size, with the initial scale multiplied in: a collider scale of 0.5 at scale 2 gives 1.
  // The attack radius below is built in the same way.
  unit->TriggerCollisionRadius = data->ColliderScale() * data->InitialScale();
  unit->AttackRadiusMultiplier = data->AttackRadiusMultiplier();
  unit->AttackRadius = data->AttackRadiusMultiplier() * data->InitialScale();
  unit->DamageToUnits = data->DamageToUnits();
  unit->DamageToStructures = data->DamageToStructures();
  unit->PushPower = data->PushPower();

  auto attackable = MakeRecord<AttackableOpti>(m_Pool);
  attackable->EntityId = id;
  attackable->DefaultMaxLife = attackable->CurrentLife = data->DefaultMaxLife();
  attackable->CanBeDamaged = true;
  attackable->IsDeathProtected = false;
  attackable->IsLinkedToUnit = true;
  // A plain pointer back to the unit. The unit holds its attackable by shared pointer, so a shared
  // pointer here would form a cycle and neither record would be freed.
  attackable->LinkedUnit = unit.get();
  m_AttackablesPerEntityId[id] = attackable;
  // The lists are named after the attacker: an ally unit is something enemies attack, and the
  // other way round.
  if (IsAllyTeam(teamId)) {
    m_AttackablesByEnemies.Add(attackable.get());
  } else {
    m_AttackablesByAllies.Add(attackable.get());
  }
  unit->Attackable = attackable;

  std::shared_ptr<MovementOpti> movement = m_Movement.AddMovementComponent(id);
  movement->TargetEntityId = -1;
  movement->BaseSpeed = data->Speed();
  movement->TargetPosition = Vector3::Zero();
  // Only ally units look for targets. The direction argument likewise counts for allies alone;
  // other teams take the bridge's common enemy direction.
  movement->ShouldTarget = IsAllyTeam(teamId);
  movement->DefaultDirection = IsAllyTeam(teamId) ? direction : m_Bridge->EnemyUnitDirection();
  movement->ShootBoostDuration = data->BoostDuration();
  movement->ShootBoostSpeed = data->BoostSpeed();
  movement->Position = position;
  unit->Movement = movement;

  // Every type except the champion may be multiplied.
  unit->Multiplicable = type != UnitType::CHAMPION;
  // The touch memory is made with the unit, so that the tick does not allocate at its
  // first touches.
  unit->CollisionMemory = &NewMemory(id);

  body->SetWorldPosition(position);
  body->SetLayer(data->LayerMask());
  // The body receives the collider scale without the initial scale, which is handed over
  // separately by SetScale; the simulation's own radius above already contains both.
  body->SetColliderRadius(data->ColliderScale());
  body->SetComponents(unit, movement, attackable, *data);
  // SetComponents runs engine code that may destroy the body, so the handle is read again instead
  // of trusting the earlier pointer.
  if (IUnitBridge* still = unit->Bridge.Get()) still->SetScale(data->InitialScale());
  return id;
}

// Makes a gate copy as an ordinary spawn and then overwrites what the copy inherits: life, default
// direction, boosts and touch memory. Everything else comes from the unit data of its type and
// team.
int GameController::SpawnUnit(const UnitDuplicateParameters& parameters) {
  const int id = SpawnUnit(parameters.UnitType, parameters.UnitTeam, parameters.Position,
                           parameters.Direction);
  if (id == 0) return 0;
  auto it = m_UnitsPerEntityId.find(id);
  if (it == m_UnitsPerEntityId.end()) return id;  // despawned by a callback already
  UnitOpti& unit = *it->second;
  if (IUnitBridge* body = unit.Bridge.Get()) body->OnMultiplied();
  // The spawn set both lives from the unit data. If that says 100 and the parameters carry 60 with
  // 25 left, the copy continues at 25 of 60.
  unit.Attackable->DefaultMaxLife = parameters.MaxLife;
  unit.Attackable->CurrentLife = parameters.CurrentLife;
  // Replaces the direction chosen at spawning for every team, so an enemy copy does not keep the
  // bridge's common one.
  unit.Movement->DefaultDirection = parameters.DefaultDirection;
  unit.Movement->Boosts.clear();
  if (parameters.Boosts) {
    unit.Movement->Boosts.assign(parameters.Boosts->begin(), parameters.Boosts->end());
  }
  // The copy remembers what its origin touched (in the room its own memory already has).
  std::vector<int>& own = MemoryOf(unit);
  // Despawning a unit leaves its entry in this map, so a copy made after its origin died still
  // finds the memory. It is gone only once the memories have been recycled.
  auto memory = m_UnitsCollisionMemory.find(parameters.OriginEntity);
  if (memory != m_UnitsCollisionMemory.end()) {
    own.assign(memory->second.begin(), memory->second.end());
  } else {
    own.clear();
  }
  return id;
}

// Tries both sides without looking at TeamId; the list that lacks the unit is unaffected.
void GameController::RemoveUnitFromSide(UnitOpti& unit) {
  m_AllyUnits.Remove(&unit);
  m_EnemyUnits.Remove(&unit);
}

void GameController::DespawnUnit(int entityId) {
  auto it = m_UnitsPerEntityId.find(entityId);
  if (it == m_UnitsPerEntityId.end()) {
    engine::log::Warning("trying to despawn  and unregisterd unit {}", entityId);
    return;
  }
  // This copy keeps the record alive after the map entry is erased; everything below still works
  // on it.
  std::shared_ptr<UnitOpti> unit = it->second;
  ++m_UnitsVersion;
  --m_AliveUnitCountPerTeam[unit->TeamId];
  m_Units.Remove(unit.get());
  RemoveUnitFromSide(*unit);
  m_UnitsPerEntityId.erase(it);
  auto scaler = m_ScalerPerEntityId.find(entityId);
  if (scaler != m_ScalerPerEntityId.end()) {
    m_Scalers.Remove(scaler->second.get());
    m_ScalerPerEntityId.erase(scaler);
  }
  RemoveAttackable(entityId);
  m_Movement.RemoveMovementComponent(entityId);
  // Others may still hold the shared record, and this flag tells them that the unit is no longer
  // in play.
  unit->IsSpawned = false;
  unit->CollisionMemory = nullptr;
  // The body is told after every registry has let the unit go. A callback from Die that looks the
  // id up finds nothing, and one that despawns it again gets no further than the warning.
  if (IUnitBridge* body = unit->Bridge.Get()) {
    body->Die();
  } else {
    engine::log::Warning("The unit {} does not have bridge to kill", entityId);
  }
  // A modifier can cause its own unit's death while it is being updated. Moving the modifiers to
  // the retired list keeps them from being destroyed in the middle of their own call; outside an
  // update they are freed by the clear below.
  if (m_UpdatingModifiers) {
    for (auto& modifier : unit->Modifiers) m_RetiredModifiers.push_back(std::move(modifier));
  }
  unit->Modifiers.clear();
}

// Queues the team's units instead of despawning them in the loop, because each removal moves the
// last unit into the hole and the loop would skip it. When this is called from a death callback,
// the units are still registered on return and the outer ComputeEntityDeath takes them.
void GameController::DespawnAllUnits(int teamToDespawn) {
  for (int i = 0; i < m_Units.Count(); ++i) {
    if (m_Units[i]->TeamId == teamToDespawn) m_DeadEntitiesList.push_back(m_Units[i]->EntityId);
  }
  // Gates are told before the queue is worked off, so the cancellation comes ahead of any callback
  // that these deaths set off.
  for (int i = 0; i < m_Gates.Count(); ++i) {
    if (IGateBridge* gate = m_Gates[i]->Bridge) gate->CancelSpawning(teamToDespawn);
  }
  ComputeEntityDeath();
}

void GameController::ComputeEntityDeath() {
  // A death can call back into code that queues and computes deaths again: the running
  // loop picks those entries up, since it reads the queue's length at every step.
  if (m_ComputingDeaths) return;
  m_ComputingDeaths = true;
  for (std::size_t i = 0; i < m_DeadEntitiesList.size(); ++i) {
    // Copied, since a callback during the removal may append to the queue and move its storage.
    const int id = m_DeadEntitiesList[i];
    // The same id can be queued more than once: with life 10, two hits of 10 queue it at 0 and
    // again at -10. The first entry removes the entity and the second matches none of the maps, so
    // it passes without a warning.
    if (m_UnitsPerEntityId.count(id)) {
      DespawnUnit(id);
    } else if (m_ObstaclesPerEntityId.count(id)) {
      UnregisterObstacle(id);
    } else if (m_OpponentsPerEntityId.count(id)) {
      UnregisterOpponent(id);
    }
  }
  m_DeadEntitiesList.clear();
  m_ComputingDeaths = false;
}

// Applies one hit. Death is only queued, never carried out here, so the attackable and the lists a
// caller may be looping over stay intact until ComputeEntityDeath.
void GameController::InflictDamage(AttackableOpti& attackable, std::int32_t damage,
                                   DamageSource damageSource, DamageType damageType) {
  ++m_DamageRuleCount;
  // Something with a maximum life of 0 or less loses no life and cannot die from a hit, but the
  // hit is still reported below.
  if (attackable.DefaultMaxLife > 0) {
    attackable.CurrentLife = SaturatingSub(attackable.CurrentLife, damage);
    if (attackable.CurrentLife <= 0 && !attackable.IsDeathProtected) {
      // A protected attackable can fall below 0 and stay registered.
      m_DeadEntitiesList.push_back(attackable.EntityId);
    }
  }
  if (attackable.IsLinkedToUnit) {
    UnitOpti* unit = attackable.LinkedUnit;
    if (unit && unit->Movement) unit->Movement->IsBeingAttacked = true;
    IUnitBridge* body = unit ? unit->Bridge.Get() : nullptr;
    if (!body) {
      engine::log::Error("Attacking a unit that is already destroyed... What");
    } else {
      // The body is given the damage of the hit, not the life lost: a hit of 20 on a unit with 5
      // left reports 20.
      body->OnAttacked(damage, damageSource, damageType);
    }
  } else {
    // Opponents and obstacles get no direct call; their hits are buffered as events.
    m_AttackableDamageTakenEventDataBuffer.push_back({attackable.EntityId, damage});
  }
}

// Moves a unit from the ally team to team 1; units of other teams are left alone. The side lists,
// both attackable lists and the counts must change together with TeamId, because DespawnUnit later
// lowers the count of whatever team the record names. The movement settings are not touched here.
void GameController::ChangeTeam(UnitOpti& unit, AttackableOpti& attackable) {
  if (unit.TeamId != kAllyTeam) return;
  ++m_UnitsVersion;
  m_AllyUnits.Remove(&unit);
  --m_AliveUnitCountPerTeam[kAllyTeam];
  m_AttackablesByEnemies.Remove(&attackable);
  unit.TeamId = 1;
  m_EnemyUnits.Add(&unit);
  m_AttackablesByAllies.Add(&attackable);
  ++m_AliveUnitCountPerTeam[1];
}

// The result shares ownership, so it stays usable after the unit is despawned; IsSpawned then
// reads false.
std::shared_ptr<UnitOpti> GameController::GetUnit(int entityId) const {
  auto it = m_UnitsPerEntityId.find(entityId);
  return it == m_UnitsPerEntityId.end() ? nullptr : it->second;
}

std::shared_ptr<AttackableOpti> GameController::GetAttackable(int entityId) const {
  auto it = m_AttackablesPerEntityId.find(entityId);
  return it == m_AttackablesPerEntityId.end() ? nullptr : it->second;
}

int GameController::GetUnitCount(int teamId) const {
  auto it = m_AliveUnitCountPerTeam.find(teamId);
  return it == m_AliveUnitCountPerTeam.end() ? 0 : it->second;
}

void GameController::ClearMemoryCollisions() {
  m_MaxNumberOfConcurrentUnits = 0;
  // The units point straight into the map's vectors, so the pointers are cleared before those
  // vectors are moved out and destroyed.
  for (auto& [id, unit] : m_UnitsPerEntityId) unit->CollisionMemory = nullptr;
  RecycleMemories();
}

// Returns the entity's existing memory unchanged, or a new empty one. A new one takes a recycled
// vector, whose room is already allocated, before it reserves any itself.
std::vector<int>& GameController::NewMemory(int entityId) {
  auto [it, added] = m_UnitsCollisionMemory.try_emplace(entityId);
  if (added) {
    if (!m_SpareMemories.empty()) {
      it->second = std::move(m_SpareMemories.back());
      m_SpareMemories.pop_back();
    } else {
      it->second.reserve(kTouchMemoryReserve);
    }
  }
  return it->second;
}

void GameController::ReserveTouchMemories(std::size_t count) {
  // The request is a total, not an addition, and is capped: with 100 spares in stock, asking for
  // 60 adds nothing.
  count = std::min(count, kSpareMemoriesMax);
  while (m_SpareMemories.size() < count) {
    m_SpareMemories.emplace_back().reserve(kTouchMemoryReserve);
  }
}

void GameController::ReserveForCrowd(int units) {
  // A negative count must not get past this line, as the conversion to size_t below would turn it
  // into an enormous size.
  if (units <= 0) return;
  // Each side gets room for the whole crowd, since all units may stand on one side. This sets
  // capacity only; a larger crowd still works and grows the containers when needed.
  for (ArrayFastLookup<UnitOpti>* lookup : {&m_Units, &m_AllyUnits, &m_EnemyUnits}) {
    lookup->Reserve(units);
  }
  m_AttackablesByAllies.Reserve(units);
  m_AttackablesByEnemies.Reserve(units);
  m_Movement.Reserve(units);
  const auto n = static_cast<std::size_t>(units);
  m_EnemySnapshot.unit.reserve(n);
  m_EnemySnapshot.attackable.reserve(n);
  m_EnemySnapshot.team.reserve(n);
  m_EnemySnapshot.position.reserve(n);
  m_EnemySnapshot.radius.reserve(n);
  m_AllyTargetSnapshot.attackable.reserve(n);
  m_AllyTargetSnapshot.unit.reserve(n);
  m_AllyTargetSnapshot.position.reserve(n);
  m_AllyTargetSnapshot.radius.reserve(n);
  m_AllyTargetSnapshot.near.reserve(n);
  m_FactionMet.reserve(n);
  for (FactionSide& side : m_FactionSides) {
    side.members.reserve(n);
    side.index.ScratchBoxes().reserve(n);
  }
  m_DeadEntitiesList.reserve(n);
  m_TriggerCollisionsAttackableBuffer.reserve(n);
  m_TriggerCollisionsNonAttackableBuffer.reserve(n);
  m_TriggerCollisionsPushableBuffer.reserve(n);
  m_AttackableDamageTakenEventDataBuffer.reserve(n);
}

void GameController::RecycleMemories() {
  for (auto& [id, memory] : m_UnitsCollisionMemory) {
    // Once the stock is full, the remaining memories are freed by the final clear.
    if (m_SpareMemories.size() >= kSpareMemoriesMax) break;
    // Clearing a vector keeps its capacity, and that capacity is what makes a spare worth keeping.
    memory.clear();
    m_SpareMemories.push_back(std::move(memory));
  }
  m_UnitsCollisionMemory.clear();
}

void GameController::Reset() {
  // Ids start over, so an id remembered from before the reset may later name a different entity.
  // Every map keyed by entity id therefore has to be emptied here, including any added later.
  ENTITY_ID = 0;
  m_MaxNumberOfConcurrentUnits = 0;
  ++m_UnitsVersion;
  // Shared records can outlive the reset, so they are marked as not spawned and lose their memory
  // pointers before RecycleMemories takes the vectors. The bodies receive no Die call.
  for (auto& [id, unit] : m_UnitsPerEntityId) {
    unit->IsSpawned = false;
    unit->CollisionMemory = nullptr;
  }
  m_UnitsPerEntityId.clear();
  m_ScalerPerEntityId.clear();
  m_TargetsPerEntityId.clear();
  m_OpponentsPerEntityId.clear();
  m_LineTriggerRegistry.map.clear();
  m_RectangleTriggerRegistry.map.clear();
  m_CircleTriggerRegistry.map.clear();
  m_AttackablesPerEntityId.clear();
  m_PlayerLinesPerEntityId.clear();
  m_GatesPerEntityId.clear();
  m_ObstaclesPerEntityId.clear();
  m_PushablesPerEntityId.clear();
  m_UnitGuidesPerEntityId.clear();
  m_UnitTouchListenersPerEntityId.clear();
  // The maps above have already destroyed records these lookups point to. That is fine because
  // Clear drops the pointers without reading through them.
  m_Units.Clear();
  m_AllyUnits.Clear();
  m_EnemyUnits.Clear();
  m_Scalers.Clear();
  m_TriggerLines.Clear();
  m_TriggerRectangles.Clear();
  m_TriggerCircles.Clear();
  m_AttackablesByAllies.Clear();
  m_AttackablesByEnemies.Clear();
  m_Targets.Clear();
  m_Opponents.Clear();
  m_PlayerLines.Clear();
  m_Gates.Clear();
  m_Obstacles.Clear();
  m_Pushables.Clear();
  m_UnitGuides.Clear();
  m_AliveUnitCountPerTeam.clear();
  // If a death callback caused the reset, the running ComputeEntityDeath loop sees the empty queue
  // and ends.
  m_DeadEntitiesList.clear();
  ClearTickBuffers();
  RecycleMemories();
  // Raised rather than set to 0: a count that started again could come to equal one remembered
  // from before the reset and make old data look current.
  for (std::uint64_t& v : m_TriggersVersion) ++v;
  m_Movement.Reset();
}

void GameController::DEBUG_LOG_ERROR_IF_EXIST_GARBAGE_UNITS() {
  if (m_Units.Count() == 0) return;
  engine::log::Error(
      "There are garbage units before starting a chunk. Probably it will cause problems");
  // The leftovers go through the normal despawn path, so their bodies are told to die. Each call
  // works off its own team's queue before the next begins.
  DespawnAllUnits(0);
  DespawnAllUnits(1);
  DespawnAllUnits(2);
}

}  // namespace battle
