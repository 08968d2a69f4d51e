/*
 * Checks how a base joins and leaves the game controller's simulation through its bridge, and how
 * damage sent to the bridge reaches the base. A base is built inactive, given its lives and the
 * controller, then switched on, which registers it under an entity id. The tests compare both
 * sides: the bridge's registered flag and the controller's records for that id. Life is kept in
 * hundredths, so 5 lives read as 500.
 */
#include <gtest/gtest.h>

#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "battle/opponents/opponent_components.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/scene/component_registry.h"
#include "tests/battle/opponents/opponents_fixture.h"

namespace battle {
namespace {

class OpponentBridgeTest : public test_support::OpponentsFixture {
 protected:
  // The bases leave the simulation while it still stands.
  ~OpponentBridgeTest() override {
    // The members of this class, gc among them, are destroyed before the scene loop held by the
    // base fixture. Bases left active until then would have to unregister from a controller that
    // no longer exists.
    for (OpponentBridge* b : loop.Scenes().FindObjectsOfType<OpponentBridge>(true)) {
      b->GetGameObject().SetActive(false);
    }
  }

  // A base as a template that names only "Opponent" builds it: bridge and trigger included.
  Opponent& MakeRegisteredBase(int lives = 5) {
    engine::ComponentRegistry registry;
    // The names must be registered before Create is asked for "Opponent" below.
    RegisterOpponentComponents(registry);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Base");
    // The object stays inactive until lives and controller are set, because registration happens
    // on activation and needs both.
    go.SetActive(false);
    go.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    auto* o = dynamic_cast<Opponent*>(registry.Create(go, "Opponent"));
    o->Load({{"m_Lives", lives}});
    // The bridge is fetched and not added: creating "Opponent" by name has already put it on the
    // object.
    go.GetComponent<OpponentBridge>()->SetGameController(&gc);
    go.SetActive(true);
    return *o;
  }

  // The order matters: movement is built from time, and gc from both, so each must be declared
  // after what it uses.
  engine::Time time;
  MovementController movement{time};
  GameController gc{movement, time};
};

TEST_F(OpponentBridgeTest, ABaseRegistersWhileItsChunkIsPlayedAndKeepsItsId) {
  Opponent& base = MakeRegisteredBase();
  OpponentBridge& bridge = *base.Bridge();
  ASSERT_NE(bridge.RectangleTrigger(), nullptr);
  ASSERT_TRUE(bridge.IsRegistered());
  const int id = bridge.EntityId();
  EXPECT_TRUE(gc.IsOpponentRegistered(id));
  ASSERT_NE(gc.GetAttackable(id), nullptr);
  EXPECT_EQ(gc.GetAttackable(id)->CurrentLife, 500);

  // Leaving the played chunk unregisters a living base, and returning registers it again.
  base.ActivateInChunk(false);
  EXPECT_FALSE(bridge.IsRegistered());
  EXPECT_FALSE(gc.IsOpponentRegistered(id));
  base.ActivateInChunk(true);
  EXPECT_TRUE(bridge.IsRegistered());
  EXPECT_TRUE(gc.IsOpponentRegistered(bridge.EntityId()));

  // Protection set after registration must still reach the record that the controller holds.
  base.SetDeathProtected();
  EXPECT_TRUE(gc.GetAttackable(bridge.EntityId())->IsDeathProtected);
}

// A base authored with a negative life is invulnerable: it stands with a life of 1, hears every
// hit and never dies, whatever the shoot multiplier.
TEST_F(OpponentBridgeTest, ANegativeLifeIsAnInvulnerableBase) {
  Opponent& base = MakeRegisteredBase(-1);
  base.Activate();
  OpponentBridge& bridge = *base.Bridge();
  ASSERT_TRUE(bridge.IsRegistered());
  ASSERT_NE(gc.GetAttackable(bridge.EntityId()), nullptr);
  EXPECT_EQ(gc.GetAttackable(bridge.EntityId())->CurrentLife, 100);
  int hits = 0;
  base.OnTakenDamage.Add([&](Opponent&) { ++hits; });
  // Each hit is five times the 100 the base stands with, so even one that took life would show in
  // the checks below.
  for (int i = 0; i < 3; ++i) bridge.TakeDamageFromGameController(500);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(base.CurrentLife(), 100);
  EXPECT_TRUE(base.IsAlive());
  EXPECT_TRUE(base.GetGameObject().ActiveSelf());
  EXPECT_TRUE(gc.IsOpponentRegistered(bridge.EntityId()));
}

TEST_F(OpponentBridgeTest, ADeadBaseLeavesTheSimulationAndNeverComesBack) {
  Opponent& base = MakeRegisteredBase();
  base.Activate();
  OpponentBridge& bridge = *base.Bridge();
  // The id is taken before the hit, so the controller can still be asked about it once the base is
  // out.
  const int id = bridge.EntityId();
  // 500 is exactly the life of 5 lives: reaching 0 is already death.
  bridge.TakeDamageFromGameController(500);
  EXPECT_FALSE(base.GetGameObject().ActiveSelf());
  EXPECT_FALSE(gc.IsOpponentRegistered(id));
  base.ActivateInChunk(true);  // no life left: it stays out
  EXPECT_FALSE(bridge.IsRegistered());
}

// A fighting base taken out of the simulation by its own bridge (its object disabled as its
// scene unloads, its chunk left) is not defeated: dying there would win the chunk on quit.
TEST_F(OpponentBridgeTest, EveryHitReportsTheLifeItTookBeforeTheBaseHandlesIt) {
  Opponent& base = MakeRegisteredBase();
  base.Activate();
  std::vector<std::int32_t> taken;
  std::vector<std::int32_t> lifeSeen;
  // The listener reads the life during the call and finds the hit already subtracted: 500 - 150 =
  // 350, then 350 - 250 = 100.
  base.OnLifeTaken.Add([&](std::int32_t damage) {
    taken.push_back(damage);
    lifeSeen.push_back(base.CurrentLife());
  });
  const std::int32_t start = base.CurrentLife();
  base.Bridge()->TakeDamageFromGameController(150);
  // A hit of 0 takes no life and is not reported, so two entries are expected from three calls.
  base.Bridge()->TakeDamageFromGameController(0);
  base.Bridge()->TakeDamageFromGameController(250);
  EXPECT_EQ(taken, (std::vector<std::int32_t>{150, 250}));
  EXPECT_EQ(lifeSeen, (std::vector<std::int32_t>{start - 150, start - 400}));
}

TEST_F(OpponentBridgeTest, ABaseLeavingTheSimulationAliveIsNotDefeated) {
  Opponent& base = MakeRegisteredBase();
  base.Activate();
  int deaths = 0;
  base.OnDead.Add([&](IOpponent&) { ++deaths; });
  const int id = base.Bridge()->EntityId();
  base.GetGameObject().SetActive(false);
  EXPECT_FALSE(gc.IsOpponentRegistered(id));
  EXPECT_EQ(deaths, 0);
  EXPECT_GT(base.CurrentLife(), 0);

  // The base returns with its life intact, and the OnDead listener added earlier is still
  // attached, so the same 500 now counts as one death.
  base.GetGameObject().SetActive(true);
  base.Bridge()->TakeDamageFromGameController(500);
  EXPECT_EQ(deaths, 1) << "a base that loses its life still dies";
}

TEST_F(OpponentBridgeTest, TriggerMistakesAreLogged) {
  engine::log::Capture log;
  engine::GameObject& none = loop.Scenes().CreateGameObject("None");
  // Components are added while the object is inactive, so the trigger check on activation sees the
  // complete set.
  none.SetActive(false);
  none.AddComponent<OpponentBridge>();
  none.AddComponent<Opponent>();
  none.SetActive(true);
  EXPECT_TRUE(log.Contains("The Opponent has no Trigger"));

  engine::GameObject& two = loop.Scenes().CreateGameObject("Two");
  two.SetActive(false);
  auto& bridge = two.AddComponent<OpponentBridge>();
  two.AddComponent<GeoLineTrigger>();
  two.AddComponent<GeoRectangleTrigger>();
  two.AddComponent<Opponent>();
  two.SetActive(true);
  EXPECT_TRUE(log.Contains("The Opponent has two Triggers"));
  // With both kinds present the line trigger is kept and the rectangle stays null. The line
  // trigger was also added first, so this does not show whether kind or order decides.
  EXPECT_NE(bridge.LineTrigger(), nullptr);
  EXPECT_EQ(bridge.RectangleTrigger(), nullptr);
}

}  // namespace
}  // namespace battle
