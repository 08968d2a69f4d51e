// One step of the simulation: modifiers, unit fights, trigger touches, pushable powers,
// damage to structures, deaths, the defence line, targets, velocities and sizes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/core/game_controller.h"
#include "battle/core/i_unit_modifier.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace battle {

namespace {

std::int32_t BudgetLeft(std::int32_t own, std::int32_t other) {
  const std::int64_t r = std::int64_t{own} - other;
  if (r <= 0) return 0;
  return r > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                      : static_cast<std::int32_t>(r);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t r = std::int64_t{a} + b;
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

bool Alive(const AttackableOpti& a) {
  return a.CurrentLife > 0 && a.CanBeDamaged;
}

}  // namespace

void GameController::Tick() {
  m_LastTickCounts = {};
  UpdateAttackableModifiers();
  ComputeUnitsUnitsAttacks();
  ComputeCollisionUnits();
  m_LastTickCounts.touches = static_cast<int>(m_TriggerCollisionsAttackableBuffer.size() +
                                              m_TriggerCollisionsNonAttackableBuffer.size() +
                                              m_TriggerCollisionsPushableBuffer.size());
  ComputeCollisionResults();
  ComputePushableCollisionResults();
  ComputeAttackableDamageTakenEvents();
  const int unitsBeforeDeaths = m_Units.Count();
  ComputeEntityDeath();
  m_LastTickCounts.deaths = unitsBeforeDeaths - m_Units.Count();
  ComputePlayerLineCheck();
  ComputeUpdateTarget();
  ComputeAllyUnitsTargeting();
  m_Movement.ComputeUnitsVelocity();
  ComputeUnitScale();
  WriteUnitScale();
  ClearTickBuffers();
}

void GameController::ClearTickBuffers() {
  m_TriggerCollisionsAttackableBuffer.clear();
  m_TriggerCollisionsNonAttackableBuffer.clear();
  m_TriggerCollisionsPushableBuffer.clear();
  m_AttackableDamageTakenEventDataBuffer.clear();
  m_UpdatedTargetsBuffer.clear();
  m_DisappearedTargetsBuffer.clear();
}

bool GameController::CanBeDamaged(const UnitOpti& unit, const UnitOpti& other) {
  return !(unit.Type == UnitType::ZOMBIE && other.Type != UnitType::GIANT);
}

// ---------------------------------------------------------------- modifiers

void GameController::UpdateAttackableModifiers() {
  const float frameTime = m_Time.DeltaTime();
  struct PassScope {
    GameController& gc;
    explicit PassScope(GameController& g) : gc(g) { gc.m_UpdatingModifiers = true; }
    ~PassScope() {
      gc.m_UpdatingModifiers = false;
      gc.m_RetiredModifiers.clear();
    }
  } scope(*this);
  const int n = m_Units.Count();
  for (int i = 0; i < n && i < m_Units.Count(); ++i) {
    if (m_Units[i]->Modifiers.empty()) continue;
    std::shared_ptr<UnitOpti> unit = m_Units[i]->shared_from_this();
    auto& modifiers = unit->Modifiers;
    for (std::size_t k = 0; k < modifiers.size(); ++k) modifiers[k]->Update(frameTime);
    for (int k = static_cast<int>(modifiers.size()) - 1; k >= 0; --k) {
      if (k >= static_cast<int>(modifiers.size())) continue;
      if (!modifiers[static_cast<std::size_t>(k)]->Finished()) continue;
      std::unique_ptr<IUnitModifier> finished = std::move(modifiers[static_cast<std::size_t>(k)]);
      modifiers.erase(modifiers.begin() + k);
      finished->RemoveFromUnit();
    }
  }
}

// ---------------------------------------------------------------- fights

void GameController::FightAlly(UnitOpti& ally, UnitOpti& enemy) {
  // Both kept alive through the callbacks of the damage rule.
  std::shared_ptr<UnitOpti> holdAlly = ally.shared_from_this();
  std::shared_ptr<UnitOpti> holdEnemy = enemy.shared_from_this();
  ++m_LastTickCounts.fights;
  const std::int32_t bA = ally.DamageToUnits;
  const std::int32_t bE = enemy.DamageToUnits;
  if (CanBeDamaged(ally, enemy)) {
    InflictDamage(*ally.Attackable, bE, enemy.DamageSource(), DamageType::Normal);
    ally.DamageToUnits = BudgetLeft(bA, bE);
  }
  if (CanBeDamaged(enemy, ally)) {
    InflictDamage(*enemy.Attackable, bA, ally.DamageSource(), DamageType::Normal);
    enemy.DamageToUnits = BudgetLeft(bE, bA);
  }
}

void GameController::ComputeUnitsUnitsAttacks() {
  const int allyCount = m_AllyUnits.Count();
  const int first = m_AllyAttackFirstIndex;
  const int end = std::min(allyCount, first + MAX_NUMBER_ALLY_ATTACK_PER_FRAME);
  m_AllyAttackFirstIndex += MAX_NUMBER_ALLY_ATTACK_PER_FRAME;
  if (m_AllyAttackFirstIndex >= allyCount) m_AllyAttackFirstIndex = 0;

  if (first < end) {
    // What allies may hit, cached in flat arrays while no unit is added, removed or moved
    // between sides (checked after every fight); lives are always read from the records.
    TargetSnapshot& s = m_AllyTargetSnapshot;
    const int m = m_AttackablesByAllies.Count();
    s.attackable.resize(static_cast<std::size_t>(m));
    s.unit.resize(static_cast<std::size_t>(m));
    s.position.resize(static_cast<std::size_t>(m));
    s.radius.resize(static_cast<std::size_t>(m));
    s.near.resize(static_cast<std::size_t>(m));
    s.maxRadius = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < m; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      AttackableOpti* e = m_AttackablesByAllies[k];
      UnitOpti* E = e->IsLinkedToUnit ? e->LinkedUnit : nullptr;
      s.attackable[kk] = e;
      s.unit[kk] = E;
      s.position[kk] = E ? E->Position : Vector3::Zero();
      s.radius[kk] = E ? E->AttackRadius : 0.0f;
      s.maxRadius = std::max(s.maxRadius, s.radius[kk]);
    }
    const std::uint64_t version = m_UnitsVersion;

    for (int i = first; i < end && i < m_AllyUnits.Count(); ++i) {
      std::shared_ptr<UnitOpti> A = m_AllyUnits[i]->shared_from_this();
      if (!Alive(*A->Attackable)) continue;
      float r = A->AttackRadius;
      const Vector3 pa = A->Position;
      // The reach is the ally's radius grown by the radius of each living target met on the
      // way. When no target's radius is larger, it stays the ally's: the targets within it
      // are picked out first in one sweep over the positions, and only they are looked at.
      // (Off with the spatial index, as the plain loop to compare with.)
      int from = 0;
      if (m_UseSpatialIndex && m_UnitsVersion == version && std::isfinite(r) &&
          !(r < s.maxRadius)) {
        const float rr = r * r;
        int count = 0;
        for (int j = 0; j < m; ++j) {
          s.near[static_cast<std::size_t>(count)] = j;
          count += SqrDistance(pa, s.position[static_cast<std::size_t>(j)]) > rr ? 0 : 1;
        }
        from = m;
        for (int k = 0; k < count; ++k) {
          const int j = s.near[static_cast<std::size_t>(k)];
          if (m_UnitsVersion != version) {
            // A fight added or took away units: from here on, as below.
            from = k == 0 ? 0 : s.near[static_cast<std::size_t>(k - 1)] + 1;
            break;
          }
          const auto jj = static_cast<std::size_t>(j);
          UnitOpti* E = s.unit[jj];
          if (!E || !Alive(*s.attackable[jj])) continue;
          FightAlly(*A, *E);
          if (!A->IsSpawned) break;  // despawned by a callback
        }
        if (!A->IsSpawned) continue;
      }
      for (int j = from; j < m_AttackablesByAllies.Count(); ++j) {
        UnitOpti* E;
        if (m_UnitsVersion == version && j < m) {
          const auto jj = static_cast<std::size_t>(j);
          E = s.unit[jj];
          if (!E || !Alive(*s.attackable[jj])) continue;
          r = std::max(r, s.radius[jj]);
          if (SqrDistance(pa, s.position[jj]) > r * r) continue;
        } else {
          AttackableOpti* e = m_AttackablesByAllies[j];
          if (!Alive(*e) || !e->IsLinkedToUnit || !e->LinkedUnit) continue;
          E = e->LinkedUnit;
          r = std::max(r, E->AttackRadius);
          if (SqrDistance(A->Position, E->Position) > r * r) continue;
        }
        FightAlly(*A, *E);
        if (!A->IsSpawned) break;  // despawned by a callback
      }
    }
  }
  ComputeEnemyFactionsAttacks();
}

void GameController::ComputeEnemyFactionsAttacks() {
  if (!(GetUnitCount(1) > 0 && GetUnitCount(2) > 0)) return;
  // The enemy lookup is cached in flat arrays while no unit is added, removed or moved
  // between sides (checked after every damage callback).
  EnemySnapshot& s = m_EnemySnapshot;
  const int n = m_EnemyUnits.Count();
  s.unit.resize(static_cast<std::size_t>(n));
  s.attackable.resize(static_cast<std::size_t>(n));
  s.team.resize(static_cast<std::size_t>(n));
  s.position.resize(static_cast<std::size_t>(n));
  s.radius.resize(static_cast<std::size_t>(n));
  s.alive.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    UnitOpti* u = m_EnemyUnits[k];
    const auto kk = static_cast<std::size_t>(k);
    s.unit[kk] = u;
    s.attackable[kk] = u->Attackable.get();
    s.team[kk] = u->TeamId;
    s.position[kk] = u->Position;
    s.radius[kk] = u->AttackRadius;
    s.alive[kk] = Alive(*u->Attackable) ? 1 : 0;
  }
  const std::uint64_t version = m_UnitsVersion;
  // Every unit against every other is quadratic; the grid finds the few within reach.
  bool grid = m_UseSpatialIndex && n >= kFactionGridMinUnits && PrepareFactionGrid();

  for (int i = 0; i < m_EnemyUnits.Count(); ++i) {
    UnitOpti& X = *m_EnemyUnits[i];
    grid = grid && m_UnitsVersion == version;
    // While the grid holds, lives changed only in its fights, which keep the snapshot's flags.
    const auto ii = static_cast<std::size_t>(i);
    if (grid ? !s.alive[ii] : !Alive(*X.Attackable)) continue;
    // Held from its first fight on, as a damage callback may despawn it; most units fight no one.
    std::shared_ptr<UnitOpti> holdX;
    float r = grid ? s.radius[ii] : X.AttackRadius;
    const int from = grid ? FightFactionsNear(i, X, holdX, r, version, grid) : 0;
    // X done by the grid is not read again: its record is most likely out of the cache.
    if (from < m_EnemyUnits.Count()) FightFactionsFrom(X, holdX, from, r, version);
  }
}

bool GameController::PrepareFactionGrid() {
  const EnemySnapshot& s = m_EnemySnapshot;
  const auto n = s.unit.size();
  float margin = 0.0f;
  for (std::size_t k = 0; k < n; ++k) {
    // A broken radius or position meets units anywhere: left to the plain loop.
    const float reach = std::fabs(s.radius[k]);
    if (!(reach < 1.0e6f)) return false;
    const Vector3& p = s.position[k];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    margin = std::max(margin, reach);
  }
  // Exactly two factions: the first team of the lookup and the first other one, and no third.
  const int first = n > 0 ? s.team[0] : 0;
  int second = first;
  m_FactionSplit = true;
  for (std::size_t k = 0; k < n && m_FactionSplit; ++k) {
    const int team = s.team[k];
    if (team == first || team == second) continue;
    if (second == first) {
      second = team;
    } else {
      m_FactionSplit = false;
    }
  }
  m_FactionSplit = m_FactionSplit && second != first;
  m_FactionSides[0].team = first;
  m_FactionSides[1].team = second;
  m_FactionMargin = margin;
  // Cells about twice the reach: a unit is listed in at most four, a query reads one.
  const float cell = std::max(2.0f * margin, 0.5f);
  if (m_FactionSplit) {
    for (FactionSide& side : m_FactionSides) {
      side.members.clear();
      std::vector<Aabb2>& boxes = side.index.ScratchBoxes();
      boxes.clear();
      for (std::size_t k = 0; k < n; ++k) {
        if (s.team[k] != side.team) continue;
        const Vector3& p = s.position[k];
        side.members.push_back(static_cast<int>(k));
        boxes.push_back(Aabb2{p.x, p.z, p.x, p.z, false});
      }
      side.index.Build(std::span<const Aabb2>(boxes.data(), boxes.size()), margin, cell);
    }
  } else {
    std::vector<Aabb2>& boxes = m_FactionIndex.ScratchBoxes();
    boxes.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      const Vector3& p = s.position[k];
      boxes[k] = Aabb2{p.x, p.z, p.x, p.z, false};
    }
    m_FactionIndex.Build(std::span<const Aabb2>(boxes.data(), boxes.size()), margin, cell);
  }
  m_FactionRadii.Reset(static_cast<int>(n));
  for (std::size_t k = 0; k < n; ++k) {
    m_FactionRadii.Place(static_cast<int>(k), s.team[k],
                         s.alive[k] ? s.radius[k] : PrefixRadiusTree::kNone);
  }
  m_FactionRadii.Rebuild();
  return true;
}

// X's fights with the units near it, in lookup order, exactly as the plain loop has them:
// a unit out of reach cannot fight, yet it raises the running radius when it is alive and
// of another faction, which the radius tree answers for. That holds while lives change only
// through the fights of X (the tree is brought up to date after X); once a callback adds,
// removes or hurts units on its own, X goes on with the plain loop from the next position,
// and so does the rest of the pass. Returns where the plain loop takes over for X.
int GameController::FightFactionsNear(int i, UnitOpti& X, std::shared_ptr<UnitOpti>& holdX,
                                      float& r, std::uint64_t version, bool& grid) {
  EnemySnapshot& s = m_EnemySnapshot;
  const int done = std::numeric_limits<int>::max();
  // While the grid holds, X's place, team and lives are the snapshot's: nothing but fights
  // ran since it was taken, and a fight that did more ends the grid.
  const auto ii = static_cast<std::size_t>(i);
  const Vector3 px = s.position[ii];
  if (!(std::fabs(r) <= m_FactionMargin) || !std::isfinite(px.x) || !std::isfinite(px.y) ||
      !std::isfinite(px.z)) {
    grid = false;  // moved or grown by a callback beyond what the grid was built for
    return 0;
  }
  const int xTeam = s.team[ii];
  // Only when a farther-reaching unit of another faction exists can the radius grow.
  const bool grows = m_FactionRadii.MaxExcept(xTeam) > r;
  m_FactionMet.clear();
  // The candidates, as positions in the lookup (through the other faction's members when split).
  std::span<const int> candidates;
  const int* members = nullptr;
  if (m_FactionSplit) {
    const FactionSide& other = m_FactionSides[xTeam == m_FactionSides[0].team ? 1 : 0];
    candidates = other.index.Candidates(xz(px));
    members = other.members.data();
  } else {
    candidates = m_FactionIndex.Candidates(xz(px));
  }
  for (const int c : candidates) {
    const int j = members ? members[c] : c;
    const auto jj = static_cast<std::size_t>(j);
    if (s.team[jj] == xTeam || !s.alive[jj]) continue;
    // Whether j lives does not change rj: a living unit of another faction before j in the
    // lookup order raises the radius whether or not j can be fought.
    const float rj = grows ? std::max(r, m_FactionRadii.PrefixMaxExcept(j, xTeam)) : r;
    if (SqrDistance(px, s.position[jj]) > rj * rj) continue;
    r = rj;
    AttackableOpti& x = *X.Attackable;
    AttackableOpti* y = s.attackable[jj];
    UnitOpti* Y = s.unit[jj];
    if (!holdX) holdX = X.shared_from_this();
    std::shared_ptr<UnitOpti> holdY = Y->shared_from_this();
    ++m_LastTickCounts.fights;
    const std::uint64_t before = m_DamageRuleCount;
    std::uint64_t own = 0;
    if (CanBeDamaged(X, *Y)) {
      InflictDamage(x, Y->DamageToUnits, Y->DamageSource(), DamageType::Normal);
      ++own;
    }
    if (CanBeDamaged(*Y, X)) {
      InflictDamage(*y, X.DamageToUnits, X.DamageSource(), DamageType::Normal);
      ++own;
    }
    m_FactionMet.push_back(j);
    s.alive[jj] = Alive(*y) ? 1 : 0;
    if (m_UnitsVersion != version || m_DamageRuleCount != before + own) grid = false;
    if (!X.IsSpawned) return done;
    if (!grid) return j + 1;
  }
  // Lives changed only here: X's own and those of the units it met.
  m_FactionMet.push_back(i);
  for (const int k : m_FactionMet) {
    const auto kk = static_cast<std::size_t>(k);
    if (!Alive(*s.attackable[kk])) {
      s.alive[kk] = 0;
      m_FactionRadii.Set(k, s.team[kk], PrefixRadiusTree::kNone);
    }
  }
  return done;
}

// The plain pass for X over positions from..end, the running radius r carried in.
void GameController::FightFactionsFrom(UnitOpti& X, std::shared_ptr<UnitOpti>& holdX, int from,
                                       float r, std::uint64_t version) {
  EnemySnapshot& s = m_EnemySnapshot;
  AttackableOpti& x = *X.Attackable;
  const int xTeam = X.TeamId;
  const int m = static_cast<int>(s.unit.size());
  for (int j = from; j < m_EnemyUnits.Count(); ++j) {
    UnitOpti* Y;
    AttackableOpti* y;
    if (m_UnitsVersion == version && j < m) {
      const auto jj = static_cast<std::size_t>(j);
      if (s.team[jj] == xTeam) continue;
      y = s.attackable[jj];
      if (!Alive(*y)) continue;
      r = std::max(r, s.radius[jj]);
      if (SqrDistance(X.Position, s.position[jj]) > r * r) continue;
      Y = s.unit[jj];
    } else {
      Y = m_EnemyUnits[j];
      if (Y->TeamId == xTeam) continue;
      y = Y->Attackable.get();
      if (!Alive(*y)) continue;
      r = std::max(r, Y->AttackRadius);
      if (SqrDistance(X.Position, Y->Position) > r * r) continue;
    }
    if (!holdX) holdX = X.shared_from_this();
    std::shared_ptr<UnitOpti> holdY = Y->shared_from_this();
    ++m_LastTickCounts.fights;
    if (CanBeDamaged(X, *Y)) {
      InflictDamage(x, Y->DamageToUnits, Y->DamageSource(), DamageType::Normal);
    }
    if (CanBeDamaged(*Y, X)) {
      InflictDamage(*y, X.DamageToUnits, X.DamageSource(), DamageType::Normal);
    }
    if (!X.IsSpawned) break;
  }
}

// ---------------------------------------------------------------- touch detection

std::vector<int>& GameController::MemoryOf(UnitOpti& unit) {
  if (!unit.CollisionMemory) unit.CollisionMemory = &NewMemory(unit.EntityId);
  return *unit.CollisionMemory;
}

template <class TShape>
void GameController::DetectPair(UnitOpti& unit, Vector2 point, const TriggerOpti<TShape>& trigger) {
  if (!trigger.Active) return;
  if (IsAllyTeam(unit.TeamId) ? !trigger.InteractWithAlly : !trigger.InteractWithEnemy) return;
  const int owner = trigger.EntityId();
  if (const std::vector<int>* memory = unit.CollisionMemory) {
    if (std::find(memory->begin(), memory->end(), owner) != memory->end()) return;
  }
  const float r = trigger.LinkedToAttackable ? unit.AttackRadius : unit.TriggerCollisionRadius;
  if (!GeometryCollision::Collide(point, r, trigger.Shape)) return;
  if (trigger.LinkedToPushable) {
    m_TriggerCollisionsPushableBuffer.push_back({unit.EntityId, trigger.PushableEntityId});
    return;
  }
  if (trigger.LinkedToAttackable) {
    m_TriggerCollisionsAttackableBuffer.push_back({unit.EntityId, owner});
  } else {
    m_TriggerCollisionsNonAttackableBuffer.push_back({unit.EntityId, owner});
  }
  MemoryOf(unit).push_back(owner);
}

template <class TShape>
void GameController::DetectRound(const ArrayFastLookup<TriggerOpti<TShape>>& triggers,
                                 TouchSpatialIndex* index) {
  const int n = triggers.Count();
  if (n == 0) return;
  for (int i = 0; i < m_Units.Count(); ++i) {
    UnitOpti& unit = *m_Units[i];
    const Vector2 point = xz(unit.Position);
    if (index) {
      for (const int j : index->Candidates(point)) {
        if (index->MayReach(j, point)) DetectPair(unit, point, *triggers[j]);
      }
    } else {
      for (int j = 0; j < n; ++j) DetectPair(unit, point, *triggers[j]);
    }
  }
}

namespace {

// Rebuilds a kind's grid when its triggers changed or a unit reaches farther than before.
template <class TShape>
TouchSpatialIndex* PrepareIndex(TouchSpatialIndex& index, std::uint64_t version,
                                const ArrayFastLookup<TriggerOpti<TShape>>& triggers,
                                float margin) {
  if (triggers.Count() == 0) return nullptr;
  if (index.IsValidFor(version, margin)) return &index;
  std::vector<Aabb2>& boxes = index.ScratchBoxes();
  boxes.resize(static_cast<std::size_t>(triggers.Count()));
  for (int j = 0; j < triggers.Count(); ++j) {
    boxes[static_cast<std::size_t>(j)] = ReachBounds(triggers[j]->Shape);
  }
  // Some slack so that slowly growing units do not rebuild every tick.
  index.Build(std::span<const Aabb2>(boxes.data(), boxes.size()), margin * 1.25f + 0.25f);
  index.SetVersion(version);
  return &index;
}

}  // namespace

void GameController::ComputeCollisionUnits() {
  const std::int64_t triggers =
      std::int64_t{m_TriggerLines.Count()} + m_TriggerRectangles.Count() + m_TriggerCircles.Count();
  // The grid pays off only with enough pairs; either way the touches found are the same.
  bool useIndex = m_UseSpatialIndex && triggers > 1 && triggers * m_Units.Count() >= 512;
  float margin = 0.0f;
  if (useIndex) {
    for (int i = 0; i < m_Units.Count(); ++i) {
      const UnitOpti& u = *m_Units[i];
      margin = std::max({margin, std::fabs(u.AttackRadius), std::fabs(u.TriggerCollisionRadius)});
    }
    // A unit reaching that far (or a broken radius) makes every trigger a candidate anyway.
    if (!(margin < 1.0e6f)) useIndex = false;
  }
  auto index = [&](int kind, const auto& lookup) -> TouchSpatialIndex* {
    return useIndex ? PrepareIndex(m_TouchIndex[kind], m_TriggersVersion[kind], lookup, margin)
                    : nullptr;
  };
  DetectRound(m_TriggerLines, index(0, m_TriggerLines));
  DetectRound(m_TriggerRectangles, index(1, m_TriggerRectangles));
  DetectRound(m_TriggerCircles, index(2, m_TriggerCircles));
}

// ---------------------------------------------------------------- touch results

void GameController::AttackStructure(UnitOpti& unit, AttackableOpti& unitAttackable,
                                     AttackableOpti& structure) {
  InflictDamage(unitAttackable, unitAttackable.CurrentLife, DamageSource::Structure,
                DamageType::Normal);
  InflictDamage(structure, unit.DamageToStructures, unit.DamageSource(), DamageType::Normal);
}

void GameController::CarryOutAttackableTouch(const TriggerCollision& touch) {
  auto unitIt = m_UnitsPerEntityId.find(touch.UnitEntity);
  if (unitIt == m_UnitsPerEntityId.end()) return;  // despawned earlier in this tick
  std::shared_ptr<UnitOpti> unit = unitIt->second;
  AttackableOpti& ua = *unit->Attackable;
  if ((ua.CurrentLife < 1 && !ua.IsDeathProtected) || !ua.CanBeDamaged) return;
  auto otherIt = m_AttackablesPerEntityId.find(touch.OtherEntity);
  if (otherIt == m_AttackablesPerEntityId.end()) return;
  std::shared_ptr<AttackableOpti> other = otherIt->second;
  if ((other->CurrentLife < 1 && !other->IsDeathProtected) || !other->CanBeDamaged) return;
  if (other->IsLinkedToObstacle && m_ObstaclesPerEntityId.count(touch.OtherEntity)) {
    const ObstacleOpti& obstacle = *m_ObstaclesPerEntityId[touch.OtherEntity];
    if (IsAllyTeam(unit->TeamId) ? !obstacle.CanInteractWithAlly : !obstacle.CanInteractWithEnemy) {
      return;
    }
  } else if (other->IsLinkedToOpponent && m_OpponentsPerEntityId.count(touch.OtherEntity)) {
    if (unit->TeamId == m_OpponentsPerEntityId[touch.OtherEntity]->TeamId) return;
  }
  AttackStructure(*unit, ua, *other);
}

void GameController::SetUnitDirectionFromGuide(UnitOpti& unit, UnitGuideOpti& unitGuide) {
  Vector3 direction = Vector3::Zero();
  int targetEntityId = 0;
  if (unitGuide.Bridge) unitGuide.Bridge->OnUnitTouched(unit.TeamId, direction, targetEntityId);
  if (!unit.Movement) return;
  m_Movement.SetDirectionFromGuide(*unit.Movement, GetTarget(targetEntityId), direction);
}

void GameController::CarryOutNonAttackableTouch(const TriggerCollision& touch) {
  auto unitIt = m_UnitsPerEntityId.find(touch.UnitEntity);
  if (unitIt == m_UnitsPerEntityId.end()) return;  // despawned earlier in this tick
  std::shared_ptr<UnitOpti> unit = unitIt->second;
  AttackableOpti& ua = *unit->Attackable;
  if (ua.CurrentLife < 1) return;
  const int owner = touch.OtherEntity;
  if (auto gate = m_GatesPerEntityId.find(owner); gate != m_GatesPerEntityId.end()) {
    if (!unit->Multiplicable || !gate->second->Bridge) return;
    UnitDuplicateParameters parameters;
    parameters.OriginEntity = unit->EntityId;
    parameters.MaxLife = ua.DefaultMaxLife;
    parameters.CurrentLife = ua.CurrentLife;
    parameters.Position = unit->Movement->Position;
    parameters.Direction = unit->Movement->Direction;
    parameters.DefaultDirection = unit->Movement->DefaultDirection;
    parameters.UnitTeam = unit->TeamId;
    parameters.UnitType = unit->Type;
    parameters.Boosts = std::shared_ptr<const std::pmr::vector<MovementOpti::Boost>>(
        unit->Movement, &unit->Movement->Boosts);
    gate->second->Bridge->OnUnitTouch(parameters);
  } else if (auto obstacle = m_ObstaclesPerEntityId.find(owner);
             obstacle != m_ObstaclesPerEntityId.end()) {
    const ObstacleOpti& o = *obstacle->second;
    if (IsAllyTeam(unit->TeamId) ? o.CanInteractWithAlly : o.CanInteractWithEnemy) {
      InflictDamage(ua, ua.CurrentLife, DamageSource::Structure, DamageType::Normal);
    }
  } else if (auto line = m_PlayerLinesPerEntityId.find(owner);
             line != m_PlayerLinesPerEntityId.end()) {
    line->second->IsTouched = true;
    if (IPlayerLineBridge* bridge = line->second->Bridge) bridge->ShowDeathEffect(unit->Position);
    InflictDamage(ua, ua.CurrentLife, DamageSource::Structure, DamageType::Normal);
  } else if (auto guide = m_UnitGuidesPerEntityId.find(owner);
             guide != m_UnitGuidesPerEntityId.end()) {
    SetUnitDirectionFromGuide(*unit, *guide->second);
  } else if (auto listener = m_UnitTouchListenersPerEntityId.find(owner);
             listener != m_UnitTouchListenersPerEntityId.end()) {
    if (listener->second) listener->second->OnUnitTouch(*unit);
  }
}

void GameController::ComputeCollisionResults() {
  for (std::size_t i = 0; i < m_TriggerCollisionsAttackableBuffer.size(); ++i) {
    CarryOutAttackableTouch(m_TriggerCollisionsAttackableBuffer[i]);
  }
  for (std::size_t i = 0; i < m_TriggerCollisionsNonAttackableBuffer.size(); ++i) {
    CarryOutNonAttackableTouch(m_TriggerCollisionsNonAttackableBuffer[i]);
  }
}

void GameController::ComputePushableCollisionResults() {
  for (int i = 0; i < m_Pushables.Count(); ++i) {
    m_Pushables[i]->AllyPower = 0;
    m_Pushables[i]->EnemyPower = 0;
  }
  for (const TriggerCollision& touch : m_TriggerCollisionsPushableBuffer) {
    auto p = m_PushablesPerEntityId.find(touch.OtherEntity);
    if (p == m_PushablesPerEntityId.end()) continue;
    auto u = m_UnitsPerEntityId.find(touch.UnitEntity);
    if (u == m_UnitsPerEntityId.end()) continue;
    PushableOpti& pushable = *p->second;
    if (IsAllyTeam(u->second->TeamId)) {
      pushable.AllyPower = SaturatingAdd(pushable.AllyPower, u->second->PushPower);
    } else {
      pushable.EnemyPower = SaturatingAdd(pushable.EnemyPower, u->second->PushPower);
    }
  }
  for (int i = 0; i < m_Pushables.Count(); ++i) {
    PushableOpti& pushable = *m_Pushables[i];
    if (pushable.Bridge) pushable.Bridge->SetUnitsPower(pushable.AllyPower, pushable.EnemyPower);
  }
}

// ---------------------------------------------------------------- structures and targets

void GameController::ComputeAttackableDamageTakenEvents() {
  for (std::size_t i = 0; i < m_AttackableDamageTakenEventDataBuffer.size(); ++i) {
    const AttackableDamageTakenEventData event = m_AttackableDamageTakenEventDataBuffer[i];
    if (auto o = m_ObstaclesPerEntityId.find(event.EntityId); o != m_ObstaclesPerEntityId.end()) {
      if (IObstacleBridge* bridge = o->second->Bridge) {
        bridge->TakeDamageFromGameController(event.Damage);
      }
    } else if (auto b = m_OpponentsPerEntityId.find(event.EntityId);
               b != m_OpponentsPerEntityId.end()) {
      if (IOpponentBridge* bridge = b->second->Bridge) {
        bridge->TakeDamageFromGameController(event.Damage);
      }
    }
  }
}

void GameController::ComputePlayerLineCheck() {
  for (int i = 0; i < m_PlayerLines.Count(); ++i) {
    PlayerLineOpti& line = *m_PlayerLines[i];
    if (!line.IsTouched) continue;
    line.IsTouched = false;
    if (IPlayerLineBridge* bridge = line.Bridge) bridge->OnUnitTouch();
  }
}

void GameController::ComputeUpdateTarget() {
  for (std::size_t i = 0; i < m_UpdatedTargetsBuffer.size(); ++i) {
    const int id = m_UpdatedTargetsBuffer[i];
    if (const TargetOpti* target = GetTarget(id)) {
      m_Movement.UpdateTargetPosition(id, target->Position);
    }
  }
  for (std::size_t i = 0; i < m_DisappearedTargetsBuffer.size(); ++i) {
    m_Movement.RemoveTarget(m_DisappearedTargetsBuffer[i]);
  }
}

void GameController::ComputeAllyUnitsTargeting() {
  const int targetCount = m_Targets.Count();
  if (targetCount == 0) return;
  for (int i = 0; i < m_AllyUnits.Count(); ++i) {
    UnitOpti& unit = *m_AllyUnits[i];
    MovementOpti& m = *unit.Movement;
    if (m.HasTarget() || !m.ShouldTarget) continue;
    const TargetOpti* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int t = 0; t < targetCount; ++t) {
      const TargetOpti* target = m_Targets[t];
      const float d = SqrDistance(m.Position, target->Position);
      if (d <= unit.DetectionRadiusSqr && (best == nullptr || d < bestDistance)) {
        best = target;
        bestDistance = d;
      }
    }
    if (best) {
      m.TargetEntityId = best->EntityId;
      m.TargetPosition = best->Position;
    }
  }
}

void GameController::ComputeUnitScale() {
  for (int i = 0; i < m_Scalers.Count(); ++i) {
    ScalerOpti& s = *m_Scalers[i];
    UnitOpti* unit = s.Unit;
    if (!unit || !unit->Attackable) continue;
    const AttackableOpti& a = *unit->Attackable;
    // A kind without life keeps its full size (instead of a division by zero).
    float t = a.DefaultMaxLife > 0
                  ? static_cast<float>(a.CurrentLife) / static_cast<float>(a.DefaultMaxLife)
                  : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    s.Scale = s.ScalerMinScale + (s.DefaultScale - s.ScalerMinScale) * t;
    unit->AttackRadius = s.Scale * unit->AttackRadiusMultiplier;
  }
}

void GameController::WriteUnitScale() {
  for (int i = 0; i < m_Scalers.Count(); ++i) {
    ScalerOpti& s = *m_Scalers[i];
    if (!s.Unit) continue;
    if (IUnitBridge* body = s.Unit->Bridge.Get()) body->SetScale(s.Scale);
  }
}

}  // namespace battle
