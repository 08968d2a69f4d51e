// The race calls of the local server over real HTTP on a hand-set server clock: the weekly
// schedule, joins, bricks checked against what a level can give, standings, the end of the
// race and a result claimed once.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/server/module_fixture.h"
#include "server/piggy_race_module.h"

namespace {

using nlohmann::json;

// Friday 5 January 2024, 20:00 UTC: a race starts (the default Friday 20:00 for 96 hours).
constexpr std::int64_t kFriday = 1704484800;

class PiggyRaceModuleTest : public server::test_support::ModuleFixture {
 protected:
  void SetUp() override {
    // Reports here come at one instant: no wait between raises, so each report's own cap shows.
    StartServer("velmora_piggy", ".piggy_race.json", R"({"max_bricks_per_sync": 5000, "seconds_between_raises": 0})",
                [this](server::LocalServer& s) { s.SetClock([this] { return m_Now.load(); }); });
  }

  json Race(const std::string& token, const char* call, int bricks = 0, int raceId = 0) {
    return Call(std::string("/v2/piggy_race/") + call,
                {{"current_race_bricks", bricks}, {"race_id", raceId}, {"config_id", "cfg"}, {"utc_offset", 0}},
                "Bearer " + token);
  }

  std::atomic<std::int64_t> m_Now{kFriday - 3600};
};

TEST_F(PiggyRaceModuleTest, WeeklyScheduleInUtc) {
  server::PiggyRaceModule module;
  const std::int64_t id = module.RaceAt(kFriday);
  EXPECT_EQ(module.RaceStart(id), kFriday);
  EXPECT_EQ(module.RaceAt(kFriday - 1), id) << "the next race before it starts";
  EXPECT_EQ(module.RaceAt(kFriday + 96 * 3600 - 1), id);
  EXPECT_EQ(module.RaceAt(kFriday + 96 * 3600), id + 1) << "the end instant belongs to the next race";
  EXPECT_EQ(module.RaceStart(id + 1), kFriday + 7 * 24 * 3600);
}

TEST_F(PiggyRaceModuleTest, ARaceFromAnnouncementToClaim) {
  std::string a = SignIn("device-aaaa-0001");
  std::string b = SignIn("device-bbbb-0002");
  json before = Race(a, "sync");
  EXPECT_EQ(before["status"], 1);
  EXPECT_EQ(before["data"]["seconds_until_start"], 3600);

  m_Now = kFriday + 60;
  json open = Race(a, "sync");
  EXPECT_EQ(open["status"], 3);
  EXPECT_EQ(open["data"]["seconds_until_end"], 96 * 3600 - 60);
  json joined = Race(a, "join");
  EXPECT_EQ(joined["status"], 4);
  const int raceId = joined["data"]["race_id"];
  Race(b, "join");

  // Bricks move the standings; a report never lowers the points nor raises them by more than
  // one level can give.
  EXPECT_EQ(Race(a, "sync", 3000)["data"]["player"]["points"], 3000);
  json bAhead = Race(b, "sync", 4000);
  EXPECT_EQ(bAhead["data"]["player"]["position_in_ranking"], 1);
  EXPECT_EQ(bAhead["data"]["ordered_players"].size(), 2u);
  EXPECT_EQ(Race(a, "sync", 1000)["data"]["player"]["points"], 3000);
  EXPECT_EQ(Race(a, "sync", 999999)["data"]["player"]["points"], 8000);
  EXPECT_EQ(Race(a, "sync", 8000)["data"]["player"]["position_in_ranking"], 1);

  // The end on the server's schedule: both see their result until they claim it.
  m_Now = kFriday + 96 * 3600;
  a = SignIn("device-aaaa-0001");  // sessions expire over four days
  b = SignIn("device-bbbb-0002");
  json done = Race(a, "sync", 20000);
  EXPECT_EQ(done["status"], 5);
  EXPECT_EQ(done["data"]["player"]["points"], 8000) << "no bricks after the end";
  EXPECT_EQ(Race(b, "sync")["status"], 5);
  json end = Race(a, "end", 0, raceId);
  EXPECT_TRUE(end["claimed"].get<bool>());
  EXPECT_EQ(end["data"]["player"]["position_in_ranking"], 1);
  json again = Race(a, "end", 0, raceId);
  EXPECT_FALSE(again["claimed"].get<bool>());
  EXPECT_EQ(Race(a, "sync")["status"], 1) << "after the claim, the next race is announced";
  EXPECT_EQ(Race(b, "sync")["status"], 5) << "B has not claimed yet";
  EXPECT_TRUE(Race(b, "end", 0, raceId)["claimed"].get<bool>());
}

TEST_F(PiggyRaceModuleTest, CallsNeedASessionAndJoinsOnlyARunningRace) {
  EXPECT_FALSE(Race("not-a-token", "join").contains("data"));
  const std::string a = SignIn("device-aaaa-0001");
  EXPECT_EQ(Race(a, "join")["status"], 1) << "no race runs yet";
  m_Now = kFriday + 10;
  EXPECT_EQ(Race(a, "sync", 500)["status"], 3) << "a sync does not join";
  EXPECT_EQ(Race(a, "join")["data"]["player"]["points"], 0);
}

// A short cycle from the rules file: race n runs from n × 60 s for 40 s, so a whole race fits
// a test run.
class PiggyRaceShortCycleTest : public server::test_support::ModuleFixture {
 protected:
  void Start(bool developer) {
    m_Developer = developer;
    StartServer("velmora_piggy_short", ".piggy_race.json", R"({"period_seconds": 60, "duration_seconds": 40})",
                [this](server::LocalServer& s) { s.SetClock([this] { return m_Now.load(); }); });
  }
  json Race(const std::string& token, const std::string& call, const json& body) {
    return Call("/v2/piggy_race/" + call, body, "Bearer " + token, &m_Status);
  }
  std::atomic<std::int64_t> m_Now{kFriday + 5};  // kFriday is a whole number of minutes
  int m_Status = 0;
};

TEST_F(PiggyRaceShortCycleTest, RacesFollowTheCycleAndTheirDuration) {
  Start(false);
  const std::string a = SignIn("device-aaaa-0001");
  json joined = Race(a, "join", {{"current_race_bricks", 0}});
  ASSERT_EQ(joined["status"], 4);
  EXPECT_EQ(joined["data"]["race_id"], kFriday / 60);
  EXPECT_EQ(joined["data"]["seconds_until_end"], 35);
  m_Now = kFriday + 40;
  EXPECT_EQ(Race(a, "sync", json::object())["status"], 5) << "the race ends after its 40 s";
  EXPECT_TRUE(Race(a, "end", {{"race_id", kFriday / 60}})["claimed"].get<bool>());
  json next = Race(a, "sync", json::object());
  EXPECT_EQ(next["status"], 1);
  EXPECT_EQ(next["data"]["race_id"], kFriday / 60 + 1);
  EXPECT_EQ(next["data"]["seconds_until_start"], 20);
}

// Reports sent one after the other cannot add up allowances no level paid for: a raise waits
// ten seconds after the last, and the first report after the wait catches up.
TEST_F(PiggyRaceShortCycleTest, ReportsInARowRaiseThePointsOncePerWait) {
  m_Developer = false;
  StartServer("velmora_piggy_raises", ".piggy_race.json",
              R"({"period_seconds": 60, "duration_seconds": 40, "max_bricks_per_sync": 1000})",
              [this](server::LocalServer& s) { s.SetClock([this] { return m_Now.load(); }); });
  const std::string a = SignIn("device-aaaa-0001");
  Race(a, "join", json::object());
  auto points = [&](int bricks) {
    return Race(a, "sync", {{"current_race_bricks", bricks}})["data"]["player"]["points"].get<int>();
  };
  EXPECT_EQ(points(900), 900);
  EXPECT_EQ(points(1800), 900) << "at once: no level was played in between";
  EXPECT_EQ(points(2700), 900);
  m_Now += 9;
  EXPECT_EQ(points(2700), 900);
  m_Now += 1;
  EXPECT_EQ(points(2700), 1900) << "after the wait: one report's allowance, not three";
  m_Now += 10;
  EXPECT_EQ(points(2700), 2700);
}

TEST_F(PiggyRaceShortCycleTest, ADurationLongerThanTheCycleIsCutToTheCycle) {
  m_Developer = false;
  StartServer("velmora_piggy_cut", ".piggy_race.json", R"({"period_seconds": 60, "duration_seconds": 600})",
              [this](server::LocalServer& s) { s.SetClock([this] { return m_Now.load(); }); });
  const std::string a = SignIn("device-aaaa-0001");
  EXPECT_EQ(Race(a, "join", json::object())["data"]["seconds_until_end"], 55);
}

// Ending a race at will is a developer's call: an ordinary server does not serve it at all, and
// on a developer server the joined players see their result at once and the next race follows.
TEST_F(PiggyRaceShortCycleTest, OnlyADeveloperServerEndsARaceEarly) {
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer server" : "ordinary server");
    Start(developer);
    const std::string a = SignIn("device-aaaa-0001");
    ASSERT_EQ(Race(a, "join", json::object())["status"], 4);
    json ended = Call("/v2/scheduled_race/debug/end", json::object(), "Bearer " + a, &m_Status);
    if (!developer) {
      EXPECT_EQ(m_Status, 404);
      EXPECT_EQ(Race(a, "sync", json::object())["status"], 4) << "the race runs on";
    } else {
      EXPECT_EQ(m_Status, 200);
      EXPECT_EQ(ended["race_id"], kFriday / 60);
      json result = Race(a, "sync", json::object());
      EXPECT_EQ(result["status"], 5);
      EXPECT_EQ(result["data"]["seconds_until_end"], 0);
      EXPECT_TRUE(Race(a, "end", {{"race_id", kFriday / 60}})["claimed"].get<bool>());
      json next = Race(a, "join", json::object());
      EXPECT_EQ(next["status"], 1) << "the ended race takes no joins";
      EXPECT_EQ(next["data"]["race_id"], kFriday / 60 + 1);
      const std::string b = SignIn("device-bbbb-0002");
      EXPECT_EQ(Race(b, "sync", json::object())["status"], 1) << "nor shows to those not in it";
    }
    TearDown();
  }
}

}  // namespace
