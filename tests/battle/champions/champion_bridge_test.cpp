// A champion body in a headless battle: the engine bridge makes it from its template when the
// fever's champion is spawned, its projectile outlives a target whose pooled body goes to the
// next unit, and it goes back to its pool after its death timeline.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/champions/champion_bridge.h"
#include "battle/champions/champion_templates.h"
#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

// Zero speeds keep units where a test places them, so a changed position comes from a knock-back
// and not from walking.
MobDefinition Standing() {
  MobDefinition d;
  d.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"default", 0.0f, 0.0f, 0.5f}, {});
  d.m_ColliderScale = 0.3f;
  return d;
}

// Only the health varies between callers; both teams use 100 here, which the later damage checks
// rely on.
MobParameters Parameters(int health) {
  return MobParameters(nullptr, 1, health, 10, 10, 1, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1, 1);
}

// Timings are short so that a few frames cover them: the hit comes 0.05 s into the attack and the
// Alien's death lasts 0.2 s. The 5 s cooldown is long on purpose for the tests, as it keeps a
// second attack out of their time span.
const char* kTemplates = R"({"Champions": {"Alien": {
    "m_AttackCooldown": 5,
    "m_Detector": {"m_DetectionOffset": [0, 5], "m_DetectionSize": [10, 10]},
    "m_Timelines": {"Attack": {"m_Length": 0.1, "m_Markers": [{"m_Time": 0.05, "m_Name": "ExecuteAttack"}]},
                    "Death": {"m_Length": 0.2}},
    "m_Attack": {"type": "ChampionAttackAlien", "m_BaseProjectileDamageToUnits": 30,
                 "m_ProjectileVelocity": 2, "m_ProjectileOrigin": [0, 0, 0],
                 "m_DetectionAreaOffset": [0, 5], "m_DetectionAreaSize": [10, 10]}},
  "Mech": {
    "m_AttackCooldown": 5,
    "m_Detector": {"m_DetectionOffset": [0, 2.5], "m_DetectionSize": [4, 3]},
    "m_Timelines": {"Attack": {"m_Length": 0.1, "m_Markers": [{"m_Time": 0.05, "m_Name": "ExecuteAttack"}]}},
    "m_Attack": {"type": "ChampionAttackMech", "m_BaseAttackDamageToUnits": 200,
                 "m_AttackBoostIntensity": 8, "m_AttackOffset": [0, 2.5], "m_AttackSize": [4, 3]}}}})";

// Builds a whole battle without a window: frame loop, physics, simulation, bridge and one crowd
// per team. Tests add units through the crowds and then advance frames. The set-up order matters,
// because the bridge needs its definitions before activation and the crowds need the finished
// bridge.
class ChampionBridgeTest : public ::testing::Test {
 protected:
  ChampionBridgeTest() {
    engine::log::SetConsoleEnabled(false);
    loop.GetTime().SetFixedDeltaTime(0.02f);
    // Physics has no clock of its own and moves only with the loop's fixed step. The token is kept
    // because the callback captures this fixture and has to be removed before it goes.
    stepToken = loop.OnFixedStep.Add([this] { world.Step(loop.GetTime().FixedDeltaTime()); });
    templates = *ChampionTemplates::FromJson(nlohmann::json::parse(kTemplates));
    // The crowds' objects first: the scene is torn down in the order its objects were made,
    // and a crowd clears its units through the bridge's bodies.
    engine::GameObject& alliesObject = loop.Scenes().CreateGameObject("Allies");
    engine::GameObject& enemiesObject = loop.Scenes().CreateGameObject("Enemies");
    engine::GameObject& go = loop.Scenes().CreateGameObject("GameControllerBridge");
    // Inactive until the mob definitions and the champion factory below are set, so activation
    // finds them ready.
    go.SetActive(false);
    bridge = &go.AddComponent<GameControllerBridge>(controller, world, nullptr, nullptr);
    for (MobDefinition* d :
         {&bridge->m_AllyNormalUnitDefinition, &bridge->m_AllyGiantUnitDefinition,
          &bridge->m_AllyStrongerUnitDefinition, &bridge->m_EnemyNormalUnitDefinition,
          &bridge->m_EnemyGiantUnitDefinition, &bridge->m_ZombieUnitDefinition}) {
      *d = Standing();
    }
    bridge->m_ChampionDefinition.m_SpeedConfigs =
        UnitSpeedConfigurations(UnitSpeedConfig{"default", 0.0f, 0.0f, 0.5f}, {});
    // The bridge asks for champions by link name; this hook answers from the templates parsed
    // above, so no asset files are needed.
    bridge->m_ChampionTemplate = [this](const std::string& link, engine::Transform& parent) {
      return templates.InstantiateChampion(link, parent);
    };
    go.SetActive(true);
    bridge->ApplyMobParameters({Parameters(100), Parameters(100)});
    ChampionParameters champion(UnitParameters(1, 1000, 9999, 0, 1, 0, 0, 1, 1, 1, 0, 0), "Alien",
                                "", false, {}, false);
    // Gives the battle an Alien by default. A test that wants another champion applies its own
    // config before adding one.
    bridge->ApplyChampionsConfig({champion});
    // The objects were made earlier for teardown order, but their components can only be added now
    // because they take the bridge by reference. Team 0 is the allies, team 1 the enemies.
    allies = &alliesObject.AddComponent<CrowdController>(*bridge, controller, 0, 0.2f);
    enemies = &enemiesObject.AddComponent<CrowdController>(*bridge, controller, 1, 0.2f);
    allies->OnGamePhaseChanged(game::GamePhase::GAME);
    enemies->OnGamePhaseChanged(game::GamePhase::GAME);
  }
  // The loop is released by hand while the simulation and templates still exist. Left to member
  // order, it would go after them, and the scene's teardown would reach a controller that is
  // already destroyed.
  ~ChampionBridgeTest() override {
    loop.OnFixedStep.Remove(stepToken);
    loopOwner.reset();
  }

  // Gives null once the unit has left the simulation, so a test that wants to watch a dead unit's
  // body must fetch the pointer beforehand.
  UnitBridgeBase* BodyOf(int id) {
    auto unit = controller.GetUnit(id);
    return unit ? dynamic_cast<UnitBridgeBase*>(unit->Bridge.Get()) : nullptr;
  }
  // Uses the same 0.02 s as the fixed step, so frame counts convert directly: 50 frames are one
  // second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(0.02f);
  }

  engine::physics::PhysicsWorld world;
  std::unique_ptr<engine::FrameLoop> loopOwner = std::make_unique<engine::FrameLoop>();
  // The movement and game controllers below are built from this loop's clock, so it has to be
  // declared before them.
  engine::FrameLoop& loop = *loopOwner;
  MovementController movement{loop.GetTime()};
  GameController controller{movement, loop.GetTime()};
  ChampionTemplates templates;
  GameControllerBridge* bridge = nullptr;
  CrowdController* allies = nullptr;
  CrowdController* enemies = nullptr;
  engine::EventToken stepToken = 0;
};

// Bodies are pooled, so a projectile that held on to a body instead of a unit would turn towards
// whichever unit gets that body next.
TEST_F(ChampionBridgeTest, AProjectileNeverFollowsItsTargetsPooledBody) {
  const int target = enemies->AddUnit({0, 0, 6}, {0, 0, -1}, UnitType::NORMAL);
  UnitBridgeBase* targetBody = BodyOf(target);
  ASSERT_NE(targetBody, nullptr);
  const int champion = allies->AddUnit({0, 0, 0}, {0, 0, 1}, UnitType::CHAMPION);
  auto* body = dynamic_cast<ChampionBridge*>(BodyOf(champion));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(bridge->Champions().size(), 1u);
  EXPECT_TRUE(body->IsCanvasVisible());
  Frames(10);  // the attack's hit: a projectile flies at 2 units a second
  auto* alien = dynamic_cast<ChampionAttackAlien*>(
      body->SimpleBehaviour()->m_ChampionAttackController.get());
  ASSERT_NE(alien, nullptr);
  Projectile* projectile = alien->LastProjectile();
  ASSERT_NE(projectile, nullptr);
  ASSERT_TRUE(projectile->IsFlying());
  // Read while the target is alive. The target stands still, so this is also where it dies and
  // where the explosion must happen.
  const Vector3 lastSeen = projectile->TargetPosition();

  // The target dies; once its body is back in the pool the next enemy unit gets it.
  controller.InflictDamage(*controller.GetAttackable(target), 1000, DamageSource::Mob,
                           DamageType::Normal);
  // 0.4 s is enough for the dead unit to be removed and its body returned, while the projectile,
  // at 2 units a second, is still on its way to a target 6 units off.
  Frames(20);
  ASSERT_EQ(controller.GetUnit(target), nullptr);
  const int newcomer = enemies->AddUnit({4, 0, 1}, {0, 0, -1}, UnitType::NORMAL);
  ASSERT_EQ(BodyOf(newcomer), targetBody) << "the scenario needs the body to be reused";
  // Four more seconds cover the remaining flight. The whole test lasts 230 frames, or 4.6 s, less
  // than the 5 s cooldown, so no second projectile can touch the newcomer.
  Frames(200);
  EXPECT_FALSE(projectile->IsFlying());
  EXPECT_EQ(projectile->LastExplosion(), lastSeen);
  // Full health shows that the newcomer was neither followed nor caught in the explosion.
  EXPECT_EQ(controller.GetAttackable(newcomer)->CurrentLife, 100);
}

TEST_F(ChampionBridgeTest, ADeadChampionGoesBackToItsPoolAfterItsDeathTimeline) {
  const int champion = allies->AddUnit({0, 0, 0}, {0, 0, 1}, UnitType::CHAMPION);
  ChampionBridge* body = dynamic_cast<ChampionBridge*>(BodyOf(champion));
  ASSERT_NE(body, nullptr);
  controller.InflictDamage(*controller.GetAttackable(champion), 400, DamageSource::Mob,
                           DamageType::Normal);
  // 400 of 1000 life is lost, so body and health bar must both show 0.6.
  EXPECT_FLOAT_EQ(body->HealthFactor(), 0.6f);
  EXPECT_FLOAT_EQ(body->m_ChampionHealthBar.Fill(), 0.6f);
  controller.InflictDamage(*controller.GetAttackable(champion), 1000, DamageSource::Mob,
                           DamageType::Normal);
  // 0.06 s is enough for the simulation to drop the unit but not for the 0.2 s death timeline, so
  // the body is still listed while the unit is gone.
  Frames(3);
  EXPECT_EQ(controller.GetUnit(champion), nullptr);
  EXPECT_EQ(bridge->Champions().size(), 1u);  // its death timeline plays
  // The total is now 0.36 s, past the timeline's end, so the body has left the active list and
  // waits idle in the pool.
  Frames(15);
  EXPECT_TRUE(bridge->Champions().empty());
  EXPECT_EQ(bridge->GetChampionPool()->IdleCount(), 1u);
  // The same template again keeps the pool and its body.
  ChampionParameters again(UnitParameters(2, 1000, 9999, 0, 1, 0, 0, 1, 1, 1, 0, 0), "Alien", "",
                           false, {}, false);
  ChampionPool* pool = bridge->GetChampionPool();
  bridge->ApplyChampionsConfig({again});
  EXPECT_EQ(bridge->GetChampionPool(), pool);
  const int second = allies->AddUnit({0, 0, 0}, {0, 0, 1}, UnitType::CHAMPION);
  // The same pointer proves reuse; a rebuilt pool would have had to make a new body.
  EXPECT_EQ(BodyOf(second), body);
}

TEST_F(ChampionBridgeTest, TheMechsKnockBackSlidesTheUnitItKills) {
  ChampionParameters mech(UnitParameters(1, 1000, 9999, 0, 1, 0, 0, 1, 1, 1, 0, 0), "Mech", "",
                          false, {}, false);
  bridge->ApplyChampionsConfig({mech});
  // The enemy stands exactly at the Mech's detection and attack offset of 2.5, and the hit of 200
  // exceeds its 100 life.
  const int enemy = enemies->AddUnit({0, 0, 2.5f}, {0, 0, -1}, UnitType::NORMAL);
  UnitBridgeBase* enemyBody = BodyOf(enemy);
  ASSERT_NE(enemyBody, nullptr);
  allies->AddUnit({0, 0, 0}, {0, 0, 1}, UnitType::CHAMPION);
  // Steps one frame at a time and stops as soon as the unit is gone, so the position read next is
  // from the start of the slide. The limit of 20 frames keeps a missed hit from looping forever.
  for (int i = 0; i < 20 && controller.GetUnit(enemy); ++i) Frames(1);
  ASSERT_EQ(controller.GetUnit(enemy), nullptr) << "the mech's hit did not kill";
  const float hitAt = enemyBody->BodyWorldPosition().z;
  Frames(5);
  const float later = enemyBody->BodyWorldPosition().z;
  EXPECT_GT(later, hitAt + 0.1f) << "the dead unit does not slide away from the mech";
  // A kinematic body would ignore physics forces, so the dead body must be left dynamic to keep
  // sliding.
  EXPECT_FALSE(enemyBody->IsKinematic());
}

}  // namespace
}  // namespace battle
