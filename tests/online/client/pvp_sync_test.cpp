// Two devices' PvP against the local server: A attacks B, B takes the attack once and
// acknowledges it, B's revenge marks it REVENGED and reaches A as a new attack.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "online/client/client_fixture.h"
#include "online/pvp/pvp_fakes.h"

namespace online {
namespace {

using rpc::ZyrPvpReceivedAttackStatus;

struct Player {
  explicit Player(test_support::Device& d)
      : device(d), api(*d.server, [&d] { return d.server->Client(); }) {
    world.serverApi = &api;
    world.server.deviceId = d.server->DeviceId();
  }
  TruePvpManager& pvp() { return *world.manager; }
  test_support::Device& device;
  NakamaPvpServerApi api;
  test_support::PvpWorld world;
};

class PvpSyncTest : public test_support::ClientTest {
 protected:
  bool Synced(Player& p) {
    const int before = p.pvp().SyncAnswers();
    p.pvp().Sync();
    return Pump([&] { return p.pvp().SyncAnswers() > before && !p.pvp().IsSyncInFlight(); });
  }
  static const rpc::ZyrPvpReceivedAttack* Find(TruePvpManager& pvp, const std::string& id) {
    for (const auto& a : pvp.CachedData().ZyrPvpData.ReceivedAttacks) {
      if (a.Id == id) return &a;
    }
    return nullptr;
  }
};

TEST_F(PvpSyncTest, AnAttackAndItsRevengeTravelBetweenTwoDevices) {
  engine::log::SetConsoleEnabled(false);
  test_support::Device& deviceA = NewDevice();
  test_support::Device& deviceB = NewDevice();
  ASSERT_TRUE(SignIn(deviceA));
  ASSERT_TRUE(SignIn(deviceB));
  Player a(deviceA), b(deviceB);
  // B's base holds bricks in its segment: the server lets an attack take no more than that.
  b.world.progress.data.SetDioramaSegmentSpentResources(60);
  b.world.Make().Initialize();
  ASSERT_TRUE(Pump([&] { return b.pvp().SyncAnswers() == 1 && !b.pvp().IsSyncInFlight(); }));
  a.world.Make().Initialize();
  ASSERT_TRUE(Pump([&] { return a.pvp().SyncAnswers() == 1 && !a.pvp().IsSyncInFlight(); }));

  // A meets B as the server's proposed opponent, wins and takes 20 bricks.
  ASSERT_TRUE(a.pvp().HasNextOpponent());
  EXPECT_EQ(a.pvp().PopNextOpponent().UserProfile.UserId, deviceB.server->UserId());
  const std::string attackId = a.pvp().PvpAttackData()->AttackId;
  a.pvp().OnGameplayStart();
  a.world.resources.onResourceCollected({{}, 20, home::ResourceCollectionSource::DioramaObstacle});
  a.pvp().OnGameplayEnd(0);
  ASSERT_TRUE(Synced(a));
  EXPECT_TRUE(a.pvp().CachedData().m_BattleResults.empty());

  ASSERT_TRUE(Synced(b));
  const auto fresh = b.pvp().GetNonProcessedAttacks();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].Id, attackId);
  EXPECT_EQ(fresh[0].Status, ZyrPvpReceivedAttackStatus::RECEIVED);
  EXPECT_EQ(fresh[0].StolenBricks, 20);
  b.pvp().ProcessAttack(fresh[0]);
  b.pvp().ProcessAttack(fresh[0]);
  EXPECT_EQ(b.world.diorama.steals, std::vector<int>{20});
  ASSERT_TRUE(Synced(b));
  ASSERT_TRUE(Find(b.pvp(), attackId));
  EXPECT_EQ(Find(b.pvp(), attackId)->Status, ZyrPvpReceivedAttackStatus::ACKED);

  // B answers with a revenge and wins it.
  ASSERT_TRUE(b.pvp().Attack(b.pvp().GetProcessedAttacks().at(0)));
  EXPECT_EQ(b.pvp().PvpAttackData()->AttackType, TruePvpAttackType::Revenge);
  const std::string revengeId = b.pvp().PvpAttackData()->AttackId;
  b.pvp().OnGameplayStart();
  b.pvp().OnGameplayEnd(0);
  ASSERT_TRUE(Synced(b));
  EXPECT_EQ(Find(b.pvp(), attackId)->Status, ZyrPvpReceivedAttackStatus::REVENGED);
  EXPECT_EQ(b.world.diorama.steals, std::vector<int>{20});

  ASSERT_TRUE(Synced(a));
  const auto atA = a.pvp().GetNonProcessedAttacks();
  ASSERT_EQ(atA.size(), 1u);
  EXPECT_EQ(atA[0].Id, revengeId);
  EXPECT_EQ(atA[0].AssociatedAttackId, std::optional<std::string>(attackId));
  EXPECT_EQ(atA[0].AttackerPlayerData->PlayerData_->UserId, deviceB.server->UserId());
}

}  // namespace
}  // namespace online
