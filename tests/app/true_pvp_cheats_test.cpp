/*
 * Builds a fake received attack for several results and checks the JSON body it turns into,
 * together with the stolen bricks and the attacker's id.
 */
#include "app/true_pvp_cheats.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace app {
namespace {

namespace rpc = online::rpc;

TEST(TruePvpCheats, TheFakeAttackBodyNamesThePlayerAndANewAttacker) {
  // One generator serves all four calls, so its state moves on between them; seeding it anew each
  // time would repeat the attacker.
  std::mt19937 random(7);
  std::set<std::string> attackers;
  for (auto result : {rpc::ZyrPvpAttackResult::SUCCESSFUL, rpc::ZyrPvpAttackResult::DEFENDED_WITH_SHIELD,
                      rpc::ZyrPvpAttackResult::FAILED, rpc::ZyrPvpAttackResult::SUCCESSFUL}) {
    const auto request = FakeReceivedAttack(result, "cfg-1", "user-a", random);
    const nlohmann::json body = request;
    SCOPED_TRACE(body.dump());
    EXPECT_EQ(body["config_id"], "cfg-1");
    EXPECT_EQ(body["user_id"], "user-a");
    EXPECT_EQ(body["troop_data"]["cannon"]["id"], 0);
    EXPECT_EQ(body["troop_data"]["mob"]["id"], 10);
    EXPECT_EQ(body["troop_data"]["champion"]["level"], 1);
    EXPECT_EQ(body["emoji"], 0);
    // The field may be absent or null, but must not carry a value.
    EXPECT_FALSE(body.contains("associated_attack_id") && !body["associated_attack_id"].is_null());
    if (result == rpc::ZyrPvpAttackResult::SUCCESSFUL) {
      EXPECT_GE(request.StolenBricks, 100);
      EXPECT_LE(request.StolenBricks, 999);
    } else {
      EXPECT_EQ(request.StolenBricks, 0);
    }
    ASSERT_TRUE(request.AttackerUserId);
    EXPECT_TRUE(std::regex_match(*request.AttackerUserId,
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    attackers.insert(*request.AttackerUserId);
  }
  // SUCCESSFUL appears twice in the list, so even a repeated result must bring a new attacker.
  EXPECT_EQ(attackers.size(), 4u);
}

}  // namespace
}  // namespace app
