/*
 * Exercises the life accounting of Attackable through a fixture that logs each damage event next
 * to the life and kill count seen at that moment. Tests build a target with Make, deal damage and
 * compare the log and the counter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "battle/structures/attackable.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

class AttackableTest : public ::testing::Test {
 protected:
  Attackable& Make(std::int32_t maxLife) {
    Attackable& a = loop.Scenes().CreateGameObject("Target").AddComponent<Attackable>();
    a.SetMaxLife(maxLife);
    a.OnTakenDamage.Add([this, &a](std::int32_t d) {
      // Storing the kill count inside the damage handler is what reveals the event order: a fatal
      // hit logs 1 here only if OnKilled has already run.
      journal.push_back({d, a.CurrentLife(), kills});
    });
    a.OnKilled.Add([this] { ++kills; });
    a.Init();
    return a;
  }
  struct Hit {
    std::int32_t damage;
    std::int32_t lifeAfter;
    int killsBefore;  // kills counted when the damage event ran
    bool operator==(const Hit&) const = default;
  };
  engine::FrameLoop loop;
  std::vector<Hit> journal;
  int kills = 0;
};

TEST_F(AttackableTest, LifeIsStoredInHundredthsAndDeathComesBeforeTheHitEvent) {
  Attackable& a = Make(3);
  EXPECT_EQ(a.CurrentLife(), 300);
  a.TakeDamage(250);
  EXPECT_TRUE(a.IsAlive());
  // 300 - 250 leaves 50, so 60 is fatal; life then reads 0, not -10.
  a.TakeDamage(60);
  EXPECT_FALSE(a.IsAlive());
  EXPECT_EQ(a.CurrentLife(), 0);
  // Damage after death is ignored entirely.
  a.TakeDamage(10);
  EXPECT_EQ(journal, (std::vector<Hit>{{250, 50, 0}, {60, 0, 1}}));
  EXPECT_EQ(kills, 1);
}

TEST_F(AttackableTest, NegativeMaxLifeIsInvulnerableButReportsEveryHit) {
  Attackable& a = Make(-1);
  EXPECT_EQ(a.CurrentLife(), 100);
  a.TakeDamage(500);
  a.TakeDamage(500);
  EXPECT_EQ(a.CurrentLife(), 100);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(kills, 0);
}

TEST_F(AttackableTest, DeathProtectionLetsLifeFallBelowZeroWithoutDying) {
  Attackable& a = Make(1);
  a.SetIsDeathProtected(true);
  // One life unit is 100, so the two hits give 100 - 150 - 100 = -150.
  a.TakeDamage(150);
  a.TakeDamage(100);
  EXPECT_EQ(a.CurrentLife(), -150);
  EXPECT_TRUE(a.IsAlive());
  EXPECT_EQ(kills, 0);
  EXPECT_EQ(journal.size(), 2u);
  // Lifting the protection does not kill by itself; the next hit does.
  a.SetIsDeathProtected(false);
  EXPECT_FALSE(a.IsAlive());
  a.TakeDamage(1);
  EXPECT_EQ(kills, 0);  // already at or below 0: ignored
}

TEST_F(AttackableTest, HugeHitDoesNotWrapLifeBackToFull) {
  Attackable& a = Make(1);
  a.SetIsDeathProtected(true);
  a.TakeDamage(std::numeric_limits<std::int32_t>::max());
  // The first hit leaves 100 - 2147483647 = -2147483547. A second plain subtraction would
  // overflow, so life must stop at the smallest 32-bit value.
  a.TakeDamage(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(a.CurrentLife(), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace battle
