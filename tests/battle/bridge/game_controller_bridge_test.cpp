#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/bridge/mob_spawner.h"
#include "battle/bridge/sprite_clip_fixture.h"
#include "battle/bridge/unit_spawn_scale_up.h"
#include "battle/bridge/unit_visual_definition.h"
#include "battle/bridge/units_visual_2d_data.h"
#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/general_settings.h"
#include "game/progress/game_events_dispatcher.h"

namespace battle {
namespace {

using engine::physics::BodyType;

MobDefinition Definition(std::shared_ptr<UnitVisualDefinition> visual) {
  MobDefinition d;
  d.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"default", 5.0f, 10.0f, 0.5f}, {});
  d.m_ColliderScale = 0.3f;
  d.m_OriginalVisualDefinition = std::move(visual);
  return d;
}

MobParameters Parameters(int health, std::shared_ptr<UnitVisualDefinition> visual = nullptr) {
  return MobParameters(std::move(visual), 1, health, 10, 10, 1, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0,
                       1, 1);
}

// A headless battle: frame loop with 50 Hz fixed steps, the physics world stepped after each
// fixed step, the simulation and its engine bridge, and one crowd per side.
class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    engine::log::SetConsoleEnabled(false);
    loop.GetTime().SetFixedDeltaTime(0.02f);
    stepToken = loop.OnFixedStep.Add([this] {
      ++physicsSteps;
      world.Step(loop.GetTime().FixedDeltaTime());
    });

    clips.Add("run", MakeClip());
    visual = std::make_shared<UnitVisualDefinition>();
    AnimationClipById entry;
    entry.m_Animation = SpriteClipLink("run", &clips);
    visual->m_Animations.push_back(entry);

    // Team colours told apart by their red channel: team * 10 + kind.
    for (int team = 0; team < 2; ++team) {
      auto c = [team](int kind) {
        return engine::Color{static_cast<float>(team * 10 + kind), 0.0f, 0.0f, 1.0f};
      };
      colours.team_colors.push_back(TeamColor{c(0), c(1), c(2), c(3), c(4)});
    }

    engine::GameObject& go = loop.Scenes().CreateGameObject("GameControllerBridge");
    go.SetActive(false);  // designer data first, then wake
    bridge = &go.AddComponent<GameControllerBridge>(controller, world, nullptr, &dispatcher);
    bridge->m_MobTemplate = [this](engine::Transform& parent) {
      engine::GameObject& mob = parent.GetGameObject().CreateChild("Mob");
      mob.AddComponent<UnitOptiBridge2d>().m_Visuals2dData = &colours;
      if (scaleUpTemplate) mob.AddComponent<UnitSpawnScaleUp>();
      return &mob.AddComponent<MobBridge>();
    };
    bridge->m_AllyNormalUnitDefinition = Definition(visual);
    bridge->m_AllyGiantUnitDefinition = Definition(visual);
    bridge->m_AllyStrongerUnitDefinition = Definition(visual);
    bridge->m_EnemyNormalUnitDefinition = Definition(visual);
    bridge->m_EnemyGiantUnitDefinition = Definition(visual);
    bridge->m_ZombieUnitDefinition = Definition(visual);
    go.SetActive(true);
    bridge->ApplyMobParameters({Parameters(100, visual), Parameters(50, visual)});
    bridge->ApplyGiantParameters(Parameters(400));
    bridge->Init();

    allies = &loop.Scenes().CreateGameObject("Allies").AddComponent<CrowdController>(
        *bridge, controller, 0, 0.2f);
    enemies = &loop.Scenes().CreateGameObject("Enemies").AddComponent<CrowdController>(
        *bridge, controller, 1, 0.2f);
    allies->OnGamePhaseChanged(game::GamePhase::GAME);
    enemies->OnGamePhaseChanged(game::GamePhase::GAME);
  }
  ~BridgeTest() override {
    loop.OnFixedStep.Remove(stepToken);
    loopOwner.reset();
  }

  static SpriteAnimationClip MakeClip() {
    return test_support::EightDirectionClip(
        {"top", "topright", "right", "downright", "down", "downleft", "left", "topleft"});
  }

  MobBridge* BodyOf(int id) {
    auto unit = controller.GetUnit(id);
    return unit ? dynamic_cast<MobBridge*>(unit->Bridge.Get()) : nullptr;
  }

  int SpawnAlly(float x = 0.0f, float z = 0.0f) {
    return allies->AddUnit({x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, UnitType::NORMAL);
  }

  // The world and the simulation outlive the scene objects that use them: the scene goes
  // first (see the destructor).
  engine::physics::PhysicsWorld world;
  game::GameEventsDispatcher dispatcher;
  std::unique_ptr<engine::FrameLoop> loopOwner = std::make_unique<engine::FrameLoop>();
  engine::FrameLoop& loop = *loopOwner;
  MovementController movement{loop.GetTime()};
  GameController controller{movement, loop.GetTime()};
  SpriteClipLibrary clips;
  std::shared_ptr<UnitVisualDefinition> visual;
  UnitsVisual2dData colours;
  bool scaleUpTemplate = false;  // mob bodies made from now on scale up when spawned
  GameControllerBridge* bridge = nullptr;
  CrowdController* allies = nullptr;
  CrowdController* enemies = nullptr;
  engine::EventToken stepToken = 0;
  int physicsSteps = 0;
};

TEST_F(BridgeTest, FrameWithoutPhysicsStepGathersTimeAndDoesNotTick) {
  const int id = SpawnAlly();
  loop.Frame(0.015f);  // owes less than one fixed step
  EXPECT_EQ(physicsSteps, 0);
  EXPECT_EQ(bridge->TickCount(), 0);
  EXPECT_FLOAT_EQ(bridge->AccumulatedDeltaTime(), 0.015f);
  EXPECT_EQ(controller.GetUnit(id)->Movement->Velocity(), Vector3());  // never ticked

  loop.Frame(0.015f);  // one step: the tick gets both frames' time
  EXPECT_EQ(physicsSteps, 1);
  EXPECT_EQ(bridge->TickCount(), 1);
  EXPECT_FLOAT_EQ(bridge->AnimationTime(), 0.03f);
  EXPECT_FLOAT_EQ(bridge->AccumulatedDeltaTime(), 0.0f);
  EXPECT_FALSE(bridge->MustRunUpdateLogic());
  // The velocity went out to the body after the tick.
  EXPECT_FLOAT_EQ(world.GetVelocity(BodyOf(id)->Body()).z, 5.0f);
}

TEST_F(BridgeTest, SeveralPhysicsStepsInOneFrameGiveOneTick) {
  const int id = SpawnAlly();
  loop.Frame(0.02f);  // tick once so the body has its velocity
  const float z0 = BodyOf(id)->BodyWorldPosition().z;
  loop.Frame(0.1f);  // five fixed steps
  EXPECT_EQ(physicsSteps, 6);
  EXPECT_EQ(bridge->TickCount(), 2);
  // The physics moved the body five steps; the tick read the position back.
  EXPECT_NEAR(controller.GetUnit(id)->Position.z - z0, 5.0f * 0.1f, 1e-4);
}

TEST_F(BridgeTest, UnitLimitStartsAboveFifteenHundredMobBodies) {
  for (int i = 0; i < 1500; ++i) SpawnAlly(static_cast<float>(i % 50), static_cast<float>(i / 50));
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->Mobs().size(), 1500u);
  EXPECT_FALSE(bridge->ShouldLimitUnits());
  SpawnAlly(-5.0f, -5.0f);
  loop.Frame(0.02f);
  EXPECT_TRUE(bridge->ShouldLimitUnits());
}

TEST_F(BridgeTest, ChunkStartDespawnsLeftoverUnitsWithItsLogLine) {
  SpawnAlly();
  enemies->AddUnit({0, 0, 10}, {0, 0, -1}, UnitType::NORMAL);
  engine::log::Capture log;
  bridge->OnChunkStarted();
  EXPECT_TRUE(log.Contains(
      "There are garbage units before starting a chunk. Probably it will cause problems"));
  EXPECT_TRUE(log.Contains("GameControllerBridge: Failed to find the Player object"));
  EXPECT_EQ(controller.GetUnitCount(0), 0);
  EXPECT_EQ(controller.GetUnitCount(1), 0);

  // With a defence line, enemies walk against its forward.
  engine::GameObject& line = loop.Scenes().CreateGameObject("PlayerLine");
  line.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  bridge->SetPlayerLine(&line.GetTransform());
  log.Clear();
  bridge->OnChunkStarted();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_NEAR(bridge->EnemyUnitDirection().x, -1.0f, 1e-5);
}

TEST_F(BridgeTest, PoolPrefillsTenAndGrowsByOne) {
  EXPECT_EQ(bridge->MobPool().IdleCount(), 10u);
  EXPECT_EQ(bridge->MobPool().CreatedCount(), 10);
  std::vector<int> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(SpawnAlly(static_cast<float>(i), 0));
  EXPECT_EQ(bridge->MobPool().CreatedCount(), 10);
  EXPECT_EQ(bridge->MobPool().IdleCount(), 0u);
  ids.push_back(SpawnAlly(20, 0));  // the queue is empty: one more is made
  EXPECT_EQ(bridge->MobPool().CreatedCount(), 11);

  // Killed with death effects off, a body is back in the pool at the next bridge update.
  allies->DisableDeathTheatrics = true;
  MobBridge* first = BodyOf(ids[0]);
  controller.DespawnUnit(ids[0]);
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->MobPool().IdleCount(), 1u);
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  EXPECT_EQ(allies->DeathEffectsPlayed(), 0);
  // And it is the one taken next, with no new object made.
  const int again = SpawnAlly(30, 0);
  EXPECT_EQ(BodyOf(again), first);
  EXPECT_EQ(bridge->MobPool().CreatedCount(), 11);
}

TEST_F(BridgeTest, DeadBodyTurnsKinematicUnlessAKnockBackRuns) {
  const int still = SpawnAlly(0, 0);
  const int thrown = SpawnAlly(5, 0);
  loop.Frame(0.02f);
  const float now = movement.GameTime();
  controller.GetUnit(thrown)->Movement->Boosts.push_back(
      MovementOpti::Boost{1.0f, now, Vector3{3, 0, 0}, BoostSource::HitBoost});
  controller.GetUnit(still)->Movement->Boosts.push_back(
      MovementOpti::Boost{1.0f, now, Vector3{3, 0, 0}, BoostSource::Shoot});
  MobBridge* stillBody = BodyOf(still);
  MobBridge* thrownBody = BodyOf(thrown);
  controller.DespawnUnit(still);
  controller.DespawnUnit(thrown);

  EXPECT_EQ(world.GetType(stillBody->Body()), BodyType::Kinematic);
  EXPECT_EQ(world.GetVelocity(stillBody->Body()), (engine::physics::Vec2{0, 0}));
  EXPECT_EQ(world.GetType(thrownBody->Body()), BodyType::Dynamic);
  EXPECT_FLOAT_EQ(world.GetVelocity(thrownBody->Body()).x, 3.0f);  // boost alone, no walking
  EXPECT_FLOAT_EQ(world.GetVelocity(thrownBody->Body()).z, 0.0f);
  EXPECT_TRUE(thrownBody->IsWaitingToDisappear());

  // The body waits for the crowd's delay, sliding meanwhile, then goes back to the pool.
  const float x0 = thrownBody->BodyWorldPosition().x;
  loop.Frame(0.1f);
  EXPECT_GT(thrownBody->BodyWorldPosition().x, x0);
  EXPECT_EQ(bridge->Mobs().size(), 2u);
  loop.Frame(0.2f);
  EXPECT_TRUE(bridge->Mobs().empty());
  EXPECT_EQ(allies->DeathEffectsPlayed(), 2);
}

TEST_F(BridgeTest, SpriteSideAndFrameFollowTheCameraAndTheSharedClock) {
  const int id = SpawnAlly();
  MobBridge* body = BodyOf(id);
  for (int i = 0; i < 3; ++i) loop.Frame(0.02f);
  const UnitOptiBridge2d& sprite = *body->m2d;
  ASSERT_NE(sprite.CurrentAnimation(), nullptr);
  // Walking straight away from the camera (both along +z): the top side.
  EXPECT_EQ(sprite.CurrentDirection(), SpriteDirection::Top);
  const int expected =
      sprite.CurrentAnimation()->FrameIndex(bridge->AnimationTime(), sprite.Offset(), 8);
  EXPECT_EQ(sprite.CurrentFrame(), expected);
  ASSERT_NE(sprite.Renderer().sprite, nullptr);
  EXPECT_EQ(sprite.Renderer().sprite->name, "top" + std::to_string(expected));

  // An enemy walks toward the camera: the down side.
  const int enemy = enemies->AddUnit({0, 0, 30}, {0, 0, -1}, UnitType::NORMAL);
  loop.Frame(0.02f);
  EXPECT_EQ(BodyOf(enemy)->m2d->CurrentDirection(), SpriteDirection::Down);
}

// A unit killed in a fight during the tick: when its body goes back to the pool depends on
// its crowd's mode.
TEST_F(BridgeTest, DeadBodyDelayFollowsTheCrowdMode) {
  struct Case {
    const char* name;
    void (*set)(CrowdController&);
    int framesInList;  // ticking frames of 0.15 s after the death frame that still show it
  };
  const Case cases[] = {
      {"theatrics off", [](CrowdController& c) { c.DisableDeathTheatrics = true; }, -1},
      {"bonus level", [](CrowdController& c) { c.SetBonusLevelMode(); }, 0},
      {"AI level", [](CrowdController& c) { c.SetAIGameMode(); }, 1},  // 0.2 s
  };
  bridge->ApplyMobParameters({Parameters(100, visual), Parameters(5, visual)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enemies->DisableDeathTheatrics = false;
    enemies->SetNormalGameMode();
    c.set(*enemies);
    const int ally = SpawnAlly(0, 0);
    const int enemy = enemies->AddUnit({0, 0, 0.1f}, {0, 0, -1}, UnitType::NORMAL);
    MobBridge* body = BodyOf(enemy);
    loop.Frame(0.02f);  // the fight kills the enemy in this frame's tick
    ASSERT_EQ(controller.GetUnit(enemy), nullptr);
    auto inList = [&] {
      for (const auto& h : bridge->Mobs()) {
        if (h.Get() == body) return true;
      }
      return false;
    };
    EXPECT_EQ(inList(), c.framesInList >= 0);
    for (int f = 0; f < c.framesInList; ++f) {
      loop.Frame(0.15f);
      EXPECT_TRUE(inList()) << "frame " << f;
    }
    loop.Frame(0.15f);
    EXPECT_FALSE(inList());
    controller.DespawnUnit(ally);
    allies->DisableDeathTheatrics = true;
    loop.Frame(0.02f);
    allies->DisableDeathTheatrics = false;
  }
}

TEST_F(BridgeTest, UnitKindsByTeamAndType) {
  EXPECT_EQ(bridge->GetUnitData(1, UnitType::NORMAL)->DefaultMaxLife(), 50);
  EXPECT_EQ(bridge->GetUnitData(1, UnitType::STRONGER)->DefaultMaxLife(), 50);  // enemy giant
  EXPECT_EQ(bridge->GetUnitData(2, UnitType::GIANT), bridge->GetUnitData(1, UnitType::STRONGER));
  EXPECT_EQ(bridge->GetUnitData(0, UnitType::STRONGER)->DefaultMaxLife(), 300);
  EXPECT_EQ(bridge->GetUnitData(0, UnitType::GIANT)->DefaultMaxLife(), 400);
  EXPECT_EQ(bridge->GetUnitData(1, UnitType::ZOMBIE)->DefaultMaxLife(), 100);  // ally NORMAL

  engine::log::Capture log;
  EXPECT_FALSE(bridge->SpawnUnit(static_cast<UnitType>(7)));
  EXPECT_TRUE(log.Contains("Trying to spawn an unsupported unit type"));
  EXPECT_FALSE(bridge->SpawnUnit(UnitType::CHAMPION));  // no champion configuration applied

  bridge->Reset();
  EXPECT_EQ(bridge->GetUnitData(0, UnitType::NORMAL), nullptr);
}

TEST_F(BridgeTest, ASpeedConfigurationChosenBetweenSpawnsResolvesTheKindsAgain) {
  for (MobDefinition* d : {&bridge->m_AllyNormalUnitDefinition, &bridge->m_EnemyNormalUnitDefinition,
                           &bridge->m_AllyGiantUnitDefinition}) {
    d->m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"default", 5.0f, 10.0f, 0.5f},
                                                {UnitSpeedConfig{"AI_Specific", 8.0f, 12.0f, 0.5f}});
  }
  bridge->ApplyMobParameters({Parameters(100, visual), Parameters(50, visual)});
  bridge->ApplyGiantParameters(Parameters(400));
  const int before = SpawnAlly();
  struct Case {
    const char* name;
    float speed;
  };
  for (const Case& c : {Case{"AI_Specific", 8.0f}, Case{"", 5.0f}, Case{"AI_Specific", 8.0f},
                        Case{"No_Such_Configuration", 5.0f}}) {
    bridge->SelectUnitSpeedConfiguration(c.name);
    EXPECT_FLOAT_EQ(bridge->GetUnitData(0, UnitType::NORMAL)->Speed(), c.speed) << c.name;
    EXPECT_FLOAT_EQ(bridge->GetUnitData(1, UnitType::NORMAL)->Speed(), c.speed) << c.name;
    EXPECT_FLOAT_EQ(bridge->GetUnitData(0, UnitType::GIANT)->Speed(), c.speed) << c.name;
    EXPECT_EQ(bridge->GetUnitData(0, UnitType::GIANT)->DefaultMaxLife(), 400) << c.name;
    EXPECT_EQ(bridge->GetUnitData(1, UnitType::NORMAL)->DefaultMaxLife(), 50) << c.name;
  }
  // A unit on the field keeps what it was spawned with, and spawning goes on.
  ASSERT_NE(controller.GetUnit(before), nullptr);
  EXPECT_NE(SpawnAlly(), 0);
}

TEST_F(BridgeTest, ResetPoolLogsOnlyWhileBodiesAreStillInUse) {
  engine::log::Capture log;
  bridge->ResetPool();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  SpawnAlly();
  bridge->ResetPool();
  EXPECT_TRUE(log.Contains("Destroying a bridge that is still being used"));
  EXPECT_TRUE(bridge->Mobs().empty());
}

TEST_F(BridgeTest, ReleasingTheLevelCleansBodiesBeforeDestroyingThem) {
  SpawnAlly();
  ASSERT_EQ(bridge->Mobs().size(), 1u);
  engine::Handle<MobBridge> mob = bridge->Mobs()[0];
  ASSERT_TRUE(mob->Data());
  bridge->ResetPool();
  // Destroyed at the end of the frame; by then it holds nothing of the level it served.
  ASSERT_TRUE(mob.Get());
  EXPECT_EQ(mob->Data(), nullptr);
}

TEST_F(BridgeTest, BackHomeTheIdleBodiesBeyondTheFirstFillAreDestroyed) {
  allies->DisableDeathTheatrics = true;
  std::vector<int> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(SpawnAlly(static_cast<float>(i), 0));
  const int kept = SpawnAlly(-5, 0);
  for (int id : ids) controller.DespawnUnit(id);
  loop.Frame(0.02f);
  ASSERT_EQ(bridge->MobPool().IdleCount(), 40u);
  const std::size_t objects = loop.Scenes().ObjectCount();
  const int circles = world.BodyCount();

  dispatcher.SetPhase(game::GamePhase::MAIN_MENU);
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->MobPool().IdleCount(), MobBridgePool::kInitialEntities);
  ASSERT_NE(bridge->MobPool().Parent(), nullptr);
  EXPECT_EQ(bridge->MobPool().Parent()->GetTransform().ChildCount(),
            MobBridgePool::kInitialEntities + 1);
  EXPECT_LT(loop.Scenes().ObjectCount(), objects);
  EXPECT_EQ(world.BodyCount(), circles - 30);
  // The body still in play is its owner's business.
  ASSERT_NE(BodyOf(kept), nullptr);
  EXPECT_TRUE(world.IsValid(BodyOf(kept)->Body()));

  // The places of the released bodies are filled by new bodies, each in its old circle's slot.
  const int created = bridge->MobPool().CreatedCount();
  for (int i = 0; i < 40; ++i) SpawnAlly(static_cast<float>(i), 3.0f);
  EXPECT_EQ(bridge->MobPool().CreatedCount(), created + 30);
  EXPECT_EQ(world.BodyCount(), circles);
  EXPECT_EQ(bridge->MobPool().IdleCount(), 0u);
}

TEST_F(BridgeTest, APlayStartsWithObjectsBuiltAheadThatHomeGivesBack) {
  bridge->m_LevelPoolStock = 30;
  dispatcher.SetPhase(game::GamePhase::GAME);
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->MobPool().StockCount(), 20u);  // with the ten idle bodies, thirty
  const std::size_t objects = loop.Scenes().ObjectCount();
  const int created = bridge->MobPool().CreatedCount();
  std::vector<int> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(SpawnAlly(static_cast<float>(i), 0));
  loop.Frame(0.02f);
  EXPECT_EQ(loop.Scenes().ObjectCount(), objects) << "a spawn built an object";
  EXPECT_EQ(bridge->MobPool().CreatedCount(), created + 20);
  EXPECT_EQ(bridge->MobPool().StockCount(), 0u);
  for (int id : ids) ASSERT_NE(BodyOf(id), nullptr);
  EXPECT_TRUE(world.IsValid(BodyOf(ids.back())->Body()));

  // Back home with bodies in stock: they go with the idle bodies beyond the first fill.
  allies->DisableDeathTheatrics = true;
  for (int id : ids) controller.DespawnUnit(id);
  loop.Frame(0.02f);
  bridge->m_LevelPoolStock = 50;
  dispatcher.SetPhase(game::GamePhase::GAME);
  dispatcher.SetPhase(game::GamePhase::MAIN_MENU);
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->MobPool().StockCount(), 0u);
  EXPECT_EQ(bridge->MobPool().Parent()->GetTransform().ChildCount(),
            MobBridgePool::kInitialEntities);
}

// The same fight after the same history, once with the pool kept whole and once trimmed back
// home and stocked for the next play: the trimmed pool makes its bodies again in the order and
// the physics slots the kept one hands its idle bodies out in, so the fight plays the same to
// the last position.
TEST(BridgeFight, PlaysTheSameAfterATrimAsWithThePoolKeptWhole) {
  struct Rig : BridgeTest {
    void TestBody() override {}
    std::vector<float> Fight() {
      std::vector<int> ids;
      for (int i = 0; i < 30; ++i) {
        const auto x = static_cast<float>(i % 6) * 0.7f;
        const auto z = static_cast<float>(i / 6) * 0.7f;
        ids.push_back(SpawnAlly(x, z));
        ids.push_back(enemies->AddUnit({x + 0.3f, 0.0f, 12.0f + z}, {0.0f, 0.0f, -1.0f},
                                       UnitType::NORMAL));
      }
      for (int f = 0; f < 250; ++f) loop.Frame(0.02f);
      std::vector<float> out = {static_cast<float>(controller.GetUnitCount(0)),
                                static_cast<float>(controller.GetUnitCount(1))};
      for (int id : ids) {
        if (MobBridge* body = BodyOf(id)) {
          const engine::Vector3 p = body->BodyWorldPosition();
          out.insert(out.end(), {p.x, p.z, static_cast<float>(body->Body().index)});
        } else {
          out.push_back(-1.0f);
        }
      }
      return out;
    }
    int Created() const { return bridge->MobPool().CreatedCount(); }
    // Bodies taken and given back every third first and then the rest from the end, so the
    // idle queue is out of its making order; then home, where the trim may run.
    void UseAndGiveBack(bool trim) {
      allies->DisableDeathTheatrics = true;
      std::vector<int> earlier;
      for (int i = 0; i < 50; ++i) earlier.push_back(SpawnAlly(static_cast<float>(i), 40.0f));
      for (std::size_t i = 0; i < earlier.size(); i += 3) controller.DespawnUnit(earlier[i]);
      for (std::size_t i = earlier.size(); i-- > 0;) {
        if (i % 3 != 0) controller.DespawnUnit(earlier[i]);
      }
      loop.Frame(0.02f);
      if (trim) {
        bridge->ReleaseIdleBodies();
        bridge->m_LevelPoolStock = 45;
        bridge->PrepareForPlay();  // and the new bodies come from the stock
      }
      loop.Frame(0.02f);
      allies->DisableDeathTheatrics = false;
    }
  };
  Rig kept;
  kept.UseAndGiveBack(/*trim=*/false);
  const std::vector<float> whole = kept.Fight();
  Rig trimmed;
  trimmed.UseAndGiveBack(/*trim=*/true);
  const int created = trimmed.Created();
  const std::vector<float> after = trimmed.Fight();

  EXPECT_GT(trimmed.Created(), created) << "no released place was filled";
  ASSERT_GT(whole[0] + whole[1], 0.0f);
  EXPECT_LT(whole[0] + whole[1], 60.0f) << "the sides did not fight";
  EXPECT_EQ(after, whole);
}

TEST_F(BridgeTest, CrowdRefusesRoundTransitionAndRemovesMenuPreviews) {
  allies->OnGameSubPhaseChanged(game::GameSubPhase::ROUND_TRANSITION);
  EXPECT_EQ(SpawnAlly(), 0);
  EXPECT_EQ(controller.GetUnitCount(0), 0);
  allies->OnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);

  allies->OnGamePhaseChanged(game::GamePhase::MAIN_MENU);
  const int preview = SpawnAlly();
  EXPECT_EQ(allies->PreviewUnitCount(), 1u);
  loop.Frame(1.0f);
  EXPECT_NE(controller.GetUnit(preview), nullptr);
  loop.Frame(0.6f);  // 1.5 s of game time have passed
  EXPECT_EQ(controller.GetUnit(preview), nullptr);
  EXPECT_EQ(allies->PreviewUnitCount(), 0u);

  SpawnAlly();
  SpawnAlly(2, 0);
  allies->OnGamePhaseChanged(game::GamePhase::GAME);  // any change despawns previews at once
  EXPECT_EQ(controller.GetUnitCount(0), 0);
  const int kept = SpawnAlly();
  loop.Frame(2.0f);
  EXPECT_NE(controller.GetUnit(kept), nullptr);

  int died = 0;
  allies->onUnitDie.Add([&] { ++died; });
  // The quality settings' switch turns the crowd's particles off as well.
  foundation::GeneralSettings quality;
  quality.GameplayParticles = false;
  allies->SetGeneralSettings(&quality);
  const int effects = allies->DeathEffectsPlayed();
  allies->ClearUnits();
  EXPECT_EQ(died, 1);
  EXPECT_EQ(allies->DeathEffectsPlayed(), effects);  // no particles, the event still raised
  allies->SetGeneralSettings(nullptr);
  allies->GameplayParticles = false;
  SpawnAlly();
  allies->ClearUnits();
  EXPECT_EQ(died, 2);
  EXPECT_EQ(allies->DeathEffectsPlayed(), effects);
}

TEST_F(BridgeTest, EventsBusDrivesChunkStartsAndCrowdPhases) {
  CrowdController& faction =
      loop.Scenes().CreateGameObject("Faction").AddComponent<CrowdController>(*bridge, controller,
                                                                              2, 0.2f, &dispatcher);
  dispatcher.SetPhase(game::GamePhase::GAME);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_TRANSITION);
  EXPECT_EQ(faction.AddUnit({0, 0, 5}, {0, 0, -1}, UnitType::NORMAL), 0);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  EXPECT_NE(faction.AddUnit({0, 0, 5}, {0, 0, -1}, UnitType::NORMAL), 0);

  engine::log::Capture log;
  dispatcher.TriggerOnStartChunk(nullptr);
  EXPECT_TRUE(log.Contains("There are garbage units before starting a chunk"));
  EXPECT_EQ(controller.GetUnitCount(2), 0);

  loop.Scenes().Destroy(&faction.GetGameObject());
  loop.Frame(0.02f);
  dispatcher.SetPhase(game::GamePhase::MAIN_MENU);  // the destroyed crowd no longer listens
}

TEST_F(BridgeTest, MobSpawnerPlacesItsGroupAroundItself) {
  foundation::StdRandomSource random(7);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Spawner");
  go.GetTransform().SetPosition({10, 0, 20});
  MobSpawner& spawner = go.AddComponent<MobSpawner>(controller, random);
  spawner.m_Amount = 12;
  spawner.m_TeamId = 1;
  spawner.m_SpawnOffset = 2.0f;
  spawner.Spawn();
  EXPECT_EQ(controller.GetUnitCount(1), 12);
  for (const engine::Handle<MobBridge>& mob : bridge->Mobs()) {
    const Vector3 p = mob->BodyWorldPosition();
    EXPECT_LE(std::abs(p.x - 10.0f), 2.0f);
    EXPECT_LE(std::abs(p.z - 20.0f), 2.0f);
  }
}

// The circle pushes at the unit's size: collider radius times the object's scale, kept in step
// with every scale change of the body.
TEST_F(BridgeTest, BodyCircleFollowsTheUnitScale) {
  bridge->m_AllyGiantUnitDefinition.m_InitialScale = 2.5f;
  bridge->m_AllyGiantUnitDefinition.m_UseScaler = true;
  bridge->m_AllyGiantUnitDefinition.m_ScalerMinScale = 1.5f;
  bridge->ApplyGiantParameters(Parameters(400));

  const int normal = SpawnAlly(0, 0);
  const int giant = allies->AddUnit({5, 0, 0}, {0, 0, 1}, UnitType::GIANT);
  MobBridge* giantBody = BodyOf(giant);
  EXPECT_FLOAT_EQ(world.GetRadius(BodyOf(normal)->Body()), 0.3f);
  EXPECT_FLOAT_EQ(world.GetRadius(giantBody->Body()), 0.3f * 2.5f);

  // The giant's scale follows its life (halfway: 2.0), and its circle with it.
  controller.GetUnit(giant)->Attackable->CurrentLife /= 2;
  loop.Frame(0.02f);
  EXPECT_FLOAT_EQ(giantBody->GetTransform().LocalScale().x, 2.0f);
  EXPECT_FLOAT_EQ(world.GetRadius(giantBody->Body()), 0.3f * 2.0f);

  // Back in the pool the body is unit size again; taken as a normal unit it is its size.
  allies->DisableDeathTheatrics = true;
  controller.DespawnUnit(giant);
  loop.Frame(0.02f);
  EXPECT_FLOAT_EQ(world.GetRadius(giantBody->Body()), 0.3f);
  int reused = 0;
  for (int i = 0; i < 10 && BodyOf(reused) != giantBody; ++i) {
    reused = SpawnAlly(8.0f + static_cast<float>(i), 0);
  }
  ASSERT_EQ(BodyOf(reused), giantBody);
  EXPECT_FLOAT_EQ(world.GetRadius(giantBody->Body()), 0.3f);
}

TEST_F(BridgeTest, SpawnScaleUpGrowsTheCircleBeforeEachTick) {
  bridge->ResetPool();  // new bodies from the template with the scale-up
  scaleUpTemplate = true;
  const int id = SpawnAlly();
  MobBridge* body = BodyOf(id);
  ASSERT_NE(body->GetComponent<UnitSpawnScaleUp>(), nullptr);
  loop.Frame(0.02f);
  const float partway = body->GetTransform().LocalScale().x;
  EXPECT_LT(partway, 1.0f);
  loop.Frame(0.02f);  // the tick of this frame read the scale of the last one
  EXPECT_FLOAT_EQ(world.GetRadius(body->Body()), 0.3f * partway);
  for (int i = 0; i < 20; ++i) loop.Frame(0.02f);
  EXPECT_FLOAT_EQ(world.GetRadius(body->Body()), 0.3f);
}

// Giants and zombies keep their definition's look; normal units wear the mob card's.
TEST_F(BridgeTest, ZombieKeepsItsDefinitionLookAndWearsTheZombieColour) {
  auto cardLook = std::make_shared<UnitVisualDefinition>();
  auto zombieLook = std::make_shared<UnitVisualDefinition>();
  auto giantLook = std::make_shared<UnitVisualDefinition>();
  bridge->m_ZombieUnitDefinition = Definition(zombieLook);
  bridge->m_EnemyGiantUnitDefinition = Definition(giantLook);
  bridge->ApplyMobParameters({Parameters(100, cardLook), Parameters(50, cardLook)});

  auto look = [this](int team, UnitType type) {
    return dynamic_cast<const MobData&>(*bridge->GetUnitData(team, type)).VisualDefinition();
  };
  EXPECT_EQ(look(0, UnitType::NORMAL), cardLook);
  EXPECT_EQ(look(0, UnitType::ZOMBIE), zombieLook);
  EXPECT_EQ(look(1, UnitType::ZOMBIE), zombieLook);
  EXPECT_EQ(look(1, UnitType::GIANT), giantLook);
  // Its numbers are still those of a normal ally.
  EXPECT_EQ(bridge->GetUnitData(1, UnitType::ZOMBIE)->DefaultMaxLife(), 100);

  const int zombie = enemies->AddUnit({0, 0, 10}, {0, 0, -1}, UnitType::ZOMBIE);
  const UnitOptiBridge2d& sprite = *BodyOf(zombie)->m2d;
  EXPECT_EQ(sprite.VisualDefinition(), zombieLook);
  EXPECT_FLOAT_EQ(sprite.Renderer().teamColor.r, 13.0f);  // team 1's zombie colour
}

}  // namespace
}  // namespace battle

#include "battle/defence/giant_flag_controller.h"
#include "game/progress/match.h"
#include "online/i_match_maker.h"

namespace battle {
namespace {

struct OneMatchMaker : online::IMatchMaker {
  game::Match match;
  const game::Match& CreateMatch(game::GameMode, int) override { return match; }
  const game::Match& CurrentMatch() const override { return match; }
};

// The first enemy giant of a team carries the flag while the team has none; the flag goes back
// with its giant's body, and the player's giants never carry one.
TEST_F(BridgeTest, OneGiantFlagPerEnemyTeamAtATime) {
  const int first = enemies->AddUnit({0, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  const int second = enemies->AddUnit({2, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  const int ally = allies->AddUnit({0, 0, 4}, {0, 0, 1}, UnitType::GIANT);
  ASSERT_TRUE(BodyOf(first) && BodyOf(second) && BodyOf(ally));
  EXPECT_NE(BodyOf(first)->Flag(), nullptr);
  EXPECT_EQ(BodyOf(first)->Flag()->TeamId, 1);
  EXPECT_EQ(BodyOf(second)->Flag(), nullptr);
  EXPECT_EQ(BodyOf(ally)->Flag(), nullptr);
  EXPECT_EQ(bridge->Flags().Alive(1), 1);
  EXPECT_EQ(bridge->Flags().Alive(0), 0);

  bridge->DespawnUnit(*BodyOf(first));
  EXPECT_EQ(bridge->Flags().Alive(1), 0);
  const int third = enemies->AddUnit({4, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  ASSERT_TRUE(BodyOf(third));
  EXPECT_NE(BodyOf(third)->Flag(), nullptr);
  EXPECT_EQ(BodyOf(second)->Flag(), nullptr) << "a giant already out does not take it later";
}

// Releasing the level cleans each body before it goes: no flag is still counted for the next
// level, whose first enemy giant carries one again.
TEST_F(BridgeTest, ReleasingTheLevelGivesTheGiantFlagsBack) {
  enemies->AddUnit({0, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  ASSERT_EQ(bridge->Flags().Alive(1), 1);
  bridge->ResetPool();
  loop.Frame(0.02f);
  EXPECT_EQ(bridge->Flags().Alive(1), 0);
  bridge->Init();
  const int next = enemies->AddUnit({0, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  ASSERT_TRUE(BodyOf(next));
  EXPECT_NE(BodyOf(next)->Flag(), nullptr);
}

// A play's flags are made as it starts and lent to its giants in turn: the same flag hangs under
// each giant in turn, is hidden while no giant carries it, and goes when the game is back home.
TEST_F(BridgeTest, APlayLendsTheFlagItMadeAheadToEachGiantInTurn) {
  dispatcher.SetPhase(game::GamePhase::GAME);
  loop.Frame(0.02f);
  const std::size_t objects = loop.Scenes().ObjectCount();
  const int first = enemies->AddUnit({0, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  ASSERT_TRUE(BodyOf(first));
  GiantFlagController* flag = BodyOf(first)->Flag();
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->TeamId, 1);
  EXPECT_TRUE(flag->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(flag->GetTransform().IsChildOf(BodyOf(first)->GetTransform()));
  EXPECT_EQ(loop.Scenes().ObjectCount(), objects) << "a flag was built in play";

  bridge->DespawnUnit(*BodyOf(first));
  EXPECT_FALSE(flag->GetGameObject().ActiveSelf());
  EXPECT_FALSE(flag->GetTransform().IsChildOf(BodyOf(first)->GetTransform()));
  const int next = enemies->AddUnit({2, 0, 0}, {0, 0, -1}, UnitType::GIANT);
  ASSERT_TRUE(BodyOf(next));
  EXPECT_EQ(BodyOf(next)->Flag(), flag);
  EXPECT_TRUE(flag->GetTransform().IsChildOf(BodyOf(next)->GetTransform()));
  EXPECT_EQ(bridge->Flags().Alive(1), 1);

  bridge->DespawnUnit(*BodyOf(next));
  const engine::Handle<GiantFlagController> kept(flag);
  dispatcher.SetPhase(game::GamePhase::MAIN_MENU);
  loop.Frame(0.02f);
  EXPECT_EQ(kept.Get(), nullptr);
  EXPECT_EQ(bridge->Flags().Alive(1), 0);
}

TEST(GiantFlagControllerTest, ShowsTheTeamsRivalAvatarAndHidesInABossMatch) {
  engine::FrameLoop loop;
  OneMatchMaker matchMaker;
  for (const char* avatar : {"avatar_first", "avatar_second"}) {
    game::StarRankDioramaProgressPlayerProfile rival;
    rival.UserProfile.Avatar = avatar;
    matchMaker.match.Rivals.push_back(rival);
  }
  auto make = [&](int team) -> GiantFlagController& {
    auto& flag = loop.Scenes().CreateGameObject("Flag").AddComponent<GiantFlagController>();
    flag.TeamId = team;
    flag.SetMatchMaker(&matchMaker);
    return flag;
  };
  GiantFlagController& first = make(1);
  GiantFlagController& second = make(2);
  loop.Frame(0.02f);
  EXPECT_EQ(first.PlayerProfileFlag(), "avatar_first");
  EXPECT_EQ(second.PlayerProfileFlag(), "avatar_second");
  EXPECT_TRUE(first.GetGameObject().ActiveSelf());

  matchMaker.match.GameMode = game::GameMode::Boss;
  GiantFlagController& boss = make(1);
  loop.Frame(0.02f);
  EXPECT_FALSE(boss.GetGameObject().ActiveSelf());
  EXPECT_EQ(boss.PlayerProfileFlag(), "");
}

}  // namespace
}  // namespace battle
