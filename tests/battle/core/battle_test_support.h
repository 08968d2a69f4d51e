/*
 * Lets tests run a real GameController without scenes or physics. The fakes answer the
 * simulation's questions from public fields that a test fills in, and write down the calls they
 * receive so that the test can read them back. FakeEngineBridge hands out the bodies and the unit
 * statistics, and BattleTest ties it to a controller, a movement controller and a clock. A test
 * sets the unit kinds first, then spawns units or registers level elements, advances with Step and
 * compares the records. Damage and death reports may arrive a tick after the call that caused
 * them, so they are read after a Step.
 */
#pragma once
// Small doubles of the engine side for simulation tests: unit bodies, the engine bridge,
// trigger shape components and level-element bridges, and a fixture that owns one fresh
// simulation with a stepped clock.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/game_controller.h"
#include "battle/core/unit_data.h"
#include "engine/time/time.h"

namespace battle::test_support {

struct FakeUnitBridge : IUnitBridge {
  // Goes into the BridgeHandle together with the body's pointer, which ties the handle to this
  // body.
  LifeToken life;
  std::shared_ptr<UnitOpti> unit;
  std::shared_ptr<MovementOpti> movement;
  std::shared_ptr<AttackableOpti> attackable;
  Vector3 worldPosition;
  // Starts at -1 so that a layer that was not assigned differs from layer 0.
  int layer = -1;
  float colliderRadius = 0.0f;
  float scale = 0.0f;
  int dies = 0;
  int multiplied = 0;
  int modifiersApplied = 0;
  int modifiersRemoved = 0;
  std::vector<std::pair<std::int32_t, DamageSource>> attacks;
  std::function<void()> onAttacked;         // a callback run from OnAttacked (re-entrancy tests)
  std::function<void()> onModifierApplied;  // likewise from OnModifierApplied

  void SetWorldPosition(const Vector3& p) override { worldPosition = p; }
  void SetLayer(int l) override { layer = l; }
  void SetColliderRadius(float r) override { colliderRadius = r; }
  // Shares ownership of the three records until Die; the unit data isn't kept.
  void SetComponents(std::shared_ptr<UnitOpti> u, std::shared_ptr<MovementOpti> m,
                     std::shared_ptr<AttackableOpti> a, const UnitData&) override {
    unit = std::move(u);
    movement = std::move(m);
    attackable = std::move(a);
  }
  void SetScale(float s) override { scale = s; }
  // Lets go of the records so that the body doesn't keep a dead unit's data alive. The body itself
  // stays in FakeEngineBridge::bodies, so its counters can still be read.
  void Die() override {
    ++dies;
    unit.reset();
    movement.reset();
    attackable.reset();
  }
  void OnMultiplied() override { ++multiplied; }
  void OnAttacked(std::int32_t damage, DamageSource source, DamageType) override {
    // Recorded before the callback runs, so a callback that strikes again finds this attack
    // already in the list and the order is kept. The damage type isn't recorded.
    attacks.emplace_back(damage, source);
    if (onAttacked) onAttacked();
  }
  void OnModifierApplied(UnitModifierType) override {
    // Counted first for the same reason: the callback may cause further calls on this body.
    ++modifiersApplied;
    if (onModifierApplied) onModifierApplied();
  }
  void OnModifierRemoved(UnitModifierType) override { ++modifiersRemoved; }
};

// Statistics of a test unit kind.
struct Kind {
  std::int32_t life = 10;
  std::int32_t damage = 1;
  std::int32_t structureDamage = 1;
  std::int32_t pushPower = 1;
  float attackRadius = 1.0f;   // attack radius multiplier (initial scale 1)
  float colliderScale = 0.5f;  // trigger radius
  float detection = 10.0f;
  float speed = 2.0f;
  bool useScaler = false;
  float initialScale = 1.0f;
  float minScale = 0.0f;
};

// Splits a Kind over the two inputs of UnitData: sizes, detection, scaling and speed go into the
// definition, life, damage and push power into the parameters.
inline std::unique_ptr<UnitData> MakeData(const Kind& k, UnitType type = UnitType::NORMAL) {
  UnitDefinition def;
  def.m_AttackRadiusMultiplier = k.attackRadius;
  def.m_ColliderScale = k.colliderScale;
  def.m_DetectionRadius = k.detection;
  def.m_UseScaler = k.useScaler;
  def.m_InitialScale = k.initialScale;
  def.m_ScalerMinScale = k.minScale;
  // Just the speed comes from the Kind; the numbers after it are the same for each test unit.
  def.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"", k.speed, 10.0f, 0.5f}, {});
  UnitParameters p;
  p.Health = k.life;
  p.DamageToUnits = k.damage;
  p.DamageToStructures = k.structureDamage;
  p.PushPower = k.pushPower;
  // A zombie's data carries the type NORMAL, although SetKind still files it under ZOMBIE.
  const UnitType resolved = type == UnitType::ZOMBIE ? UnitType::NORMAL : type;
  return std::make_unique<UnitData>(def, p, resolved);
}

struct FakeEngineBridge : IGameControllerBridge {
  // Held by pointer because the handles point at the bodies: a growing vector moves its elements,
  // but not what they point to. Entries aren't erased when a unit dies.
  std::vector<std::unique_ptr<FakeUnitBridge>> bodies;
  std::map<std::pair<int, int>, std::unique_ptr<UnitData>> data;  // (team, type)
  // Used for each pair of team and type without its own kind, so a test can spawn units without
  // calling SetKind.
  std::unique_ptr<UnitData> fallback = MakeData(Kind{});
  Vector3 enemyDirection{0.0f, 0.0f, -1.0f};
  // Makes SpawnUnit return an empty handle, for testing a spawn that the engine side turns down.
  bool refuse = false;

  // Setting a kind again destroys the earlier UnitData, and GetUnitData hands out raw pointers to
  // it, so set kinds before spawning the units that use them.
  void SetKind(int team, UnitType type, const Kind& k) {
    data[{team, static_cast<int>(type)}] = MakeData(k, type);
  }
  BridgeHandle<IUnitBridge> SpawnUnit(UnitType) override {
    if (refuse) return {};
    bodies.push_back(std::make_unique<FakeUnitBridge>());
    return BridgeHandle<IUnitBridge>(bodies.back().get(), bodies.back()->life);
  }
  const UnitData* GetUnitData(int teamId, UnitType type) const override {
    auto it = data.find({teamId, static_cast<int>(type)});
    return it == data.end() ? fallback.get() : it->second.get();
  }
  Vector3 EnemyUnitDirection() const override { return enemyDirection; }
  // Works while the controller still knows the unit, as the lookup goes through its record. The
  // cast holds because SpawnUnit creates no other kind of body.
  FakeUnitBridge& Body(const GameController& gc, int id) const {
    return *static_cast<FakeUnitBridge*>(gc.GetUnit(id)->Bridge.Get());
  }
};

struct FakeLine : IGeoLineTrigger {
  LineColliderData data;
  bool ally = true, enemy = true;
  FakeLine(Vector2 a, Vector2 b, bool al = true, bool en = true)
      : data(a, b), ally(al), enemy(en) {}
  const LineColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return ally; }
  bool CanInteractWithEnemy() const override { return enemy; }
};

// The sides lie along the axes, and the second coordinate of each corner is the world's z. Both
// teams may interact unless the last two arguments say otherwise.
struct FakeRect : IGeoRectangleTrigger {
  RectangleColliderData data;
  bool ally = true, enemy = true;
  // An axis-aligned box.
  FakeRect(float minX, float minZ, float maxX, float maxZ, bool al = true, bool en = true)
      : data({maxX, maxZ}, {maxX, minZ}, {minX, minZ}, {minX, maxZ}), ally(al), enemy(en) {}
  const RectangleColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return ally; }
  bool CanInteractWithEnemy() const override { return enemy; }
};

struct FakeCircle : IGeoCircleTrigger {
  CircleColliderData data;
  bool ally = true, enemy = true;
  FakeCircle(Vector2 c, float r, bool al = true, bool en = true)
      : data(c, r), ally(al), enemy(en) {}
  const CircleColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return ally; }
  bool CanInteractWithEnemy() const override { return enemy; }
};

struct FakeOpponent : IOpponentBridge {
  Vector3 position;
  // The controller's life record starts from life, not from maxLife: in the structure test 100
  // damage leaves 900.
  std::int32_t maxLife = 10, life = 1000;
  bool canBeDamaged = true, deathProtected = false;
  // A shape left null means that the opponent has no trigger of that form. Tests fill it in before
  // registering the opponent.
  std::unique_ptr<FakeLine> line;
  std::unique_ptr<FakeRect> rect;
  std::vector<std::int32_t> damages;
  int deaths = 0;
  // Not owned. Several opponents can share one journal, which then shows the order of events
  // across them.
  std::vector<std::string>* journal = nullptr;  // what it was told, in order
  Vector3 Position() const override { return position; }
  std::int32_t GetMaxLife() const override { return maxLife; }
  std::int32_t CurrentLife() const override { return life; }
  bool CanBeDamaged() const override { return canBeDamaged; }
  bool IsDeathProtected() const override { return deathProtected; }
  const IGeoLineTrigger* LineTrigger() const override { return line.get(); }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  // Notes the damage but leaves life as it was: the running total is kept in the controller's own
  // record, so check that one for what remains.
  void TakeDamageFromGameController(std::int32_t d) override {
    damages.push_back(d);
    if (journal) journal->push_back("damage " + std::to_string(d));
  }
  void Die() override {
    ++deaths;
    if (journal) journal->push_back("die");
  }
};

// May carry a line, a rectangle or a circle; the ones left null are reported as missing.
struct FakeObstacle : IObstacleBridge {
  Vector3 position;
  std::unique_ptr<FakeLine> line;
  std::unique_ptr<FakeRect> rect;
  std::unique_ptr<FakeCircle> circle;
  std::vector<std::int32_t> damages;
  Vector3 Position() const override { return position; }
  const IGeoLineTrigger* LineTrigger() const override { return line.get(); }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  const IGeoCircleTrigger* CircleTrigger() const override { return circle.get(); }
  void TakeDamageFromGameController(std::int32_t d) override { damages.push_back(d); }
};

// Offers the controller no life to track, and keeps a copy of each touch's parameters for later
// comparison.
struct FakeGate : IGateBridge {
  std::unique_ptr<FakeLine> line;
  std::unique_ptr<FakeRect> rect;
  std::vector<UnitDuplicateParameters> touches;
  std::vector<int> cancelled;
  const IGeoLineTrigger* LineTrigger() const override { return line.get(); }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  void OnUnitTouch(const UnitDuplicateParameters& p) override { touches.push_back(p); }
  void CancelSpawning(int team) override { cancelled.push_back(team); }
};

struct FakePlayerLine : IPlayerLineBridge {
  std::unique_ptr<FakeRect> rect;
  int crossings = 0;
  std::vector<Vector3> deathEffects;
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  void OnUnitTouch() override { ++crossings; }
  void ShowDeathEffect(const Vector3& p) override { deathEffects.push_back(p); }
};

struct FakePushable : IPushableBridge {
  std::unique_ptr<FakeRect> allyFace, enemyFace;
  // -1 marks powers that were not reported yet, as 0 is a real result when nobody pushes.
  std::int32_t ally = -1, enemy = -1;
  int calls = 0;
  const IGeoRectangleTrigger* AllyTrigger() const override { return allyFace.get(); }
  const IGeoRectangleTrigger* EnemyTrigger() const override { return enemyFace.get(); }
  void SetUnitsPower(std::int32_t a, std::int32_t e) override {
    ally = a;
    enemy = e;
    ++calls;
  }
};

struct FakeGuide : IUnitGuideBridge {
  std::unique_ptr<FakeRect> rect;
  Vector3 direction;
  int target = 0;
  std::vector<int> teams;
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  // Answers through the two reference parameters: whatever the caller passed in is overwritten by
  // the preset direction and target.
  void OnUnitTouched(int team, Vector3& d, int& t) override {
    teams.push_back(team);
    d = direction;
    t = target;
  }
};

struct FakeListener : IUnitTouchListener {
  std::unique_ptr<IGeoTriggerBridge> trigger;
  std::vector<int> touched;
  std::function<void(UnitOpti&)> onTouch;
  // The id is stored before the callback, which gets the live unit and may change it.
  void OnUnitTouch(UnitOpti& u) override {
    touched.push_back(u.EntityId);
    if (onTouch) onTouch(u);
  }
  const IGeoTriggerBridge* Trigger() const override { return trigger.get(); }
};

// Each test gets a fresh simulation whose time moves by Step alone, so results don't depend on the
// real clock.
class BattleTest : public ::testing::Test {
 protected:
  BattleTest() : movement(time), gc(movement, time) { gc.AssignBridge(&bridge); }

  // Spawns a unit and places its records as the engine bridge would before a tick.
  int Spawn(int team, Vector3 position, UnitType type = UnitType::NORMAL,
            Vector3 direction = {0.0f, 0.0f, 1.0f}) {
    const int id = gc.SpawnUnit(type, team, position, direction);
    // Id 0 stands for a spawn that gave no unit, and Place would then have no record to write to.
    if (id != 0) Place(id, position);
    return id;
  }
  // The unit and its movement each hold a position, and both must agree before a tick. The body's
  // worldPosition isn't touched.
  void Place(int id, Vector3 position) {
    auto unit = gc.GetUnit(id);
    unit->Position = position;
    unit->Movement->Position = position;
  }
  // Needs a unit that still exists. After a tick that may have removed it, compare gc.GetUnit(id)
  // with nullptr instead.
  UnitOpti& U(int id) { return *gc.GetUnit(id); }
  AttackableOpti& Life(int id) { return *gc.GetAttackable(id); }
  FakeUnitBridge& Body(int id) { return bridge.Body(gc, id); }
  // One frame of the given length, then one tick.
  void Step(float dt = 0.02f) {
    // The clock moves first, so the tick already works with this frame's length.
    time.BeginFrame(dt);
    gc.Tick();
  }

  // The order matters: the controller is built from the clock and the movement controller, and
  // being declared last it is destroyed first, while the bridge and its bodies still exist.
  engine::Time time;
  MovementController movement;
  FakeEngineBridge bridge;
  GameController gc;
};

}  // namespace battle::test_support
