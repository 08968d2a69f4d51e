// The local server's PvP calls over real HTTP: results stored once and acknowledged every time,
// received attacks landing on the opponent, acknowledgements, revenge, expiry, opponents drawn
// from the other players, the attack cooldown and the switch.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "online/rpc/zyr_pvp_records.h"
#include "server/jwt.h"
#include "server/local_server.h"
#include "server/pvp_module.h"

namespace {

using nlohmann::json;
namespace rpc = online::rpc;

// Runs a developer server on a free local port and plays several device accounts against it over
// HTTP, on a clock that only the test moves. One sync carries a player's base, battle results and
// acknowledgements in, and brings received attacks and next opponents back. The order of syncs
// matters: a player has to sync before others can draw it as an opponent, and an ordinary attack
// lands only if the attacker's own sync or a player data call has handed out that match. So the
// tests mostly sync the defender, then the attacker, and only then send a result.
class PvpModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerSettings settings;
    // Port 0 lets the system pick a free port, so Port() is read only after Start() has succeeded.
    settings.port = 0;
    // SignIn sends this key as the user name of its Basic header, with an empty password after the
    // colon, so the two have to change together.
    settings.serverKey = "testkey";
    settings.developer = true;
    settings.tokenLifetimeSeconds = 30 * 24 * 3600;  // the clock moves by days here
    m_Server = std::make_unique<server::LocalServer>(settings);
    // The clock goes in before the server starts, so no request is dated by real time; the first
    // test expects exactly 1,700,000,000 as an attack's creation time.
    m_Server->SetClock([this] { return m_Now.load(); });
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a null
    // m_Http.
    ASSERT_TRUE(m_Server->Start());
    m_Http = std::make_unique<httplib::Client>("127.0.0.1", m_Server->Port());
  }

  json Post(const std::string& path, const json& body, const std::string& token, int* status = nullptr) {
    httplib::Headers headers{{"Authorization", token}};
    httplib::Result r = m_Http->Post(path, headers, body.dump(), "application/json");
    // Status 0 means that no HTTP answer came at all, which keeps a lost connection apart from a
    // refusal such as 401.
    if (status) *status = r ? r->status : 0;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing; no answer gives null.
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  // A device account's bearer header and its user id.
  std::pair<std::string, std::string> SignIn(const std::string& device, const std::string& name) {
    // Signing in takes three calls: the session gives the token, the update sets the name that
    // opponents will see, and the profile gives the user id. None of them is a PvP sync, so a
    // player who has only signed in is not yet drawn as an opponent.
    const json session = Post("/v2/account/authenticate/device?username=&", {{"id", device}, {"vars", json::object()}},
                              "Basic " + server::Base64("testkey:"));
    const std::string bearer = "Bearer " + session.value("token", std::string());
    Post("/v2/player_profile/update", {{"display_name", name}}, bearer);
    const json profile = Post("/v2/player_profile", json::object(), bearer);
    return {bearer, profile["player_profile"].value("user_id", std::string())};
  }
  rpc::ZyrPvpSyncResp Sync(const std::string& bearer, const rpc::ZyrPvpSyncReq& request) {
    // ToJson gives text while Post dumps a JSON value, so the text is parsed first; sent as it is,
    // it would arrive as one quoted string.
    return Post(rpc::kZyrPvpSyncPath, json::parse(rpc::ToJson(request)), bearer).get<rpc::ZyrPvpSyncResp>();
  }
  // A sync request whose base has spent bricks in its segment, with shields.
  static rpc::ZyrPvpSyncReq WithBase(int segment, int spent, int shields = 0) {
    rpc::ZyrPvpSyncReq request;
    // The second and third values bound what an attack can take. WithBase(2, 10) leaves the 10
    // bricks spent in the current segment plus at most kMaxSegmentCost for each of the two earlier
    // ones.
    request.PlayerData_.DioramaProgress = {0, segment, spent, false};
    request.PlayerData_.Shields = shields;
    return request;
  }
  static rpc::ZyrPvpBattleResult Result(const std::string& id, const std::string& opponent,
                                        rpc::ZyrPvpAttackResult result, int stolen) {
    rpc::ZyrPvpBattleResult r;
    r.AttackId = id;
    r.OpponentId = opponent;
    r.Result = result;
    // This is only the attacker's claim; the server stores what the defender's base and shields
    // allow, which may be less.
    r.StolenBricks = stolen;
    r.Emoji = 2;
    return r;
  }

  // Atomic because the server reads it while handling requests, off the test's own thread, as the
  // test moves it.
  std::atomic<std::int64_t> m_Now{1'700'000'000};
  std::unique_ptr<server::LocalServer> m_Server;
  // Members are destroyed in reverse order: the client goes first, then the server, and m_Now
  // last, so the clock callback never reads a destroyed value.
  std::unique_ptr<httplib::Client> m_Http;
};

TEST_F(PvpModuleTest, AnAttackLandsOnceIsAcknowledgedAndARevengeReachesTheAttacker) {
  const auto [a, aId] = SignIn("device-aaaa-0001", "Attacker");
  const auto [b, bId] = SignIn("device-bbbb-0001", "Defender");
  ASSERT_FALSE(aId.empty());
  Sync(b, WithBase(0, 40));
  ASSERT_EQ(Sync(a, {}).Data.FutureOpponents.size(), 1u) << "B is proposed to A";

  rpc::ZyrPvpSyncReq attack;
  // B's base holds 40 bricks and has no shield, so the claim of 30 is stored whole.
  attack.BattleResults = {Result("atk-1", bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 30)};
  rpc::ZyrPvpSyncResp sent = Sync(a, attack);
  EXPECT_TRUE(sent.Enabled);
  EXPECT_EQ(sent.AckedBattleResultIds, std::vector<std::string>{"atk-1"});
  // Sent again (its acknowledgement lost): acknowledged again, stored once.
  EXPECT_EQ(Sync(a, attack).AckedBattleResultIds, std::vector<std::string>{"atk-1"});

  rpc::ZyrPvpSyncResp seen = Sync(b, {});
  ASSERT_EQ(seen.Data.ReceivedAttacks.size(), 1u);
  const rpc::ZyrPvpReceivedAttack& received = seen.Data.ReceivedAttacks[0];
  EXPECT_EQ(received.Id, "atk-1");
  EXPECT_EQ(received.Status, rpc::ZyrPvpReceivedAttackStatus::RECEIVED);
  EXPECT_EQ(received.StolenBricks, 30);
  EXPECT_EQ(received.Emoji, 2);
  EXPECT_EQ(received.CreatedAtUnix, 1'700'000'000);
  // The clock has not moved since the attack, so the full time is still left.
  EXPECT_EQ(received.SecondsUntilExpiry, server::PvpModule::kSecondsUntilExpiry);
  ASSERT_TRUE(received.AttackerPlayerData && received.AttackerPlayerData->PlayerData_);
  EXPECT_EQ(received.AttackerPlayerData->PlayerData_->UserId, aId);
  EXPECT_EQ(received.AttackerPlayerData->PlayerData_->DisplayName, "Attacker");

  rpc::ZyrPvpSyncReq ack;
  ack.ReceivedAttackIdAcks = {"atk-1"};
  EXPECT_EQ(Sync(b, ack).Data.ReceivedAttacks.at(0).Status, rpc::ZyrPvpReceivedAttackStatus::ACKED);
  // Another player cannot acknowledge B's attack.
  EXPECT_TRUE(Sync(a, ack).Data.ReceivedAttacks.empty());

  rpc::ZyrPvpSyncReq revenge;
  revenge.BattleResults = {Result("rev-1", aId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 12)};
  // This link makes the result a revenge: it turns the attack in B's list to REVENGED and travels
  // on to A with the new attack.
  revenge.BattleResults[0].AssociatedAttackId = "atk-1";
  EXPECT_EQ(Sync(b, revenge).Data.ReceivedAttacks.at(0).Status, rpc::ZyrPvpReceivedAttackStatus::REVENGED);
  const rpc::ZyrPvpSyncResp atA = Sync(a, {});
  ASSERT_EQ(atA.Data.ReceivedAttacks.size(), 1u);
  EXPECT_EQ(atA.Data.ReceivedAttacks[0].Id, "rev-1");
  EXPECT_EQ(atA.Data.ReceivedAttacks[0].Status, rpc::ZyrPvpReceivedAttackStatus::RECEIVED);
  EXPECT_EQ(atA.Data.ReceivedAttacks[0].AssociatedAttackId, std::optional<std::string>("atk-1"));
}

TEST_F(PvpModuleTest, GeneratedOpponentsAndUnknownPlayersGetNoAttackButTheResultIsAcknowledged) {
  const auto [a, aId] = SignIn("device-aaaa-0002", "A");
  const auto [b, bId] = SignIn("device-bbbb-0002", "B");
  rpc::ZyrPvpSyncReq request;
  request.BattleResults = {Result("gen-1", bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 5),
                           Result("ghost-1", "no-such-user", rpc::ZyrPvpAttackResult::FAILED, 0)};
  // The flag alone marks the opponent as generated, even though bId is a real account; the attack
  // must not reach B.
  request.BattleResults[0].FallbackFlow = true;
  EXPECT_EQ(Sync(a, request).AckedBattleResultIds, (std::vector<std::string>{"gen-1", "ghost-1"}));
  EXPECT_TRUE(Sync(b, {}).Data.ReceivedAttacks.empty());
}

TEST_F(PvpModuleTest, ReceivedAttacksAreListedUntilTheirExpiry) {
  const auto [a, aId] = SignIn("device-aaaa-0003", "A");
  const auto [b, bId] = SignIn("device-bbbb-0003", "B");
  // B syncs first so that A's sync can draw B and hand out the match; swapped, the result below
  // would land nowhere.
  Sync(b, {});
  Sync(a, {});
  rpc::ZyrPvpSyncReq request;
  request.BattleResults = {Result("x-1", bId, rpc::ZyrPvpAttackResult::FAILED, 0)};
  Sync(a, request);
  // The last second before expiry still lists the attack, and one second more drops it: the expiry
  // instant itself is already outside.
  m_Now += server::PvpModule::kSecondsUntilExpiry - 1;
  EXPECT_EQ(Sync(b, {}).Data.ReceivedAttacks.size(), 1u);
  m_Now += 1;
  EXPECT_TRUE(Sync(b, {}).Data.ReceivedAttacks.empty());
}

TEST_F(PvpModuleTest, OpponentsAreOtherPlayersOutsideTheirAttackCooldown) {
  const auto [a, aId] = SignIn("device-aaaa-0004", "A");
  const auto [b, bId] = SignIn("device-bbbb-0004", "B");
  const auto [c, cId] = SignIn("device-cccc-0004", "C");
  rpc::ZyrPvpSyncReq withBase;
  withBase.PlayerData_.DioramaProgress.Index = 4;
  withBase.PlayerData_.Shields = 2;
  Sync(b, withBase);
  Sync(c, {});
  // Reads the user ids in the order the server proposed them; a test that compares the whole list
  // should expect a single opponent or a known order.
  auto ids = [](const rpc::ZyrPvpSyncResp& r) {
    std::vector<std::string> out;
    for (const auto& o : r.Data.FutureOpponents) out.push_back(o.OpponentPlayerData->PlayerData_->UserId);
    return out;
  };
  const rpc::ZyrPvpSyncResp first = Sync(a, {});
  EXPECT_EQ(ids(first).size(), 2u);
  for (const auto& o : first.Data.FutureOpponents) {
    EXPECT_NE(o.OpponentPlayerData->PlayerData_->UserId, aId);
    if (o.OpponentPlayerData->PlayerData_->UserId == bId) {
      EXPECT_EQ(o.OpponentPlayerData->PvpPlayerData->DioramaProgress.Index, 4);
      EXPECT_EQ(o.OpponentPlayerData->PvpPlayerData->Shields, 2);
    }
  }
  rpc::ZyrPvpSyncReq attack;
  attack.BattleResults = {Result("cd-1", bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 1)};
  // The same answer already leaves B out, so a sync takes in its results before it draws
  // opponents.
  EXPECT_EQ(ids(Sync(a, attack)), std::vector<std::string>{cId});
  const json data = Post(rpc::kZyrPlayerDataPath, {{"user_ids", {bId}}}, a);
  EXPECT_FALSE(data["players_data"][bId]["cooldown_data"]["standard_attacks_allowed"].get<bool>());
  // At exactly the cooldown's length B can be drawn again, so the cooldown excludes its last
  // instant.
  m_Now += server::PvpModule::kAttackCooldownSeconds;
  EXPECT_EQ(ids(Sync(a, {})).size(), 2u);
}

TEST_F(PvpModuleTest, AResultLandsOnlyOnAMatchTheServerHandedOutAndOutsideTheDefendersCooldown) {
  const auto [a, aId] = SignIn("device-aaaa-0006", "A");
  const auto [b, bId] = SignIn("device-bbbb-0006", "B");
  const auto [c, cId] = SignIn("device-cccc-0006", "C");
  const auto [d, dId] = SignIn("device-dddd-0006", "D");
  Sync(b, WithBase(0, 40));
  Sync(c, WithBase(0, 40));
  auto landed = [&](const std::string& bearer) { return Sync(bearer, {}).Data.ReceivedAttacks.size(); };
  // D was never proposed to A (D has not synced, so it is no opponent) and A never asked for its data.
  rpc::ZyrPvpSyncReq unproposed;
  unproposed.BattleResults = {Result("u-1", dId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 5)};
  // An acknowledgement says that the server has dealt with the result, not that an attack landed.
  EXPECT_EQ(Sync(a, unproposed).AckedBattleResultIds, std::vector<std::string>{"u-1"}) << "acknowledged all the same";
  // Asking also syncs D, so from here on D can be drawn as an opponent too.
  EXPECT_EQ(landed(d), 0u);

  // Five attacks in a row on B, each claiming everything: the first lands with what B's base
  // holds; B's cooldown refuses the other four, proposed again or not.
  Sync(a, {});
  for (int i = 0; i < 5; ++i) {
    rpc::ZyrPvpSyncReq attack;
    // The largest 32-bit int as a claim shows that the stored figure comes from the base, and that
    // bounding it does not overflow.
    attack.BattleResults = {Result("greedy-" + std::to_string(i), bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 2147483647)};
    EXPECT_EQ(Sync(a, attack).AckedBattleResultIds.size(), 1u);
    // Asking for B's data hands out a new match, so the next round is refused by the cooldown and
    // not for want of a match.
    Post(rpc::kZyrPlayerDataPath, {{"user_ids", {bId}}}, a);
  }
  const rpc::ZyrPvpSyncResp atB = Sync(b, WithBase(0, 40));
  ASSERT_EQ(atB.Data.ReceivedAttacks.size(), 1u);
  EXPECT_EQ(atB.Data.ReceivedAttacks[0].Id, "greedy-0");
  EXPECT_EQ(atB.Data.ReceivedAttacks[0].StolenBricks, 40);

  // A direct attack starts from the player's data, which hands out that match.
  Post(rpc::kZyrPlayerDataPath, {{"user_ids", {cId}}}, d);
  rpc::ZyrPvpSyncReq direct;
  // A failed attack claims 9 bricks, yet 0 are stored. It still starts C's cooldown, or D's own
  // sync would propose C again and hand out a second match.
  direct.BattleResults = {Result("direct-1", cId, rpc::ZyrPvpAttackResult::FAILED, 9)};
  Sync(d, direct);
  const rpc::ZyrPvpSyncResp atC = Sync(c, {});
  ASSERT_EQ(atC.Data.ReceivedAttacks.size(), 1u);
  EXPECT_EQ(atC.Data.ReceivedAttacks[0].Result, rpc::ZyrPvpAttackResult::FAILED);
  EXPECT_EQ(atC.Data.ReceivedAttacks[0].StolenBricks, 0) << "only a successful attack takes bricks";
  // A match is played once.
  m_Now += server::PvpModule::kAttackCooldownSeconds;
  // A new id, sent after the cooldown, rules out both the duplicate check and the cooldown: only
  // the used match can refuse it. The count of 1 below also relies on the cooldown being shorter
  // than the expiry, since direct-1 must still be listed.
  direct.BattleResults[0].AttackId = "direct-2";
  Sync(d, direct);
  EXPECT_EQ(landed(c), 1u);
}

TEST_F(PvpModuleTest, AShieldStopsASuccessfulAttackAndTheBaseBoundsWhatOneTakes) {
  struct Case {
    const char* name;
    int segment;
    int spent;
    int shields;
    // The attacker always reports SUCCESSFUL with this claim; landed and stolen are what the
    // defender should then see.
    int claimed;
    rpc::ZyrPvpAttackResult landed;
    int stolen;
  };
  // With no shield, the stolen bricks are the claim held between 0 and the base's bricks: a claim
  // of 30 against 25 gives 25, and -50 gives 0. The claim of 1,000,000 has to stay above 10 + 2 ×
  // kMaxSegmentCost for its row to test the bound.
  const Case cases[] = {
      {"a shield takes it", 1, 20, 1, 30, rpc::ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0},
      {"the segment's bricks only", 0, 25, 0, 30, rpc::ZyrPvpAttackResult::SUCCESSFUL, 25},
      {"earlier segments count at most their cost", 2, 10, 0, 1'000'000, rpc::ZyrPvpAttackResult::SUCCESSFUL,
       static_cast<int>(10 + 2 * server::PvpModule::kMaxSegmentCost)},
      {"never below nothing", 3, 10, 0, -50, rpc::ZyrPvpAttackResult::SUCCESSFUL, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // New accounts for each case keep the cooldown and the used match of one case from refusing
    // the attack of the next.
    const std::string tag = std::to_string(n++);
    const auto [a, aId] = SignIn("device-aaaa-07" + tag, "A");
    const auto [b, bId] = SignIn("device-bbbb-07" + tag, "B");
    Sync(b, WithBase(c.segment, c.spent, c.shields));
    Post(rpc::kZyrPlayerDataPath, {{"user_ids", {bId}}}, a);
    rpc::ZyrPvpSyncReq attack;
    attack.BattleResults = {Result("s-" + tag, bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, c.claimed)};
    Sync(a, attack);
    // Read before B syncs again, because that sync reports B's shields anew and would hide the one
    // the attack used up.
    const json data = Post(rpc::kZyrPlayerDataPath, {{"user_ids", {bId}}}, a);
    const rpc::ZyrPvpSyncResp atB = Sync(b, WithBase(c.segment, c.spent, c.shields));
    ASSERT_EQ(atB.Data.ReceivedAttacks.size(), 1u) << c.name;
    EXPECT_EQ(atB.Data.ReceivedAttacks[0].Result, c.landed) << c.name;
    EXPECT_EQ(atB.Data.ReceivedAttacks[0].StolenBricks, c.stolen) << c.name;
    // Until B's next sync the server counts the shield gone.
    EXPECT_EQ(data["players_data"][bId]["pvp_player_data"].value("shields", 0), std::max(0, c.shields - 1)) << c.name;
  }
}

TEST_F(PvpModuleTest, ARevengeAnswersItsOwnAttackOnceEvenWithinTheCooldown) {
  const auto [a, aId] = SignIn("device-aaaa-0008", "A");
  const auto [b, bId] = SignIn("device-bbbb-0008", "B");
  const auto [c, cId] = SignIn("device-cccc-0008", "C");
  Sync(b, WithBase(0, 40));
  // B synced before A did, so B was never handed a match on A; the revenge has to land on the
  // strength of the attack it names.
  Sync(a, WithBase(0, 40));
  rpc::ZyrPvpSyncReq attack;
  attack.BattleResults = {Result("first", bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 10)};
  Sync(a, attack);
  // C attacks A (proposed to C): A is now within its cooldown.
  Sync(c, {});
  rpc::ZyrPvpSyncReq onA;
  onA.BattleResults = {Result("c-on-a", aId, rpc::ZyrPvpAttackResult::FAILED, 0)};
  Sync(c, onA);

  rpc::ZyrPvpSyncReq revenge;
  revenge.BattleResults = {Result("rev", aId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 7)};
  revenge.BattleResults[0].AssociatedAttackId = "first";
  Sync(b, revenge);
  rpc::ZyrPvpSyncReq again = revenge;
  // The new id gets past the duplicate check, so what stops this one is that the attack named
  // "first" has already been answered.
  again.BattleResults[0].AttackId = "rev-again";
  Sync(b, again);
  // A revenge naming an attack that was not made on its sender lands nowhere.
  rpc::ZyrPvpSyncReq borrowed = revenge;
  // C did attack A, but "first" was made on B, so C has no claim to its revenge.
  borrowed.BattleResults[0].AttackId = "borrowed";
  Sync(c, borrowed);

  std::vector<std::string> ids;
  for (const auto& received : Sync(a, {}).Data.ReceivedAttacks) ids.push_back(received.Id);
  EXPECT_EQ(ids, (std::vector<std::string>{"c-on-a", "rev"}));
}

TEST_F(PvpModuleTest, TheSwitchOffAnswersDisabledAndStoresNothing) {
  const auto [a, aId] = SignIn("device-aaaa-0005", "A");
  const auto [b, bId] = SignIn("device-bbbb-0005", "B");
  Post("/v2/zyr/pvp/enabled", {{"enabled", false}}, a);
  rpc::ZyrPvpSyncReq request;
  request.BattleResults = {Result("off-1", bId, rpc::ZyrPvpAttackResult::SUCCESSFUL, 3)};
  const rpc::ZyrPvpSyncResp off = Sync(a, request);
  EXPECT_FALSE(off.Enabled);
  // Unlike a result that is refused while the switch is on, one sent while it is off is not even
  // acknowledged.
  EXPECT_TRUE(off.AckedBattleResultIds.empty());
  Post("/v2/zyr/pvp/enabled", {{"enabled", true}}, a);
  EXPECT_TRUE(Sync(b, {}).Data.ReceivedAttacks.empty());
}

TEST_F(PvpModuleTest, TheCallerComesFromTheTokenAndDeveloperCallsNeedTheSetting) {
  int status = 0;
  Post(rpc::kZyrPvpSyncPath, json::object(), "Bearer nonsense", &status);
  EXPECT_EQ(status, 401);

  // The developer setting keeps its default here, and port 0 lets this server run beside the
  // fixture's own.
  server::ServerSettings plain;
  plain.port = 0;
  plain.serverKey = "testkey";
  server::LocalServer release(plain);
  ASSERT_TRUE(release.Start());
  httplib::Client http("127.0.0.1", release.Port());
  const json session = json::parse(http.Post("/v2/account/authenticate/device", {{"Authorization", "Basic " + server::Base64("testkey:")}},
                                             R"({"id":"device-release-01"})", "application/json")
                                       ->body);
  const httplib::Headers bearer{{"Authorization", "Bearer " + session.value("token", std::string())}};
  // The same session gets 200 from sync below, so this 404 comes from the call not being served
  // and not from a bad token.
  EXPECT_EQ(http.Post(rpc::kZyrPvpResetPath, bearer, "{}", "application/json")->status, 404);
  EXPECT_EQ(http.Post(rpc::kZyrPvpSyncPath, bearer, "{}", "application/json")->status, 200);
}

}  // namespace
