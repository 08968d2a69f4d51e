// Records mirrored to the local server and the account flows over it: versions and the
// conflict road, linking, the merge both ways, log-out and deletion.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/log/log.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/log/game_log.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"
#include "online/accounts/nakama_account_manager.h"
#include "online/api_response_exception.h"
#include "online/auth/i_google_play_games.h"
#include "online/auth/sign_in_providers.h"
#include "online/storage/nakama_data_handler.h"
#include "online/storage/nakama_storage.h"

namespace {

using online::AccountMergeOption;
using online::ELoginType;
using online::NakamaStorage;
using online::test_support::ClientTest;
using online::test_support::Device;

const foundation::RecordType& Player() { return foundation::RecordTypeOf<foundation::PlayerData>(); }

struct ManualClock : online::ICooldownClock {
  std::int64_t now = 1000;
  std::int64_t Seconds() const override { return now; }
};

struct Merger : online::INakamaStorageMergeHandler {
  std::vector<std::pair<std::string, std::string>> calls;
  std::string Merge(const foundation::RecordType&, const std::string& local,
                    const std::string& server) override {
    calls.emplace_back(local, server);
    return server;
  }
};

struct Reloads : foundation::IGameReloadManager {
  int count = 0;
  bool IsSafeToReload() const override { return true; }
  void SetIsSafeToReload(bool) override {}
  void TrySafeReload() override { ++count; }
  void Reload() override { ++count; }
};

// A device with the storage mirror over its connection.
struct Mirror {
  Mirror(Device& d) : device(d), storage(d.dataPath, d.prefs, clock) {
    storage.Init(*d.server, &merger, nullptr);
  }
  Device& device;
  ManualClock clock;
  Merger merger;
  NakamaStorage storage;
};

class CloudTest : public ClientTest {
 protected:
  // Two installs signed in to one account (the same device identity).
  std::pair<Device*, Device*> TwoInstalls() {
    Device& a = NewDevice();
    EXPECT_TRUE(SignIn(a));
    Device& b = NewDevice();
    b.credentials.SetString(online::NakamaServer::LoginStateKey,
                            a.credentials.GetString(online::NakamaServer::LoginStateKey));
    EXPECT_TRUE(SignIn(b));
    EXPECT_EQ(a.server->UserId(), b.server->UserId());
    return {&a, &b};
  }
  std::string ReadNow(Mirror& m) {
    std::string text;
    bool done = false;
    m.storage.Read(Player(), [&](const std::string& t) {
      text = t;
      done = true;
    }, false);
    EXPECT_TRUE(Pump([&] { return done; }));
    return text;
  }
  // Writes and waits for the cloud outcome: 1 complete, -1 error.
  int WriteNow(Mirror& m, const std::string& text) {
    int outcome = 0;
    m.storage.Write(Player(), text, [&] { outcome = 1; }, [&] { outcome = -1; }, false);
    EXPECT_TRUE(Pump([&] { return outcome != 0 && transport.PendingCount() == 0; }));
    return outcome;
  }
};

TEST_F(CloudTest, WritesCarryTheLastSeenVersionAndAConflictReReadsPastTheReadCooldown) {
  auto [a, b] = TwoInstalls();
  Mirror ma(*a), mb(*b);
  EXPECT_EQ(ReadNow(ma), "");
  ASSERT_EQ(WriteNow(ma, R"({"Coins":1})"), 1);
  const std::string v1 = ma.storage.LastSeenVersion("PlayerData");
  EXPECT_FALSE(v1.empty());


  // a read the server before b wrote, so its read cooldown still holds when its write meets
  // b's version.
  ma.clock.now += 15;
  EXPECT_EQ(ReadNow(ma), R"({"Coins":1})");
  ReadNow(mb);
  ASSERT_EQ(WriteNow(mb, R"({"Coins":2})"), 1);
  int complete = 0, errors = 0;
  ma.clock.now += 5;
  ma.storage.Write(Player(), R"({"Coins":3})", [&] { ++complete; }, [&] { ++errors; }, false);
  ASSERT_TRUE(Pump([&] { return complete == 1 && errors == 1 && transport.PendingCount() == 0; }));
  ASSERT_FALSE(ma.merger.calls.empty());
  EXPECT_EQ(ma.merger.calls.back(), (std::pair<std::string, std::string>{R"({"Coins":3})", R"({"Coins":2})"}));
  EXPECT_EQ(ma.storage.LastSeenVersion("PlayerData"), mb.storage.LastSeenVersion("PlayerData"));
  // The retry carries the server's version and goes through.
  ma.clock.now += 15;
  EXPECT_EQ(WriteNow(ma, R"({"Coins":4})"), 1);
}

TEST_F(CloudTest, AFailedPreconditionTakesTheConflictRoadToo) {
  auto [a, b] = TwoInstalls();
  (void)b;
  Mirror ma(*a);
  ReadNow(ma);
  ASSERT_EQ(WriteNow(ma, R"({"Coins":1})"), 1);
  const std::string seen = ma.storage.LastSeenVersion("PlayerData");
  local->SetFaults({0, 9, "/v2/storage", 1});
  ma.clock.now += 15;
  int complete = 0, errors = 0;
  ma.storage.Write(Player(), R"({"Coins":5})", [&] { ++complete; }, [&] { ++errors; }, false);
  ASSERT_TRUE(Pump([&] { return complete == 1 && transport.PendingCount() == 0; }));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(transport.CountPath("/v2/storage"), 4);  // read, write, refused write, re-read
  EXPECT_EQ(ma.storage.LastSeenVersion("PlayerData"), seen);  // the server's, seen again
}

TEST_F(CloudTest, AKeySeenOnTheServerIsNeverWrittenWithAnEmptyVersion) {
  auto [a, b] = TwoInstalls();
  Mirror ma(*a), mb(*b);
  ReadNow(mb);
  ASSERT_EQ(WriteNow(mb, R"({"Coins":7})"), 1);
  EXPECT_EQ(ReadNow(ma), R"({"Coins":7})");
  ma.storage.UpdateLastSeenVersion("PlayerData", "");  // e.g. a conflict whose re-read failed
  ma.clock.now += 15;
  const std::size_t from = transport.requests.size();
  EXPECT_EQ(WriteNow(ma, R"({"Coins":1})"), -1);
  for (std::size_t i = from; i < transport.requests.size(); ++i) {
    const auto& r = transport.requests[i];
    if (r.method == engine::net::HttpMethod::Put) {
      EXPECT_EQ(r.body->find(R"("version":"")"), std::string::npos) << *r.body;
    }
  }
  // The read it made instead left the version for the retry.
  EXPECT_FALSE(ma.storage.LastSeenVersion("PlayerData").empty());
}

TEST_F(CloudTest, AServerThatStopsLeavesTheRecordsLocalAndTheyReachItWhenItReturns) {
  online::test_support::TempFolder dbFolder;
  server::ServerSettings settings;
  settings.port = 0;
  settings.serverKey = "testkey";
  settings.dbPath = (dbFolder.Path() / "server.db").string();
  local = std::make_unique<server::LocalServer>(settings);
  ASSERT_TRUE(local->Start());
  Device& a = NewDevice();
  ASSERT_TRUE(SignIn(a));
  Mirror ma(a);
  ReadNow(ma);
  const int port = local->Port();
  local->Stop();
  ma.clock.now += 15;
  EXPECT_EQ(WriteNow(ma, R"({"Coins":9})"), -1);
  EXPECT_EQ(ma.storage.ReadFromLocal("PlayerData"), R"({"Coins":9})");
  // The connection notices it cannot reach the server: the storage stays local meanwhile.
  EXPECT_FALSE(a.server->IsInternetReachable());
  settings.port = port;
  local = std::make_unique<server::LocalServer>(settings);
  ASSERT_TRUE(local->Start());
  // The same database: the session and the last seen version are still good. The connection
  // counts the server as reachable again once a call gets an answer (its sign-in retry).
  Advance(a, 2.5f);
  ASSERT_TRUE(Pump([&] { return a.server->IsInternetReachable() && transport.PendingCount() == 0; }));
  ma.clock.now += 15;
  EXPECT_EQ(WriteNow(ma, R"({"Coins":9})"), 1);
  Mirror fresh(a);
  EXPECT_EQ(ReadNow(fresh), R"({"Coins":9})");
}

// The game's save over one device's mirror: the registry, its handler and the player's record.
struct SavingGame {
  explicit SavingGame(Device& d) : mirror(d), handler(*d.server, data, mirror.storage, d.time, log) {
    data.SetDataManager(handler);
    handler.Initialize();
    data.AddDataToSystem(player);
  }
  Mirror mirror;
  foundation::GameLog log;
  foundation::DataManager data;
  online::NakamaDataHandler handler;
  foundation::PlayerData player;
};

// A change made inside the cloud write's cooldown just before quitting (or while the server is
// down) is on the device only; the device keeps it as still to send, and the next start sends
// it, even though the server's version is the one this device saw last.
TEST_F(CloudTest, AChangeInsideTheCooldownBeforeQuittingReachesTheServerAtTheNextStart) {
  auto [first, second] = TwoInstalls();
  Device& a = *first;
  auto load = [&](SavingGame& game) {
    bool loaded = false;
    game.data.LoadAll([&] { loaded = true; });
    return Pump([&] { return loaded && transport.PendingCount() == 0; });
  };
  {
    SavingGame game(a);
    ASSERT_TRUE(load(game));
    game.player.SetCoins(10);
    game.data.Tick();
    ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
    game.player.SetCoins(20);  // inside the 15 s cooldown: the device only
    game.data.Tick();
    ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
    EXPECT_TRUE(game.mirror.storage.IsCloudWritePending("PlayerData"));
  }  // the player quits
  Mirror reader(*second);  // another install of the account reads what the server holds
  EXPECT_NE(ReadNow(reader).find("\"Coins\":10,"), std::string::npos) << "the server has the older copy";

  SavingGame next(a);
  ASSERT_TRUE(load(next));
  EXPECT_EQ(next.player.Coins(), 20);
  Advance(a, online::SaveRetryHandler::RetryCooldownInSeconds + 1.0f);
  next.handler.Tick();
  ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
  EXPECT_FALSE(next.mirror.storage.IsCloudWritePending("PlayerData"));
  Mirror fresh(*second);
  EXPECT_NE(ReadNow(fresh).find("\"Coins\":20,"), std::string::npos);
}

// ---- accounts ----

struct FakePlayGames : online::IGooglePlayGames {
  std::string player;
  online::SignInStatus answer = online::SignInStatus::Success;
  bool signedIn = false;
  void Initialize() override {}
  bool IsAuthenticated() const override { return signedIn; }
  void Authenticate(std::function<void(online::SignInStatus)> done) override {
    signedIn = answer == online::SignInStatus::Success;
    done(answer);
  }
  std::string IdToken() const override { return "google-" + player; }
  std::string DisplayName() const override { return "Ana"; }
  void SignOut() override { signedIn = false; }
};

// A device with its records, storage, data handler and account service.
struct Game {
  explicit Game(Device& d, const std::string& googlePlayer)
      : device(d), storage(d.dataPath, d.prefs, clock),
        handler(*d.server, data, storage, d.time, log),
        accounts(*d.server, reloads, data, d.prefs, playGames) {
    playGames.player = googlePlayer;
    data.SetDataManager(handler);
    handler.Initialize();
    data.AddDataToSystem(player);
  }
  ManualClock clock;
  Device& device;
  foundation::GameLog log;
  foundation::DataManager data;
  NakamaStorage storage;
  online::NakamaDataHandler handler;
  Reloads reloads;
  FakePlayGames playGames;
  online::NakamaAccountManager accounts;
  foundation::PlayerData player;
};

class AccountTest : public ClientTest {
 protected:
  Game& NewGame(const std::string& googlePlayer = "p1") {
    Device& d = NewDevice();
    games.push_back(std::make_unique<Game>(d, googlePlayer));
    Game& g = *games.back();
    d.Start(g.accounts.SupportedProviders());
    EXPECT_TRUE(Pump([&] { return d.server->IsUserAuthenticated(); }));
    bool loaded = false;
    g.data.LoadAll([&] { loaded = true; });
    EXPECT_TRUE(Pump([&] { return loaded; }));
    return g;
  }
  bool LogIn(Game& g, ELoginType type, std::optional<AccountMergeOption> answer = {}) {
    std::optional<bool> result;
    g.accounts.LogIn(
        type,
        [this, answer](const foundation::PlayerData& other, std::function<void(AccountMergeOption)> finish) {
          otherLevel = other.Level();
          ++conflicts;
          finish(answer.value_or(AccountMergeOption::Cancel));
        },
        [&](bool ok) { result = ok; });
    EXPECT_TRUE(Pump([&] { return result.has_value() && transport.PendingCount() == 0; }));
    return result.value_or(false);
  }
  void SaveLevel(Game& g, int level) {
    g.player.SetLevel(level);
    g.clock.now += 15;
    g.data.Tick();
    ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
  }
  std::string GoogleOwner(const std::string& player) {
    online::rpc::NakamaHttpClient client(transport, {"http", "127.0.0.1", local->Port(), "testkey"}, nullptr);
    online::rpc::AuthenticateGoogleRequest request;
    request.Account.Token = "google-" + player;
    request.Create = false;
    bool done = false;
    client.AuthenticateGoogle(request, [&](auto&) { done = true; }, [&](auto) { done = true; });
    EXPECT_TRUE(Pump([&] { return done; }));
    return client.Session() ? client.Session()->UserId() : "";
  }

  std::vector<std::unique_ptr<Game>> games;
  int otherLevel = -1;
  int conflicts = 0;
};

TEST_F(AccountTest, LinkingByEmailAndTheProvidersThatAreNotOffered) {
  Game& g = NewGame();
  engine::log::Capture capture;
  EXPECT_FALSE(LogIn(g, ELoginType::Email));  // no credentials: no request
  EXPECT_EQ(transport.CountPath("/link/"), 0);
  g.accounts.SetEmailCredentials("ana@example.com", "password1");
  EXPECT_TRUE(LogIn(g, ELoginType::Email));
  EXPECT_TRUE(g.accounts.IsLoggedIn(ELoginType::Email));
  EXPECT_FALSE(g.accounts.IsLoggedIn());  // the Google identity only
  EXPECT_FALSE(LogIn(g, ELoginType::Apple));
  EXPECT_TRUE(capture.Contains("Auth Provider not found: AppleAuthProvider"));
  EXPECT_FALSE(g.accounts.IsLoggedIn(ELoginType::Apple));
  EXPECT_FALSE(g.accounts.IsValid(ELoginType::Email));
  EXPECT_TRUE(g.accounts.IsValid(ELoginType::Google));
}

TEST_F(AccountTest, ATakenIdentityAndKeepingTheCurrentProgress) {
  Game& first = NewGame();
  SaveLevel(first, 12);
  ASSERT_TRUE(LogIn(first, ELoginType::Google));
  Game& second = NewGame();
  SaveLevel(second, 3);
  const std::string user = second.device.server->UserId();
  EXPECT_TRUE(LogIn(second, ELoginType::Google, AccountMergeOption::KeepCurrent));
  EXPECT_EQ(conflicts, 1);
  EXPECT_EQ(otherLevel, 12);
  EXPECT_EQ(second.device.server->UserId(), user);
  EXPECT_EQ(second.reloads.count, 0);
  EXPECT_EQ(second.player.Level(), 3);
  EXPECT_TRUE(second.accounts.IsLoggedIn());
  EXPECT_EQ(GoogleOwner("p1"), user);
}

TEST_F(AccountTest, KeepingTheOtherProgressMergesFirstThenSwitchesAndReloads) {
  Game& first = NewGame();
  SaveLevel(first, 12);
  ASSERT_TRUE(LogIn(first, ELoginType::Google));
  const std::string other = first.device.server->UserId();
  Game& second = NewGame();
  SaveLevel(second, 3);
  EXPECT_TRUE(LogIn(second, ELoginType::Google, AccountMergeOption::KeepOther));
  EXPECT_EQ(second.device.server->UserId(), other);
  EXPECT_EQ(second.reloads.count, 1);
  EXPECT_NE(second.storage.ReadFromLocal("PlayerData").find(R"("Level":12)"), std::string::npos)
      << second.storage.ReadFromLocal("PlayerData");
  EXPECT_EQ(GoogleOwner("p1"), other);
}

TEST_F(AccountTest, AFailedMergeAfterKeepOtherLeavesEverythingAsItWas) {
  Game& first = NewGame();
  SaveLevel(first, 12);
  ASSERT_TRUE(LogIn(first, ELoginType::Google));
  Game& second = NewGame();
  SaveLevel(second, 3);
  const std::string user = second.device.server->UserId();
  const std::string before = second.storage.ReadFromLocal("PlayerData");
  local->SetFaults({0, 13, "/v2/account/merge", 1});
  engine::log::Capture capture;
  EXPECT_FALSE(LogIn(second, ELoginType::Google, AccountMergeOption::KeepOther));
  EXPECT_TRUE(capture.Contains("Can't merge accounts. Decision was KeepOther Error: "));
  EXPECT_EQ(second.device.server->UserId(), user);
  EXPECT_EQ(second.reloads.count, 0);
  EXPECT_EQ(second.storage.ReadFromLocal("PlayerData"), before);
  EXPECT_EQ(second.data.Get<foundation::PlayerData>(), &second.player);  // still live
  EXPECT_FALSE(second.accounts.IsLoggedIn());
}

TEST_F(AccountTest, CancellingTheMergeUnlinksAndChangesNothing) {
  Game& first = NewGame();
  ASSERT_TRUE(LogIn(first, ELoginType::Google));
  Game& second = NewGame();
  const std::string user = second.device.server->UserId();
  EXPECT_FALSE(LogIn(second, ELoginType::Google, AccountMergeOption::Cancel));
  EXPECT_EQ(second.device.server->UserId(), user);
  EXPECT_FALSE(second.accounts.IsLoggedIn());
  EXPECT_EQ(GoogleOwner("p1"), first.device.server->UserId());
}

TEST_F(AccountTest, CancellingThePlayGamesSignInSendsNothing) {
  Game& g = NewGame();
  g.playGames.answer = online::SignInStatus::Canceled;
  EXPECT_FALSE(LogIn(g, ELoginType::Google));
  EXPECT_EQ(transport.CountPath("/link/"), 0);
}

TEST_F(AccountTest, LogOutAndDeletionGiveANewDeviceId) {
  Game& g = NewGame();
  const std::string id = g.device.server->DeviceId();
  g.accounts.LogOut();
  EXPECT_EQ(g.reloads.count, 1);
  EXPECT_FALSE(g.device.credentials.HasKey(online::NakamaServer::TokenKey));
  EXPECT_NE(g.device.server->DeviceId(), id);

  // After the reload: a new anonymous account, then its deletion.
  g.device.Start(g.accounts.SupportedProviders());
  ASSERT_TRUE(Pump([&] { return g.device.server->IsUserAuthenticated(); }));
  const std::string secondId = g.device.server->DeviceId();
  EXPECT_EQ(secondId, g.device.server->DeviceId());
  std::optional<long> status;
  g.accounts.DeleteAccountAndRestart([&](long s, const std::string&) { status = s; });
  ASSERT_TRUE(Pump([&] { return g.reloads.count == 2; }));
  EXPECT_FALSE(status);
  EXPECT_NE(g.device.server->DeviceId(), secondId);

  // A refused deletion reports its status; one without an answer reports 0.
  g.device.Start(g.accounts.SupportedProviders());
  ASSERT_TRUE(Pump([&] { return g.device.server->IsUserAuthenticated(); }));
  local->SetFaults({0, 13, "/v2/account/delete", 1});
  g.accounts.DeleteAccountAndRestart([&](long s, const std::string&) { status = s; });
  ASSERT_TRUE(Pump([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 500);
  EXPECT_EQ(g.reloads.count, 2);
}

}  // namespace

namespace {

// Two devices, two accounts, one identity: after the second keeps its own progress, the first
// device's account is merged into it; the first device signs in again into that account and the
// two see each other's progress only through the records' merge (the higher level wins).
TEST_F(AccountTest, TwoDevicesMeetThroughTheMergeRules) {
  Game& a = NewGame();
  SaveLevel(a, 12);
  ASSERT_TRUE(LogIn(a, ELoginType::Google));
  Game& b = NewGame();
  SaveLevel(b, 3);
  ASSERT_TRUE(LogIn(b, ELoginType::Google, AccountMergeOption::KeepCurrent));
  EXPECT_EQ(b.player.Level(), 3);

  // a's account is gone: its next call is refused, and its device id now opens b's account.
  a.clock.now += 15;
  std::string text;
  a.storage.Read(Player(), [&](const std::string& t) { text = t; }, true);
  ASSERT_TRUE(Pump([&] { return a.device.server->UserId() == b.device.server->UserId() &&
                                transport.PendingCount() == 0; }));
  bool read = false;
  a.clock.now += 15;
  a.storage.Read(Player(), [&](const std::string&) { read = true; }, true);
  ASSERT_TRUE(Pump([&] { return read && transport.PendingCount() == 0; }));
  EXPECT_EQ(a.player.Level(), 12);  // b's copy merged in: a keeps the higher level
  SaveLevel(a, 13);

  bool bRead = false;
  b.clock.now += 15;
  b.storage.Read(Player(), [&](const std::string&) { bRead = true; }, true);
  ASSERT_TRUE(Pump([&] { return bRead && transport.PendingCount() == 0; }));
  EXPECT_EQ(b.player.Level(), 13);
}

}  // namespace
