/*
 * Wires the save layer together for tests and drives it by hand. Boot builds the objects, LoadAll
 * fills the registered records, and each Frame lets changed records flow from the manager through
 * the handler and storage to Base64 files in the temporary folder. Preferences, files and time
 * outlive a Boot, which is what makes a second one act as a restart.
 */
#pragma once
// A save-record world on a fresh temporary data folder: memory preferences, the offline server
// connection, the storage mirror (over a file system a test can make fail), DataManager with
// NakamaDataHandler, and a player record.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
#include "home/diorama_progress_data.h"
#include "online/offline_nakama_server.h"
#include "online/storage/nakama_data_handler.h"
#include "online/storage/nakama_storage.h"
#include "platform/economy_tracking.h"

namespace test_support {

// Owns its folder from construction to destruction.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    m_Path = std::filesystem::temp_directory_path() /
             ("velmora-foundation-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_Path);
  }
  ~TempDir() {
    // The error_code form does not throw on a file system error, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

// Stays fixed while Frame advances time, so the storage's cooldown clock does not move with the
// frames.
struct FixedTrustedTime : online::ICooldownClock {
  std::int64_t now = 1'700'000'000;
  std::int64_t Seconds() const override { return now; }
};

// Everything a boot of the save layer needs; Boot() can be called again to simulate a restart
// on the same data folder and preferences.
class SaveWorld {
 public:
  SaveWorld() : dataPath(dir.Path()) { Boot(); }

  void Boot() {
    // Objects go before the ones they refer to: the handler holds references to the manager,
    // storage and server. The player goes before tracking is replaced, since it keeps a plain
    // pointer to it. An injected disk failure survives a Boot because files is not rebuilt.
    handler.reset();
    dataManager.reset();
    storage.reset();
    server.reset();
    player.reset();
    tracking = std::make_unique<platform::EconomyTracking>();
    server = std::make_unique<online::OfflineNakamaServer>(prefs, dataPath, files);
    storage = std::make_unique<online::NakamaStorage>(dataPath, prefs, trustedTime, files);
    auto backup = [this](int v) { home::DioramaProgressData::SetBackupValue(prefs, v); };
    dataManager = std::make_unique<foundation::DataManager>(backup);
    handler = std::make_unique<online::NakamaDataHandler>(*server, *dataManager, *storage, time,
                                                              log, backup);
    dataManager->SetDataManager(*handler);
    handler->Initialize();
    player = std::make_unique<foundation::PlayerData>(tracking.get());
    dataManager->AddDataToSystem(*player);
  }

  // False means that loading had not finished by the time the call returned.
  bool LoadAll() {
    bool finished = false;
    dataManager->LoadAll([&] { finished = true; });
    return finished;
  }

  void Frame(float dt = 1.0f / 60.0f) {
    // Time moves first, then the handler can merge a late copy, and last the manager writes, so a
    // merged record can be saved in the same frame.
    time.BeginFrame(dt);
    handler->Tick();
    dataManager->Tick();
  }

  std::filesystem::path FileOf(const std::string& key) const { return storage->LocalFilePath(key); }
  // Reads past the injected failures, so tests can look at the real bytes; a missing file gives
  // the same empty text as an empty one.
  std::string RawFile(const std::string& key) const {
    return engine::io::ReadFile(FileOf(key)).value_or("");
  }
  void WriteStoredJson(const std::string& key, const std::string& json) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(engine::io::WriteFileAtomic(FileOf(key), engine::json::Base64Encode(json)));
  }

  // Order matters: dir comes first so that dataPath can use it and the folder is removed last, and
  // the plain members precede the pointers whose objects refer to them.
  TempDir dir;
  engine::io::DataPath dataPath;
  engine::prefs::MemoryPlayerPrefs prefs;
  FixedTrustedTime trustedTime;
  engine::io::FailingFileSystem files;  // the disk, unless a test makes it fail
  engine::Time time;
  foundation::GameLog log;
  std::unique_ptr<platform::EconomyTracking> tracking;
  std::unique_ptr<online::OfflineNakamaServer> server;
  std::unique_ptr<online::NakamaStorage> storage;
  std::unique_ptr<foundation::DataManager> dataManager;
  std::unique_ptr<online::NakamaDataHandler> handler;
  std::unique_ptr<foundation::PlayerData> player;
};

}  // namespace test_support
