// The save handler over a signed-in connection: a local copy that does not parse is
// reconciled with the server's copy before anything is written over the server's.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "engine/io/data_path.h"
#include "engine/io/failing_file_system.h"
#include "engine/io/file_system.h"
#include "engine/json/base64.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/time/time.h"
#include "online/storage/i_cooldown_clock.h"
#include "foundation/log/game_log.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"
#include "online/api_response_exception.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"
#include "online/storage/nakama_data_handler.h"
#include "online/storage/nakama_storage.h"

namespace {

// The first test never moves this clock; the second adds 20 s to get past the read cooldown.
struct Clock : online::ICooldownClock {
  std::int64_t now = 5000;
  std::int64_t Seconds() const override { return now; }
};

// Answers inside the call, so a read or write has fully finished when the storage call returns.
// The online flag stands for both signed in and reachable, and the error callbacks are never used.
class Server : public online::INakamaServer {
 public:
  std::string DeviceId() const override { return "dev"; }
  std::string UserId() const override { return "u"; }
  bool IsUserAuthenticated() const override { return online; }
  bool IsInternetReachable() const override { return online; }
  online::NakamaLog& Log() override { return log; }
  void HandleException(const online::ApiResponseException&) override {}
  void WriteStorageObjects(std::vector<online::WriteStorageObject> objects,
                           std::function<void(std::vector<foundation::StorageObjectAck>)> ok,
                           OnError) override {
    written.push_back(objects.at(0));
    // The size is taken after the push, so the first write is acknowledged as v2, the version
    // after the v1 that reads hand out.
    ok({{"PlayerData", objects[0].Key, "u", "v" + std::to_string(written.size() + 1)}});
  }
  void ReadStorageObjects(std::vector<foundation::StorageObjectId> ids,
                          std::function<void(std::vector<foundation::StorageObject>)> ok,
                          OnError) override {
    ++reads;
    std::vector<foundation::StorageObject> out;
    // Ids other than PlayerData are left out of the answer, as for objects the server does not
    // have.
    for (const auto& id : ids) {
      if (id.Key == "PlayerData") out.push_back({"PlayerData", id.Key, "u", serverText, "v1"});
    }
    ok(out);
  }
  bool online = false;
  std::string serverText = R"({"Coins":9000,"Level":12,"IsFTUE":false})";
  int reads = 0;
  std::vector<online::WriteStorageObject> written;
  online::NakamaLog log;
};

// Runs an offline start on a corrupt file, then goes online and checks that the read and merge
// come before the first cloud write.
TEST(Reconcile, ACorruptLocalCopyWaitsForTheServersCopyBeforeWritingToIt) {
  std::random_device rd;
  const auto root =
      std::filesystem::temp_directory_path() / ("velmora-rec-" + std::to_string(rd()));
  engine::io::DataPath dataPath(root);
  engine::prefs::MemoryPlayerPrefs prefs;
  Clock clock;
  engine::Time time;
  foundation::GameLog log;
  Server server;
  online::NakamaStorage storage(dataPath, prefs, clock);
  foundation::DataManager manager;
  online::NakamaDataHandler handler(server, manager, storage, time, log);
  // The handler is built with the manager and then given back to it, so this link and Initialize
  // must come before the load.
  manager.SetDataManager(handler);
  handler.Initialize();
  foundation::PlayerData player;
  manager.AddDataToSystem(player);
  // The same version as the server's copy. An equal version normally means that the local copy is
  // used without a merge; here the merge must happen anyway, because the local copy was not
  // readable text.
  storage.UpdateLastSeenVersion("PlayerData", "v1");
  ASSERT_TRUE(engine::io::WriteFileAtomic(storage.LocalFilePath("PlayerData"), "@@corrupt@@"));

  // Offline start: defaults in memory; a change is kept locally only.
  ASSERT_TRUE([&] {
    // The callback must run before LoadAll returns, otherwise done is still false and the
    // assertion fails.
    bool done = false;
    manager.LoadAll([&] { done = true; });
    return done;
  }());
  EXPECT_EQ(player.Coins(), 1500);
  player.SetCoins(1600);
  manager.Tick();
  EXPECT_TRUE(server.written.empty());

  // Online: the cloud write stays held (the server copy was never merged), so the first frames
  // read the server's copy and merge it into the live record instead of overwriting it.
  server.online = true;
  EXPECT_FALSE(storage.CanWriteToCloud("PlayerData", false));
  time.BeginFrame(0.016f);
  // The handler's tick alone does the read and the merge. Coins go from 1600 to the server's 9000
  // and the level from 0 to 12, the higher value in both cases.
  handler.Tick();
  EXPECT_EQ(server.reads, 1);
  EXPECT_EQ(player.Coins(), 9000);
  EXPECT_EQ(player.Level(), 12);
  EXPECT_FALSE(player.IsFTUE());
  EXPECT_TRUE(handler.UnreconciledKeys().empty());
  EXPECT_TRUE(storage.CanWriteToCloud("PlayerData", false));
  // Sending is the manager's part, so the handler has to tick first for the merged record, and not
  // the local one, to go out.
  manager.Tick();
  ASSERT_EQ(server.written.size(), 1u);
  // The write carries the version of the copy that was merged in.
  EXPECT_EQ(server.written[0].Version, "v1");
  EXPECT_EQ(nlohmann::json::parse(server.written[0].Value)["Coins"], 9000);
  std::filesystem::remove_all(root);
}

// The server's copy is the best there is while the local one cannot be read, but a merge without
// the local copy is written nowhere: not over the local file, not to the server.
TEST(Reconcile, AnUnreadableLocalCopyHoldsEveryWriteUntilItIsMergedIn) {
  std::random_device rd;
  const auto root =
      std::filesystem::temp_directory_path() / ("velmora-rec-" + std::to_string(rd()));
  engine::io::DataPath dataPath(root);
  engine::io::FailingFileSystem files;
  engine::prefs::MemoryPlayerPrefs prefs;
  Clock clock;
  engine::Time time;
  foundation::GameLog log;
  Server server;
  // Online from the start, so the load itself asks the server.
  server.online = true;
  online::NakamaStorage storage(dataPath, prefs, clock, files);
  foundation::DataManager manager;
  online::NakamaDataHandler handler(server, manager, storage, time, log);
  manager.SetDataManager(handler);
  handler.Initialize();
  foundation::PlayerData player;
  manager.AddDataToSystem(player);
  // An older version than the server's v1, so any early update of it would be seen.
  storage.UpdateLastSeenVersion("PlayerData", "v0");
  const auto file = storage.LocalFilePath("PlayerData");
  const std::string local = engine::json::Base64Encode(R"({"Coins":50,"Level":20,"Stars":7})");
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, local));
  // The failure applies to the file system given to the storage. engine::io::ReadFile still reads
  // the real file, which is how the test can compare its bytes below.
  files.FailReads(file, EIO);

  ASSERT_TRUE([&] {
    bool done = false;
    manager.LoadAll([&] { done = true; });
    return done;
  }());
  EXPECT_EQ(server.reads, 1);
  EXPECT_EQ(player.Coins(), 9000);
  EXPECT_EQ(player.Level(), 12);
  EXPECT_FALSE(storage.CanWriteToCloud("PlayerData", true));
  // Three frames of one second each must send nothing and leave the local file as it was.
  for (int i = 0; i < 3; ++i) {
    time.BeginFrame(1.0f);
    handler.Tick();
    manager.Tick();
  }
  EXPECT_TRUE(server.written.empty());
  EXPECT_EQ(engine::io::ReadFile(file), local);
  // The last seen version must stay too: recording v1 now would mark the server's copy as merged
  // although the local one has not taken part.
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "v0");

  files.Heal(file);
  // Two times are moved: the storage measures its cooldown on clock, and the handler's next try
  // runs on frame time.
  clock.now += 20;
  time.BeginFrame(15.0f);
  handler.Tick();
  manager.Tick();
  // The merge takes the best of both sides: 9000 coins from the server against 50, level 20 from
  // the file against 12, and the 7 stars that only the file has.
  EXPECT_EQ(player.Coins(), 9000);
  EXPECT_EQ(player.Level(), 20);
  EXPECT_EQ(player.Stars(), 7);
  ASSERT_EQ(server.written.size(), 1u);
  const auto sent = nlohmann::json::parse(server.written[0].Value);
  EXPECT_EQ(sent["Level"], 20);
  EXPECT_EQ(sent["Coins"], 9000);
  // The local file and the server must end up with the same record.
  EXPECT_EQ(nlohmann::json::parse(storage.ReadFromLocal("PlayerData")), sent);
  std::filesystem::remove_all(root);
}

}  // namespace
