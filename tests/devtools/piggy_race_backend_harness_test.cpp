// The piggy race's server bench against the local server in this process, over the real
// transport: its join, sync and end, the configuration id its requests carry, a failed call
// keeping the race it had, the debug configuration a developer server takes and an ordinary one
// refuses, and its saved race.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "devtools/piggy_race_backend_test.h"
#include "engine/log/log.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "online/client/client_fixture.h"
#include "online/offline_nakama_server.h"

namespace devtools {
namespace {

using nlohmann::json;

// A race that lasts the hour on a server clock that stands still unless a test moves it, so
// no race ends under a test by chance.
class PiggyRaceBackendHarnessTest : public online::test_support::ClientTest {
 protected:
  void SetUp() override {}

  void StartLocalServer(bool developer) {
    server::ServerSettings settings;
    settings.port = 0;
    settings.serverKey = "testkey";
    settings.developer = developer;
    settings.dbPath = (m_Folder.Path() / "server.db").string();
    std::ofstream(settings.dbPath + ".piggy_race.json") << R"({"period_seconds": 3600, "duration_seconds": 3600})";
    local = std::make_unique<server::LocalServer>(settings);
    local->SetClock([this] { return m_Now; });
    ASSERT_TRUE(local->Start());
  }

  online::test_support::Device& SignedInDevice() {
    online::test_support::Device& d = NewDevice();
    EXPECT_TRUE(SignIn(d));
    return d;
  }

  std::unique_ptr<PiggyRaceBackendTest> Bench(online::test_support::Device& d, bool useDebugConfig = false) {
    PiggyRaceBackendTest::Settings settings;
    settings.m_DebugJson = R"({"PiggyRaceConfiguration": {"m_DurationInHours": 1}})";
    settings.m_UseDebugConfig = useDebugConfig;
    settings.configId = [] { return std::string("remote-cfg"); };
    settings.utcOffsetHours = [] { return 5; };
    return std::make_unique<PiggyRaceBackendTest>(*d.server, d.prefs, std::move(settings),
                                                  PiggyRaceBackendTest::Hooks{}, m_Cheats);
  }

  // Runs an operation and pumps until its request has been answered.
  bool Answered(const std::function<void()>& operation) {
    operation();
    return Pump([&] { return transport.PendingCount() == 0; });
  }

  json LastBody(const std::string& path) const {
    for (auto it = transport.requests.rbegin(); it != transport.requests.rend(); ++it) {
      if (it->url.find(path) != std::string::npos) return json::parse(it->body.value_or("{}"));
    }
    return nullptr;
  }

  std::int64_t Hour() const { return m_Now / 3600; }

  online::test_support::TempFolder m_Folder;
  std::int64_t m_Now = static_cast<std::int64_t>(std::time(nullptr));
  NullCheatsManager m_Cheats;
  engine::log::Capture m_Log;
};

TEST_F(PiggyRaceBackendHarnessTest, JoinSyncAndEndAgainstTheLocalServer) {
  engine::log::SetConsoleEnabled(false);
  StartLocalServer(false);
  auto& device = SignedInDevice();
  auto bench = Bench(device);

  ASSERT_TRUE(Answered([&] { bench->Join(); }));
  ASSERT_TRUE(bench->IsDataReady());
  EXPECT_EQ((*bench->PiggyRaceCachedData())["status"], 4);
  EXPECT_EQ((*bench->PiggyRaceCachedData())["race_id"], Hour());
  EXPECT_EQ((*bench->PiggyRaceCachedData())["player"]["user_id"], device.server->UserId());
  const json join = LastBody("/v2/piggy_race/join");
  EXPECT_EQ(join["config_id"], "remote-cfg");
  EXPECT_EQ(join["current_race_bricks"], 0);
  EXPECT_EQ(join["utc_offset"], 0);

  // The race's end on the server's clock: the sync sees the result, the end claims it once.
  const auto raceId = static_cast<std::int32_t>(Hour());
  m_Now = (Hour() + 1) * 3600;
  ASSERT_TRUE(Answered([&] { bench->Sync(); }));
  EXPECT_EQ((*bench->PiggyRaceCachedData())["status"], 5);
  bench->GetSettings().m_RaceID = raceId;
  ASSERT_TRUE(Answered([&] { bench->End(); }));
  const json end = LastBody("/v2/piggy_race/end");
  EXPECT_EQ(end["race_id"], raceId);
  EXPECT_EQ(end["config_id"], "remote-cfg");
  EXPECT_EQ(end["utc_offset"], 5);
  EXPECT_TRUE(m_Log.Contains("race ended (claimed: true)"));
  ASSERT_TRUE(Answered([&] { bench->End(); }));
  EXPECT_TRUE(m_Log.Contains("race ended (claimed: false)")) << "a second end claims nothing";
  ASSERT_TRUE(Answered([&] { bench->Sync(); }));
  EXPECT_EQ((*bench->PiggyRaceCachedData())["status"], 3) << "the next race runs without the player";
}

TEST_F(PiggyRaceBackendHarnessTest, AFailedCallKeepsTheRaceOfTheLastReply) {
  engine::log::SetConsoleEnabled(false);
  StartLocalServer(false);
  auto& device = SignedInDevice();
  auto bench = Bench(device);
  ASSERT_TRUE(Answered([&] { bench->Join(); }));
  const json joined = *bench->PiggyRaceCachedData();

  server::FaultSettings faults;
  faults.forcedCode = 13;
  faults.pathPrefix = "/v2/piggy_race/";
  local->SetFaults(faults);
  ASSERT_TRUE(Answered([&] { bench->Join(); }));
  EXPECT_TRUE(m_Log.Contains("Piggy race backend test: join failed"));
  EXPECT_EQ(*bench->PiggyRaceCachedData(), joined);
}

// The debug configuration's id replaces the remote one in every request, and only a developer
// server takes the configuration itself.
TEST_F(PiggyRaceBackendHarnessTest, TheDebugConfigurationReachesOnlyADeveloperServer) {
  engine::log::SetConsoleEnabled(false);
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer server" : "ordinary server");
    StartLocalServer(developer);
    auto& device = SignedInDevice();
    auto bench = Bench(device, true);
    ASSERT_TRUE(Answered([&] { bench->Awake(); }));
    EXPECT_EQ(LastBody("/v2/quorintuneconfig")["config_id"], PiggyRaceBackendTest::DebugConfigID);
    EXPECT_EQ(m_Log.Contains("the debug configuration was not set"), !developer);
    ASSERT_TRUE(Answered([&] { bench->Sync(); }));
    EXPECT_EQ(LastBody("/v2/piggy_race/sync")["config_id"], PiggyRaceBackendTest::DebugConfigID);
    EXPECT_EQ(bench->BuildEndRequest()["config_id"], PiggyRaceBackendTest::DebugConfigID);
    bench.reset();
    m_Log.Clear();
    devices.clear();
    owned.clear();
    local.reset();
  }
}

TEST_F(PiggyRaceBackendHarnessTest, TheSavedRaceReadsBackAndABrokenOneIsNone) {
  engine::log::SetConsoleEnabled(false);
  StartLocalServer(false);
  auto& device = SignedInDevice();
  auto bench = Bench(device);
  EXPECT_FALSE(bench->LoadPiggyRaceCache()) << "nothing saved yet";
  bench->SavePiggyRaceCache();
  EXPECT_FALSE(device.prefs.HasKey(PiggyRaceBackendTest::CachePrefsKey)) << "no race, nothing to save";
  ASSERT_TRUE(Answered([&] { bench->Sync(); }));
  bench->SavePiggyRaceCache();
  EXPECT_EQ(bench->LoadPiggyRaceCache(), bench->PiggyRaceCachedData());
  for (const char* broken : {"{not json", R"({"status": 9})", "[]"}) {
    SCOPED_TRACE(broken);
    device.prefs.SetString(PiggyRaceBackendTest::CachePrefsKey, broken);
    m_Log.Clear();
    EXPECT_FALSE(bench->LoadPiggyRaceCache());
    EXPECT_EQ(m_Log.Count(engine::log::Level::Error), 1u);
  }
}

// The offset a device sends is its zone's offset in whole hours, truncated toward zero.
TEST(PiggyRaceUtcOffset, WholeHoursTruncatedTowardZero) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  const struct {
    const char* zone;
    std::int32_t hours;
  } cases[] = {{"<+0530>-5:30", 5}, {"<-0330>3:30", -3}, {"<+0545>-5:45", 5}, {"<-0930>9:30", -9}, {"UTC0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(events::PiggyRaceBackendManager::DeviceUtcOffsetHours(), c.hours);
    NullCheatsManager cheats;
    engine::prefs::MemoryPlayerPrefs prefs;
    online::OfflineNakamaServer offline(prefs);
    PiggyRaceBackendTest bench(offline, prefs, {}, {}, cheats);
    EXPECT_EQ(bench.BuildEndRequest()["utc_offset"], c.hours) << "the bench's own reading of the zone";
  }
  if (before) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace devtools
