/*
 * Drives NakamaStorage against a real temporary folder, in-memory preferences, a clock the test
 * moves and a fake connection that parks storage calls. A test starts a Write or Read, looks at
 * the disk and the parked request, then answers it through onSuccess or onError and checks the
 * callbacks, the last seen version and the local copy. Cooldowns depend on clock.now, so the order
 * of clock steps and answers matters. The last test leaves the storage aside and checks the
 * identity kept by OfflineNakamaServer.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "engine/io/data_path.h"
#include "engine/io/file_system.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "online/storage/i_cooldown_clock.h"
#include "foundation/save/player_data.h"
#include "online/api_response_exception.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"
#include "online/offline_nakama_server.h"
#include "online/storage/nakama_storage.h"

namespace {

using online::NakamaStorage;

// Returned by reference because Read takes a list of pointers to record types and the tests pass
// the address of this one.
const foundation::RecordType& Player() {
  return foundation::RecordTypeOf<foundation::PlayerData>();
}

// Stands still until a test adds to now, so cooldown edges can be hit to the exact second.
struct Clock : online::ICooldownClock {
  std::int64_t now = 1000;
  std::int64_t Seconds() const override { return now; }
};

// A signed-in connection whose storage calls wait until the test answers them.
class FakeServer : public online::INakamaServer {
 public:
  std::string DeviceId() const override { return deviceId; }
  std::string UserId() const override { return "user-1"; }
  bool IsUserAuthenticated() const override { return authenticated; }
  bool IsInternetReachable() const override { return true; }
  online::NakamaLog& Log() override { return log; }
  void HandleException(const online::ApiResponseException& e) override {
    handled.push_back(e.GrpcStatusCode);
  }
  // Parks the request with both callbacks and returns. The test can then inspect the state between
  // request and answer, and chooses whether the answer is a success, an error or an empty
  // acknowledgement.
  void WriteStorageObjects(std::vector<online::WriteStorageObject> objects,
                           std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess,
                           OnError onError) override {
    writes.push_back({std::move(objects), std::move(onSuccess), std::move(onError)});
  }
  // Parked like a write but in its own list, so a read that follows from a write's error shows up
  // as reads[0] while the write stays at writes[0].
  void ReadStorageObjects(std::vector<foundation::StorageObjectId> ids,
                          std::function<void(std::vector<foundation::StorageObject>)> onSuccess,
                          OnError onError) override {
    reads.push_back({std::move(ids), std::move(onSuccess), std::move(onError)});
  }

  struct Write {
    std::vector<online::WriteStorageObject> objects;
    std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess;
    OnError onError;
  };
  struct Read {
    std::vector<foundation::StorageObjectId> ids;
    std::function<void(std::vector<foundation::StorageObject>)> onSuccess;
    OnError onError;
  };
  // Tests change these two after Init to switch the device or sign out, which works because the
  // storage asks the connection again on later calls.
  std::string deviceId = "device-a";
  bool authenticated = true;
  online::NakamaLog log;
  // The gRPC codes of the errors passed on to the connection, in order.
  std::vector<int> handled;
  std::vector<Write> writes;
  std::vector<Read> reads;
};

// Joins its inputs in argument order, so the result shows which text came first: Merge("local",
// "server") gives "merged(local,server)". The result is not JSON, so these tests also rely on the
// storage passing record text through without parsing it.
struct Merger : online::INakamaStorageMergeHandler {
  std::vector<std::pair<std::string, std::string>> calls;
  std::string Merge(const foundation::RecordType&, const std::string& a,
                    const std::string& b) override {
    calls.emplace_back(a, b);
    return "merged(" + a + "," + b + ")";
  }
};

class StorageTest : public ::testing::Test {
 protected:
  // The members are already built when Init hands over the server and the merger, so storage may
  // keep references to them.
  StorageTest() : root(Root()), dataPath(root), storage(dataPath, prefs, clock) {
    storage.Init(server, &merger, nullptr);
  }
  ~StorageTest() override { std::filesystem::remove_all(root); }
  // Names a folder with a random suffix so that test runs do not share files. It creates nothing;
  // the folder appears with the first local write.
  static std::filesystem::path Root() {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / ("velmora-storage-" + std::to_string(rd()));
  }
  std::string Written(int index) {
    return server.writes.at(static_cast<std::size_t>(index)).objects[0].Value;
  }

  // Declaration order is construction order: dataPath needs root, and storage needs dataPath,
  // prefs and clock. Being last, storage is also destroyed first, before the server and merger it
  // was given.
  std::filesystem::path root;
  engine::io::DataPath dataPath;
  engine::prefs::MemoryPlayerPrefs prefs;
  Clock clock;
  FakeServer server;
  Merger merger;
  NakamaStorage storage;
};

// The cooldown is 15 s, traced from the write at 1000: the one at 1010 stays local, the one at
// 1015 goes out. A write that stays local still reaches the file, but it runs the error callback
// so that the caller knows the server does not have it.
TEST_F(StorageTest, WritesGoLocalFirstThenToTheServerPastTheCooldown) {
  int complete = 0;
  int errors = 0;
  storage.Write(
      Player(), R"({"Coins":1})", [&] { ++complete; }, [&] { ++errors; }, false);
  // The folder name carries the device id and the file name the record key, so two devices' copies
  // do not mix.
  const auto file = root / "NakamaLocal_device-a" / "PlayerData.data";
  EXPECT_EQ(engine::io::ReadFile(file), engine::json::Base64Encode(R"({"Coins":1})"));
  // The file was checked before the server answered: the local copy does not wait for the network.
  ASSERT_EQ(server.writes.size(), 1u);
  EXPECT_EQ(server.writes[0].objects[0].Collection, "PlayerData");
  EXPECT_EQ(server.writes[0].objects[0].Key, "PlayerData");
  EXPECT_EQ(server.writes[0].objects[0].Version, "");
  server.writes[0].onSuccess({{"PlayerData", "PlayerData", "user-1", "v1"}});
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "v1");
  // The version is also kept in the preferences, under a name made of the record key and the
  // device id.
  EXPECT_EQ(prefs.GetString("NakamaLastSeenCloudVersions_PlayerData_device-a"), "v1");

  clock.now += 10;
  storage.Write(
      Player(), R"({"Coins":2})", [&] { ++complete; }, [&] { ++errors; }, false);
  EXPECT_EQ(server.writes.size(), 1u);  // stays local
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(storage.ReadFromLocal("PlayerData"), R"({"Coins":2})");
  // 1010 + 5 is exactly 15 s after the first write, so the limit itself already lets a write
  // through.
  clock.now += 5;
  storage.Write(Player(), R"({"Coins":3})", {}, {}, false);
  ASSERT_EQ(server.writes.size(), 2u);
  // The version from the first acknowledgement goes out with the next write, which lets the server
  // refuse it if another device has written meanwhile.
  EXPECT_EQ(server.writes[1].objects[0].Version, "v1");
  // The temporary name used while replacing the file must not be left behind.
  EXPECT_FALSE(engine::io::Exists(file.string() + ".temp"));
}

// One refused write runs through these steps: the exception goes to the connection, the last seen
// version is cleared, the error callback runs, and a read is started. Its answer is merged with
// the local copy, the result is stored locally with version v2, and then the complete callback
// runs.
TEST_F(StorageTest, AStaleVersionClearsTheLastSeenVersionAndMergesTheServerCopy) {
  storage.UpdateLastSeenVersion("PlayerData", "v1");
  std::vector<std::string> order;
  storage.Write(
      Player(), "local", [&] { order.push_back("complete"); }, [&] { order.push_back("error"); },
      false);
  engine::log::Capture capture;
  // The arguments are the HTTP status 400, the gRPC code 3 and the message; the gRPC code is what
  // HandleException records.
  server.writes[0].onError(std::make_exception_ptr(online::ApiResponseException(400, 3, "stale")));
  EXPECT_EQ(server.handled, std::vector<int>{3});
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "");
  EXPECT_TRUE(capture.Contains("[Nakama] Failed to write. stale"));
  // The error is reported before the read is answered, so a caller can get both callbacks for one
  // write, the error first and the completion after the merge.
  EXPECT_EQ(order, std::vector<std::string>{"error"});
  ASSERT_EQ(server.reads.size(), 1u);
  EXPECT_EQ(server.reads[0].ids[0].UserId, "user-1");
  server.reads[0].onSuccess({{"PlayerData", "PlayerData", "user-1", "server", "v2"}});
  // The local text is the first argument and the server's the second.
  EXPECT_EQ(merger.calls, (std::vector<std::pair<std::string, std::string>>{{"local", "server"}}));
  EXPECT_EQ(storage.ReadFromLocal("PlayerData"), "merged(local,server)");
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "v2");
  EXPECT_EQ(order, (std::vector<std::string>{"error", "complete"}));
  EXPECT_TRUE(capture.Contains("Version Mismatch!: PlayerData"));
}

// A write the server answers without acknowledging anything did not reach it: the record's
// retry must write it again, and the last seen version stays.
TEST_F(StorageTest, AWriteAnsweredWithoutAcknowledgementIsAnError) {
  // A known version is set first so that the test can tell an untouched version from a cleared
  // one.
  storage.UpdateLastSeenVersion("PlayerData", "v1");
  int complete = 0, errors = 0;
  storage.Write(Player(), "local", [&] { ++complete; }, [&] { ++errors; }, false);
  ASSERT_EQ(server.writes.size(), 1u);
  server.writes[0].onSuccess({});
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "v1");
}

// Five reads, each delivering one text to collect: a new version, a read inside the cooldown, the
// same version again, a server error and an empty answer. After the first, the local copy is what
// the caller gets, so a failing server never leaves a read unanswered here.
TEST_F(StorageTest, ReadsMergeOnlyOnANewVersionAndFallBackToTheLocalCopy) {
  std::vector<std::pair<std::string, std::string>> got;
  auto collect = [&](const std::string& k, const std::string& t) { got.emplace_back(k, t); };
  // A new device: no local copy, so the server's text is used as is and remembered.
  storage.Read({&Player()}, collect, false);
  server.reads[0].onSuccess({{"PlayerData", "PlayerData", "user-1", "server", "v7"}});
  EXPECT_EQ(got.back(), (std::pair<std::string, std::string>{"PlayerData", "server"}));
  // With no local copy there is nothing to merge, so the merge handler is not called.
  EXPECT_TRUE(merger.calls.empty());
  EXPECT_EQ(storage.ReadFromLocal("PlayerData"), "server");
  EXPECT_EQ(storage.LastSeenVersion("PlayerData"), "v7");

  // Within 15 s of that read the local copy answers at once.
  storage.Read({&Player()}, collect, false);
  EXPECT_EQ(server.reads.size(), 1u);
  EXPECT_EQ(got.back().second, "server");

  // 1000 + 15 is the first second at which a read goes to the server again.
  clock.now += 15;
  storage.Read({&Player()}, collect, false);
  // The text differs from the local copy on purpose: if an equal version were still merged or
  // stored, "ignored" would show up in the result.
  server.reads[1].onSuccess({{"PlayerData", "PlayerData", "user-1", "ignored", "v7"}});
  EXPECT_EQ(got.back().second, "server");  // same version: the local copy

  clock.now += 15;
  storage.Read({&Player()}, collect, false);
  engine::log::Capture capture;
  // gRPC code 16 is UNAUTHENTICATED; the log must carry that name as well as the server's message.
  server.reads[2].onError(
      std::make_exception_ptr(online::ApiResponseException(401, 16, "expired")));
  EXPECT_EQ(got.back().second, "server");
  EXPECT_TRUE(capture.Contains("Failed to read object. PlayerData Reason: expired"));
  EXPECT_TRUE(capture.Contains("error code: UNAUTHENTICATED"));
  EXPECT_EQ(server.handled.back(), 16);

  clock.now += 15;
  storage.Read({&Player()}, collect, false);
  server.reads[3].onSuccess({});  // the server has no object: the local copy
  EXPECT_EQ(got.back().second, "server");
  // Counts deliveries, so a read answered twice or not at all would fail even if the last text
  // were right.
  EXPECT_EQ(got.size(), 5u);
}

// KeepAside stores the text as it is, not as Base64, in a .corrupt file and holds cloud writes for
// the key. The hold ends when a server read has been answered, because until then a write of
// defaults could replace the good copy on the server.
TEST_F(StorageTest, AKeptAsideKeyIsNotWrittenToTheServerBeforeAServerRead) {
  storage.KeepAside("PlayerData", "broken");
  EXPECT_EQ(engine::io::ReadFile(root / "NakamaLocal_device-a" / "PlayerData.corrupt"), "broken");
  // The same text again must not produce a second numbered file.
  storage.KeepAside("PlayerData", "broken");  // kept once
  EXPECT_FALSE(engine::io::Exists(root / "NakamaLocal_device-a" / "PlayerData.corrupt-2"));
  int errors = 0;
  storage.Write(
      Player(), "defaults", {}, [&] { ++errors; }, false);
  EXPECT_TRUE(server.writes.empty());
  // A held write ends in the error callback, like one stopped by the cooldown.
  EXPECT_EQ(errors, 1);
  storage.Read({&Player()}, {}, false);
  server.reads[0].onSuccess({{"PlayerData", "PlayerData", "user-1", "good", "v3"}});
  EXPECT_FALSE(storage.IsCloudWriteHeld("PlayerData"));
  // The clock has not moved since the held write, so that attempt did not start a cooldown.
  EXPECT_TRUE(storage.CanWriteToCloud("PlayerData", false));
}

TEST_F(StorageTest, OfflineOrUnsafeKeysNeverReachTheServerOrTheFileSystem) {
  server.authenticated = false;
  EXPECT_FALSE(storage.CanWriteToCloud("PlayerData", true));
  EXPECT_FALSE(storage.CanReadFromCloud("PlayerData", true));
  EXPECT_THROW(storage.WriteToLocal("../escape", "x"), std::invalid_argument);
  // This is where the key would land if it were joined to the device folder:
  // NakamaLocal_device-a/../escape.data is escape.data in the data folder.
  EXPECT_FALSE(engine::io::Exists(root / "escape.data"));
  // Writing with a bad key throws, but reading with one just finds nothing.
  EXPECT_EQ(storage.ReadFromLocal("../escape"), "");
}

// The data folder sits two levels inside a sandbox of its own, so that even a regression here
// can only reach the sandbox: "device-a/../.." would otherwise name the data folder's parent.
TEST(StorageDeviceId, ADeviceIdThatIsNotOneFolderNameNeverReachesTheFileSystem) {
  std::random_device rd;
  const std::filesystem::path sandbox =
      std::filesystem::temp_directory_path() / ("velmora-storage-id-" + std::to_string(rd()));
  const std::filesystem::path root = sandbox / "outer" / "data";
  // Declared ahead of the storage and its parts, so it is destroyed after them, and it still
  // removes the sandbox when a failed ASSERT leaves the test early.
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{sandbox};
  engine::io::DataPath dataPath(root);
  engine::prefs::MemoryPlayerPrefs prefs;
  Clock clock;
  FakeServer server;
  NakamaStorage storage(dataPath, prefs, clock);
  storage.Init(server, nullptr, nullptr);
  // A real copy made under the good id, which the calls with bad ids must neither read nor remove.
  storage.WriteToLocal("PlayerData", "mine");
  ASSERT_TRUE(engine::io::WriteFileAtomic(root / "keep.txt", "keep"));
  // Joined to the folder prefix, the first id would name the data folder itself and the second its
  // parent; the third holds a line break. CleanLocalData is the dangerous call, as it would remove
  // whatever folder the id names.
  for (const char* id : {"device-a/..", "device-a/../..", "a\nb"}) {
    SCOPED_TRACE(id);
    server.deviceId = id;
    engine::log::Capture capture;
    storage.CleanLocalData();
    EXPECT_EQ(storage.ReadFromLocal("PlayerData"), "");
    EXPECT_THROW(storage.WriteToLocal("PlayerData", "x"), std::invalid_argument);
    // KeepAside must refuse without throwing, while WriteToLocal reports the refusal as an
    // exception.
    storage.KeepAside("PlayerData", "broken");
    EXPECT_TRUE(capture.Contains("Refused to use a local folder"));
  }
  // Back on the good id, the earlier copy must be readable, and the listings show that nothing was
  // added or removed.
  server.deviceId = "device-a";
  EXPECT_EQ(engine::io::ReadFile(root / "keep.txt"), "keep");
  EXPECT_EQ(storage.ReadFromLocal("PlayerData"), "mine");
  EXPECT_EQ(engine::io::ListDirectory(root / "NakamaLocal_device-a"),
            std::vector<std::string>{"PlayerData.data"});
  EXPECT_EQ(engine::io::ListDirectory(sandbox / "outer"), std::vector<std::string>{"data"});
}

// Each server here is a new object over the same preferences, so an equal id can only come from
// what the first one stored.
TEST(OfflineServer, KeepsItsDeviceIdentityAcrossStarts) {
  engine::prefs::MemoryPlayerPrefs prefs;
  const std::string first = online::OfflineNakamaServer(prefs).DeviceId();
  // 36 characters is the length of a UUID in text form: 32 hex digits and 4 hyphens.
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(online::OfflineNakamaServer(prefs).DeviceId(), first);
  EXPECT_EQ(nlohmann::json::parse(prefs.GetString("nakama.login_state"))["_deviceID"], first);
  online::OfflineNakamaServer server(prefs);
  // Having a device id does not count as being signed in.
  EXPECT_FALSE(server.IsUserAuthenticated());
  EXPECT_EQ(server.UserId(), "");
}

}  // namespace
