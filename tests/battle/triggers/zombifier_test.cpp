/*
 * Checks that Zombifier turns a registered unit into a zombie on team 1, and that the chance-based
 * route also depends on a remote switch. The fixture sets known zombie stats on the fake bridge
 * and scripts the random draws, so results can be traced back to their inputs. Tests call Enable
 * before spawning, which stores the switch and then assigns the bridge.
 */
#include <gtest/gtest.h>

#include <deque>

#include "battle/core/battle_test_support.h"
#include "battle/triggers/zombifier.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/utils/random_source.h"

namespace battle {
namespace {

// Draws from a script, then 0.5.
struct ScriptedRandom : foundation::IRandomSource {
  std::deque<double> draws;
  int Range(int minInclusive, int) override { return minInclusive; }
  double NextDouble() override {
    if (draws.empty()) return 0.5;
    const double d = draws.front();
    draws.pop_front();
    return d;
  }
};

class ZombifierTest : public test_support::BattleTest {
 protected:
  ZombifierTest() {
    test_support::Kind zombie;
    zombie.life = 7;
    zombie.damage = 3;
    zombie.speed = 4.0f;
    zombie.initialScale = 2.0f;
    zombie.attackRadius = 1.5f;
    bridge.SetKind(0, UnitType::ZOMBIE, zombie);
    bridge.enemyDirection = {0.0f, 0.0f, -1.0f};
    // The link runs both ways: the zombifier was built on gc, and gc needs it for ZombifyByChance.
    gc.SetZombifier(&zombifier);
  }
  void Enable(bool on) {
    remote.SetItem("RemoteConfig", {{"ZombieUnits", on}});
    gc.AssignBridge(&bridge);  // the switch is read here
  }

  foundation::InMemoryRemoteConfig remote;
  ScriptedRandom random;
  Zombifier zombifier{gc, remote, random};
};

TEST_F(ZombifierTest, ZombifiedUnitTakesZombieStatsMovementAndSide) {
  Enable(true);
  const int ally = Spawn(0, {0.0f, 0.0f, 0.0f});
  const int enemy = Spawn(1, {0.0f, 0.0f, 5.0f});
  // Counted after both spawns but before any conversion, so the ally is included. Its move to team
  // 1 lowers this count by one and brings team 1 to two.
  const int alliesBefore = gc.GetUnitCount(0);
  zombifier.Zombify(ally);
  zombifier.Zombify(enemy);

  for (int id : {ally, enemy}) {
    SCOPED_TRACE(id);
    // Looked up after the conversion because the unit gets new records. With scale 2 the trigger
    // radius is 2 x 0.5 = 1, and the attack radius 1 x 1.5 = 1.5.
    const UnitOpti& u = U(id);
    EXPECT_EQ(u.Type, UnitType::ZOMBIE);
    EXPECT_EQ(u.TeamId, 1);                           // team 0 moves to 1; team 1 stays
    EXPECT_FLOAT_EQ(u.TriggerCollisionRadius, 1.0f);  // initial scale x 0.5
    EXPECT_FLOAT_EQ(u.AttackRadius, 1.5f);            // x attack radius multiplier
    EXPECT_EQ(u.DamageToUnits, 3);
    EXPECT_EQ(Life(id).CurrentLife, Life(id).DefaultMaxLife);
    EXPECT_EQ(u.Movement->TargetEntityId, -1);
    EXPECT_FLOAT_EQ(u.Movement->BaseSpeed, 4.0f);
    EXPECT_FLOAT_EQ(u.Movement->DefaultDirection.z, -1.0f);
    EXPECT_EQ(Body(id).unit.get(), &u);  // the body got the new records
  }
  EXPECT_EQ(gc.GetUnitCount(0), alliesBefore - 1);
  EXPECT_EQ(gc.GetUnitCount(1), 2);
}

TEST_F(ZombifierTest, ChanceIsOnePercentAndOnlyWithTheRemoteSwitch) {
  // The draw must be strictly below 0.01: 0.0099 converts and 0.01 does not. With the switch off
  // even 0 has no effect.
  struct Case {
    bool enabled;
    double draw;
    bool turned;
  } cases[] = {{true, 0.0099, true}, {true, 0.01, false}, {false, 0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.draw);
    Enable(c.enabled);
    const int id = Spawn(1, {0.0f, 0.0f, 5.0f});
    // Set after the spawn, so this value is next in line when ZombifyByChance draws.
    random.draws = {c.draw};
    gc.ZombifyByChance(id);
    EXPECT_EQ(U(id).Type == UnitType::ZOMBIE, c.turned);
  }
}

TEST_F(ZombifierTest, IdThatIsNoLongerRegisteredDoesNothing) {
  Enable(true);
  const int id = Spawn(1, {0.0f, 0.0f, 5.0f});
  gc.DespawnUnit(id);
  zombifier.Zombify(id);
  // An id that was never handed out must be ignored just like the despawned one.
  zombifier.Zombify(12345);
  EXPECT_EQ(gc.GetUnit(id), nullptr);
  EXPECT_EQ(gc.GetUnitCount(1), 0);
}

}  // namespace
}  // namespace battle
