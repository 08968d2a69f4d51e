/*
 * Drives the manager that loads registered records through a storage handler and writes changed
 * ones back. A setter or Save only marks a record as due; Tick does the writing, so several
 * changes in a frame share one write. The fake handler counts writes, can hold loads back and can
 * fail on demand. With it the tests cover late and duplicate registration, retries, records that
 * are destroyed or removed, and the final write at disposal. Most clear the counters after an
 * initial Tick, because a first start writes defaults too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/log/log.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"

namespace {

using foundation::BaseData;
using foundation::DataManager;
using foundation::PlayerData;

// A storage handler that answers loads with defaults, synchronously or when told, and counts
// writes.
class FakeDataHandler : public foundation::IDataHandler {
 public:
  // A deferred load keeps its own copy of the callback with the record, so it can be completed
  // after this call has returned.
  void Load(const std::vector<BaseData*>& data, OnLoaded onComplete) override {
    for (BaseData* d : data) {
      if (deferLoads) {
        deferred.push_back({d, onComplete});
      } else {
        d->Init();
        onComplete(*d);
      }
    }
  }
  void Load(BaseData& data, OnLoaded onComplete) override { Load({&data}, onComplete); }
  void Save(BaseData& data) override {
    // Counted before the throw, so failed attempts show up in the totals as well.
    ++saves[&data];
    if (throwOnSave) throw std::runtime_error("disk full");
  }
  std::unique_ptr<BaseData> CreateFromRawData(const foundation::RecordType& type,
                                              const std::string&) override {
    return type.create();
  }
  void OverrideLocalData(const std::vector<foundation::StorageObject>&) override { ++overrides; }
  void CleanLocalData() override { ++cleans; }

  void CompleteDeferred() {
    // Moving the queue out first lets a callback start another load: it lands in the emptied
    // member and not in the list being walked.
    auto pending = std::move(deferred);
    deferred.clear();
    for (auto& [d, cb] : pending) {
      d->Init();
      cb(*d);
    }
  }

  bool deferLoads = false;
  bool throwOnSave = false;
  std::vector<std::pair<BaseData*, OnLoaded>> deferred;
  // Keyed by the record's address, so two records of the same class are counted apart.
  std::map<BaseData*, int> saves;
  int overrides = 0;
  int cleans = 0;
};

// A second record class without content, enough to test registration by type and writes beside the
// player record.
class Other : public foundation::Record<Other> {
 public:
  static constexpr const char* kTypeName = "Other";
  static constexpr const char* kFullTypeName = "Tests.Other";
  void MergeWith(BaseData&) override {}
  void InitFromDefaults() override {}
  nlohmann::ordered_json ToJson() const override { return nlohmann::ordered_json::object(); }
  void PopulateFromJson(const nlohmann::ordered_json&) override {}
};

class DataManagerTest : public ::testing::Test {
 protected:
  DataManagerTest() : manager([this](int v) { backups.push_back(v); }) {
    manager.SetDataManager(handler);
  }
  // Declaration order matters: members die in reverse, so the records go first, while the manager
  // still exists, and the manager goes before the handler and the backup list it refers to.
  FakeDataHandler handler;
  std::vector<int> backups;
  DataManager manager;
  PlayerData player;
  Other other;
};

TEST_F(DataManagerTest, SettersInOneFrameGiveOneWriteAtTheNextTick) {
  manager.AddDataToSystem(player);
  bool finished = false;
  manager.LoadAll([&] { finished = true; });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(manager.IsInitialized());
  manager.Tick();  // the defaults written by the first start
  handler.saves.clear();

  player.SetCoins(10);
  player.SetStars(3);
  player.SetLevel(2);
  EXPECT_TRUE(handler.saves.empty());
  manager.Tick();
  EXPECT_EQ(handler.saves[&player], 1);
  manager.Tick();
  // The count stays at 1, which shows that a written record is no longer due.
  EXPECT_EQ(handler.saves[&player], 1);
}

TEST_F(DataManagerTest, RecordsAfterLoadAllLoadAtOnceAndForgottenRecordsStayQuiet) {
  manager.AddDataToSystem(player);
  manager.LoadAll({});
  EXPECT_EQ(manager.Get<Other>(), nullptr);
  manager.AddDataToSystem(other);
  EXPECT_EQ(manager.Get<Other>(), &other);
  EXPECT_EQ(manager.Get<PlayerData>(), &player);

  manager.ClearData();
  // The callback given to the constructor runs once, with 0.
  EXPECT_EQ(backups, std::vector<int>{0});
  EXPECT_EQ(handler.cleans, 1);
  EXPECT_TRUE(manager.DataByTypes().empty());
  handler.saves.clear();
  // The manager has dropped this record, so a later change to it must not reach storage and bring
  // cleared data back.
  player.SetCoins(99);
  manager.Tick();
  EXPECT_TRUE(handler.saves.empty());
}

TEST_F(DataManagerTest, ARecordAddedDuringTheLoadIsLoadedOnItsOwnAndTheBootFinishes) {
  handler.deferLoads = true;
  manager.AddDataToSystem(player);
  int finished = 0;
  manager.LoadAll([&] { ++finished; });
  manager.AddDataToSystem(other);  // arrives while the batch is in flight
  EXPECT_EQ(finished, 0);
  // Loads are still deferred, so the late record also needs this call. The completion callback has
  // to come exactly once, not once per load.
  handler.CompleteDeferred();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager.Get<Other>(), &other);
  EXPECT_EQ(manager.Get<PlayerData>(), &player);
}

TEST_F(DataManagerTest, ASecondRecordOfOneClassIsRefused) {
  engine::log::Capture capture;
  PlayerData second;
  manager.AddDataToSystem(player);
  manager.AddDataToSystem(second);
  int finished = 0;
  manager.LoadAll([&] { ++finished; });
  // The refused duplicate must not leave the load waiting for a record that will never arrive.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager.Get<PlayerData>(), &player);
  EXPECT_TRUE(capture.Contains("already registered"));
}

// A failed write neither escapes the tick nor loses the change: the record stays due and is
// tried again after a pause that doubles, so a full disk is not hit (and logged) every frame.
TEST_F(DataManagerTest, AFailingWriteStaysDueAndIsTriedAgainAfterGrowingPauses) {
  manager.AddDataToSystem(player);
  manager.LoadAll({});
  manager.Tick();
  handler.saves.clear();
  handler.throwOnSave = true;
  engine::log::Capture capture;
  player.SetCoins(5);
  // The idle ticks between tries are 1, 2, 4 and 8, which gives the five attempts counted below.
  for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(manager.Tick());
  // Tried at ticks 1, 3, 6, 11 and 20.
  EXPECT_EQ(handler.saves[&player], 5);
  EXPECT_TRUE(manager.IsDirty(player));
  bool saved = false;
  manager.WhenSaved([&] { saved = true; });
  handler.throwOnSave = false;
  // With 16 idle ticks after tick 20 the next try falls on tick 37, the 17th of this loop and well
  // within its bound.
  for (int i = 0; i < 40 && manager.IsDirty(player); ++i) manager.Tick();
  EXPECT_FALSE(manager.IsDirty(player));
  // Five failed attempts plus the one that succeeded.
  EXPECT_EQ(handler.saves[&player], 6);
  // The WhenSaved callback is only required to have run after one further tick.
  manager.Tick();
  EXPECT_TRUE(saved);
}

TEST_F(DataManagerTest, ASceneRecordLeavesWhenItGoesAndItsNextSceneRegistersAgain) {
  manager.AddDataToSystem(player);
  manager.LoadAll({});
  engine::log::Capture capture;
  {
    Other first;  // a game scene's record
    manager.AddDataToSystem(first);
    // Leaves a write due when the record is destroyed at the closing brace; the manager must drop
    // both its entry and the pending write.
    first.Save();  // pending when its scene unloads
  }
  EXPECT_EQ(manager.Get<Other>(), nullptr);
  EXPECT_NO_THROW(manager.Tick());  // nothing is written through the freed record
  Other second;  // the reloaded scene's
  manager.AddDataToSystem(second);
  EXPECT_EQ(manager.Get<Other>(), &second);
  EXPECT_FALSE(capture.Contains("already registered"));

  // An owner that lets go of a record on purpose has its changes written first.
  handler.saves.clear();
  second.Save();
  manager.RemoveDataFromSystem(second);
  // Removal writes at once, without a Tick, because the owner may free the record right
  // afterwards.
  EXPECT_EQ(handler.saves[&second], 1);
  EXPECT_EQ(manager.Get<Other>(), nullptr);
  second.Save();
  manager.Tick();
  EXPECT_EQ(handler.saves[&second], 1);
}

TEST_F(DataManagerTest, DisposeWritesThePendingSet) {
  manager.AddDataToSystem(player);
  manager.LoadAll({});
  manager.Tick();
  handler.saves.clear();
  player.SetCoins(1);
  manager.Dispose();
  // No Tick has run since the change, so this write comes from Dispose itself.
  EXPECT_EQ(handler.saves[&player], 1);
}

}  // namespace
