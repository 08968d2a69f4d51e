// The base: its saved record (index rule, merge, stored form), the progress rules with their
// callbacks, the resources manager (spending, theft, repair, commits and account switches), the
// descriptor asset and the tracking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/i_diorama_cheats.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/config/asset_loader.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "home/diorama_manager.h"
#include "home/diorama_progress.h"
#include "home/diorama_progress_data.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_tracking.h"
#include "online/i_pvp_update_manager.h"
#include "tests/support/fake_progression.h"

namespace home {
namespace {

struct RecordedEvent {
  std::string name;
  std::map<std::string, std::string> properties;
};

struct FakeTracking : foundation::ITrackingManager {
  void TrackCustomEvent(const std::string& name,
                        const std::map<std::string, std::string>& properties) override {
    events.push_back({name, properties});
  }
  std::vector<RecordedEvent> events;
};

struct FakeErrors : IErrorTracker {
  void TrackError(const std::string& name, const std::string& message,
                  const std::string&) override {
    errors.push_back(name + ": " + message);
  }
  std::vector<std::string> errors;
};

// Each inner list is a base and each number a segment's cost. Unless a test says otherwise, the
// coming-soon base is a single segment of 100, which is where the 100 in the query and rival
// tables comes from.
DioramaProgressionConfiguration Configuration(std::vector<std::vector<int>> bases,
                                              std::vector<int> comingSoon = {100}) {
  DioramaProgressionConfiguration c;
  for (const auto& costs : bases) {
    DioramaConfiguration base;
    for (int cost : costs) base.m_Segments.push_back({cost});
    c.m_DioramaConfigurations.push_back(base);
  }
  for (int cost : comingSoon) c.m_ComingSoonDioramaConfiguration.m_Segments.push_back({cost});
  return c;
}

struct RecordFixture : ::testing::Test {
  RecordFixture() { engine::log::SetConsoleEnabled(false); }
  engine::prefs::MemoryPlayerPrefs prefs;
  FakeErrors errors;
  DioramaProgressData data{&prefs, &errors};
  // The index can only rise within one fixture, because the record refuses a lower one; a test
  // that needs several positions makes a fresh record for each.
  void Place(int index, int segment, int spent) {
    data.SetDioramaIndex(index);
    data.SetDioramaSegmentIndex(segment);
    data.SetDioramaSegmentSpentResources(spent);
  }
};

// ---- Record ----

TEST_F(RecordFixture, FirstStartWritesTheBackupWithoutError) {
  data.Init();
  EXPECT_EQ(data.DioramaIndex(), 0);
  EXPECT_EQ(DioramaProgressData::GetBackUp(prefs), 0);
  EXPECT_TRUE(errors.errors.empty());
}

// The record keeps the highest of the current, backup and written index, and the backup is brought
// to the same value. An error is reported when the written one is below that highest: writing 3
// over current 0 and backup 5 gives 5 and an error.
TEST_F(RecordFixture, TheIndexNeverMovesBelowItselfOrTheBackup) {
  struct Case {
    int current, backup, written, result;
    const char* error;  // empty when none is reported
  };
  const Case table[] = {
      {4, 4, 6, 6, ""},
      {4, 4, 4, 4, ""},
      {4, 4, 2, 4, "new=2, previous=4, backup=4"},
      {0, 5, 3, 5, "new=3, previous=0, backup=5"},  // a stored 3 loaded over backup 5
      {0, -1, 0, 0, ""},                            // no backup yet
      {2, 1, -7, 2, "new=-7, previous=2, backup=1"},
  };
  for (const Case& c : table) {
    engine::prefs::MemoryPlayerPrefs p;
    FakeErrors e;
    DioramaProgressData record(&p, &e);
    // The index goes in before the backup, so that a current 0 can stand under a backup of 5.
    // Errors raised while arranging this are cleared, leaving those of the one write under test.
    record.PopulateFromJson(nlohmann::ordered_json{{"DioramaIndex", c.current}});
    // A negative backup in the table means none is stored.
    if (c.backup >= 0) DioramaProgressData::SetBackupValue(p, c.backup);
    e.errors.clear();
    record.SetDioramaIndex(c.written);
    EXPECT_EQ(record.DioramaIndex(), c.result) << c.written;
    EXPECT_EQ(DioramaProgressData::GetBackUp(p), c.result);
    if (*c.error) {
      ASSERT_EQ(e.errors.size(), 1u) << c.written;
      EXPECT_EQ(e.errors[0], std::string("DioramaIndexError: Detected an error when updating the "
                                         "diorama index. Values:  ") + c.error);
    } else {
      EXPECT_TRUE(e.errors.empty()) << e.errors.front();
    }
  }
}

// Copies are ranked by index, then by segment. At an equal position the own copy stays, even when
// the other has more spent and more resources, as in the first row. The winner is taken whole: in
// the second row 0 resources replace 500.
TEST_F(RecordFixture, TheCopyFurtherOnWinsWhole) {
  // Given no prefs, so setting its index cannot raise the backup the own record uses. The damage
  // mark and the type are set because the own record was given neither, which shows whether they
  // came across too.
  auto make = [](int index, int segment, int spent, int resources) {
    auto r = std::make_unique<DioramaProgressData>();
    r->SetDioramaIndex(index);
    r->SetDioramaSegmentIndex(segment);
    r->SetDioramaSegmentSpentResources(spent);
    r->SetResources(resources);
    r->SetIsDamaged(true);
    r->SetDioramaType("coming soon");
    return r;
  };
  struct Case {
    int index, segment, spent, resources;
    bool wins;
  };
  for (const Case& c : {Case{2, 3, 40, 900, false}, Case{2, 4, 0, 0, true},
                        Case{3, 0, 0, 1, true}, Case{1, 9, 99, 9999, false}}) {
    engine::prefs::MemoryPlayerPrefs p;
    DioramaProgressData own(&p);
    own.SetDioramaIndex(2);
    own.SetDioramaSegmentIndex(3);
    own.SetDioramaSegmentSpentResources(10);
    own.SetResources(500);
    auto other = make(c.index, c.segment, c.spent, c.resources);
    own.MergeWith(*other);
    if (c.wins) {
      EXPECT_EQ(own.ToJson(), other->ToJson());
    } else {
      EXPECT_EQ(own.Resources(), 500);
      EXPECT_EQ(own.DioramaSegmentSpentResources(), 10);
      EXPECT_FALSE(own.IsDamaged());
    }
  }
}

TEST_F(RecordFixture, StoredFormHasExactlyTheEightProperties) {
  Place(3, 2, 17);
  data.SetResources(44);
  data.SetIsDamaged(true);
  const nlohmann::ordered_json json = data.ToJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  // ordered_json keeps insertion order, so this checks the order of the properties as well as
  // their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"Resources", "DioramaIndex", "DioramaSegmentIndex",
                                            "DioramaSegmentSpentResources", "IsDamaged",
                                            "DioramaType", "LastDioramaCompletedLevel",
                                            "LastSegmentCompletedLevel"}));
  EXPECT_TRUE(json["IsDamaged"].is_boolean());
  EXPECT_TRUE(json["DioramaType"].is_string());
  DioramaProgressData copy;
  copy.PopulateFromJson(json);
  EXPECT_EQ(copy.ToJson(), json);
}

// A rival's position is taken as received: 5 followed by 1 leaves 1, where the player's own record
// would stay at 5.
TEST(RivalDataTest, AcceptsAnyIndexWithoutSaving) {
  game::DioramaProgressRivalData rival;
  rival.SetDioramaIndex(5);
  rival.SetDioramaIndex(1);
  EXPECT_EQ(rival.DioramaIndex(), 1);
}

// ---- Rules ----

struct ProgressFixture : RecordFixture {
  // The rules refer to this object and hold no copy, as the pointer comparison in the rival test
  // shows, so tests replace it before Build and it must outlive progress.
  DioramaProgressionConfiguration config = Configuration({{10, 20}, {5, 6, 7, 8}, {5, 6, 7, 8}});
  std::vector<std::string> calls;
  std::unique_ptr<DioramaProgress> progress;

  // Each callback writes index/segment/spent as the record stands at that moment, so the log shows
  // both the order of the calls and how far the record has moved when each is raised.
  void Build() {
    progress = std::make_unique<DioramaProgress>(data, config);
    auto log = [this](const char* name) {
      return [this, name](const game::IDioramaProgressData* d) {
        calls.push_back(std::string(name) + " " + std::to_string(d->DioramaIndex()) + "/" +
                        std::to_string(d->DioramaSegmentIndex()) + "/" +
                        std::to_string(d->DioramaSegmentSpentResources()));
      };
    };
    progress->OnSegmentProgressed.Add(log("progressed"));
    progress->OnSegmentInitialized.Add(log("segment-init"));
    progress->OnSegmentCompleted.Add(log("segment-done"));
    progress->OnDioramaInitialized.Add(log("base-init"));
    progress->OnDioramaCompleted.Add(log("base-done"));
    progress->OnLastDioramaCompleted.Add(log("last-done"));
    progress->OnDioramaDamaged.Add(log("damaged"));
    progress->OnDioramaRepaired.Add(log("repaired"));
  }
};

// 5 of the 25 finish segment 0 and 20 fill segment 1. On base-done the segment index is already 2,
// one past the end. On base-init the index has moved but the spent amount still reads 20; it is 0
// only from segment-init on, so a listener must not read it earlier as the new base's progress.
TEST_F(ProgressFixture, SpendingRaisesTheCallbacksInTheirOrder) {
  Place(0, 0, 5);
  Build();
  progress->IncrementProgress(25);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "progressed 0/0/10", "segment-done 0/0/10", "segment-init 0/1/0",
                       "progressed 0/1/20", "segment-done 0/1/20", "base-done 0/2/20",
                       "base-init 1/0/20", "segment-init 1/0/0"}));
  EXPECT_EQ(data.DioramaType(), "normal");
  calls.clear();
  progress->IncrementProgress(4);
  EXPECT_EQ(calls, std::vector<std::string>{"progressed 1/0/4"});
}

TEST_F(ProgressFixture, PastTheLastBaseTheComingSoonBaseIsBuilt) {
  // One base of 3 and a coming-soon base of 2 + 2. Spending 3 moves the index to 1, which equals
  // the count of bases, so no listed base exists there and the coming-soon costs apply.
  config = Configuration({{3}}, {2, 2});
  Place(0, 0, 0);
  Build();
  progress->IncrementProgress(3);
  EXPECT_EQ(data.DioramaIndex(), 1);
  EXPECT_EQ(data.DioramaType(), "coming soon");
  EXPECT_FALSE(progress->DoDioramaExists(1));
  EXPECT_EQ(progress->CurrentDioramaConfiguration()->SegmentsCount(), 2);
  calls.clear();
  progress->IncrementProgress(4);
  // Raised while the index is still 1, with both segments full; the index then moves on to 2.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "last-done 1/2/2"), calls.end());
  EXPECT_EQ(data.DioramaIndex(), 2);
}

TEST_F(ProgressFixture, StealingTakesProgressBackWithinTheBase) {
  struct Case {
    int segment, spent, steal;
    int endSegment, endSpent;
    bool damaged;
  };
  // Base 2 costs 5, 6, 7 and 8. What can be lost is the spent amount plus the full cost of each
  // earlier segment: in the last row 3 + 6 + 5 = 14, so a steal of 999 ends at 0/0 and leaves the
  // base index alone.
  const Case table[] = {
      {3, 4, 12, 1, 5, true},   // 4 from segment 3, all 7 of segment 2, 1 of segment 1
      {0, 0, 50, 0, 0, false},  // nothing built: nothing happens
      {0, 1, 0, 0, 1, true},    // a steal of 0 still marks the base
      {2, 3, 999, 0, 0, true},  // never past the first segment
  };
  for (const Case& c : table) {
    engine::prefs::MemoryPlayerPrefs p;
    DioramaProgressData record(&p);
    record.SetDioramaIndex(2);
    record.SetDioramaSegmentIndex(c.segment);
    record.SetDioramaSegmentSpentResources(c.spent);
    DioramaProgress rules(record, config);
    int damagedCalls = 0;
    rules.OnDioramaDamaged.Add([&](const game::IDioramaProgressData*) { ++damagedCalls; });
    rules.DecreaseProgress(c.steal);
    EXPECT_EQ(record.DioramaIndex(), 2);
    EXPECT_EQ(record.DioramaSegmentIndex(), c.endSegment) << c.steal;
    EXPECT_EQ(record.DioramaSegmentSpentResources(), c.endSpent) << c.steal;
    EXPECT_EQ(record.IsDamaged(), c.damaged);
    EXPECT_EQ(damagedCalls, c.damaged ? 1 : 0);
  }
}

// The rules' constructor does the mending. The segment is clamped to the base's list, then the
// spent amount to one below that segment's cost: 7 becomes 4, the last of five, and 45 becomes 40
// - 1 = 39. Staying one short leaves the segment to be completed by a later spending. Negative
// values become 0.
TEST_F(ProgressFixture, MigrationLeavesTheRecordOneShortOfItsSegment) {
  struct Case {
    int segment, spent, endSegment, endSpent;
  };
  config = Configuration({{40, 40, 30, 40, 40}});
  for (const Case& c : {Case{7, 45, 4, 39}, Case{2, 50, 2, 29}, Case{2, 10, 2, 10},
                        Case{-3, -4, 0, 0}}) {
    DioramaProgressData record;
    record.SetDioramaSegmentIndex(c.segment);
    record.SetDioramaSegmentSpentResources(c.spent);
    DioramaProgress rules(record, config);
    EXPECT_EQ(record.DioramaSegmentIndex(), c.endSegment) << c.segment;
    EXPECT_EQ(record.DioramaSegmentSpentResources(), c.endSpent) << c.segment;
  }
}

TEST_F(ProgressFixture, QueriesOnAnyBasesProgress) {
  config = Configuration({{5, 5}, {5, 5, 5, 5, 5, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                          {10, 10, 40, 10}});
  Place(2, 3, 0);
  Build();
  EXPECT_EQ(progress->TotalSegmentIndex(), 2 + 6 + 3);
  game::DioramaProgressRivalData rival;
  // The rival stands in base 3 at segment 2, with 10 of its 40 paid. That gives the factor 10 / 40
  // = 0.25 and 30 remaining. A base already passed gives 1 and 0, and base 4, past the list, costs
  // what the coming-soon base does.
  rival.SetDioramaIndex(3);
  rival.SetDioramaSegmentIndex(2);
  rival.SetDioramaSegmentSpentResources(10);
  struct Case {
    int base, segment;
    float factor;
    int remaining;
  };
  for (const Case& c : {Case{2, 9, 1.0f, 0}, Case{3, 1, 1.0f, 10}, Case{3, 2, 0.25f, 30},
                        Case{3, 3, 0.0f, 10}, Case{4, 0, 0.0f, 100}}) {
    EXPECT_FLOAT_EQ(progress->GetDioramaProgressFactorForSegment(c.base, c.segment, rival),
                    c.factor);
    EXPECT_EQ(progress->GetRemainingResourcesToCompleteSegment(c.base, c.segment, rival),
              c.remaining);
  }
  // The mark is set on the whole record, but it is the segment in progress that answers true; the
  // finished segment 1 does not.
  rival.SetIsDamaged(true);
  EXPECT_TRUE(progress->IsSegmentDamaged(3, 2, rival));
  EXPECT_FALSE(progress->IsSegmentDamaged(3, 1, rival));
}

// The upper bound of the spent amount is inclusive: 8 of 8 is valid, 6 of 5 is not. Index 9 lies
// past the list and is held against the coming-soon cost of 100. Segment 4 is refused because base
// 1 has segments 0 to 3.
TEST_F(ProgressFixture, ReceivedRivalProgressIsCheckedAgainstTheConfiguration) {
  Build();
  struct Case {
    int index, segment, spent;
    bool valid;
  };
  for (const Case& c : {Case{1, 3, 8, true}, Case{9, 0, 100, true}, Case{-1, 0, 0, false},
                        Case{1, 4, 0, false}, Case{1, -1, 0, false}, Case{1, 0, 6, false},
                        Case{0, 1, -2, false}}) {
    game::DioramaProgressRivalData rival;
    rival.SetDioramaIndex(c.index);
    rival.SetDioramaSegmentIndex(c.segment);
    rival.SetDioramaSegmentSpentResources(c.spent);
    engine::log::Capture log;
    EXPECT_EQ(progress->IsValidRivalData(rival, "Rival"), c.valid) << c.index << "/" << c.segment;
    EXPECT_EQ(log.Count(engine::log::Level::Error), c.valid ? 0u : 1u);
  }
  // An index outside the lists is logged and answered, never read out of range.
  engine::log::Capture log;
  // Segment 40 answers 0 and base -2 answers the first base, each with one error, so a caller
  // still gets a usable value.
  EXPECT_EQ(progress->GetRemainingResourcesToCompleteSegment(1, 40), 0);
  EXPECT_EQ(progress->GetDioramaConfiguration(-2), &config.m_DioramaConfigurations[0]);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

// ---- Manager ----

struct CountingCheats : devtools::IDioramaCheats {};

struct BonusFlag : IBonusLevelFlag {
  void SetBonusLevelFlag(bool value) override { flag = value; }
  bool flag = false;
};

// Adds a manager over the rules. It is destroyed before the progress and the record it works on,
// since a derived fixture's members go before its base's.
struct ManagerFixture : ProgressFixture {
  game::InMemoryCurrencyManager coins{0};
  online::DefaultPvpUpdateManager pvp;
  BonusFlag bonus;
  std::unique_ptr<DioramaManager> manager;
  void BuildManager(foundation::DataManager* dataManager = nullptr) {
    // Comes first because the manager takes the progress by reference. The log callbacks are then
    // already in place, so calls also shows what the manager causes.
    Build();
    DioramaManagerServices services;
    services.bonusLevel = &bonus;
    services.dataManager = dataManager;
    manager = std::make_unique<DioramaManager>(data, *progress, pvp, coins, services);
  }
};

TEST_F(ManagerFixture, SpendingRaisesTheProgressFirstAndSetsTheBonusLevelOnCompletion) {
  Place(0, 0, 5);
  data.SetResources(40);
  BuildManager();
  std::vector<int> spent;
  manager->OnResourcesSpent.Add([&](int n) {
    spent.push_back(n);
    calls.push_back("spent");
  });
  manager->SpendResources(25);
  EXPECT_EQ(manager->Resources(), 15);
  EXPECT_EQ(calls.back(), "spent");
  // The eight progress calls that the same spending raises without a manager, then this one. A
  // listener to the spending therefore finds the record already moved on.
  EXPECT_EQ(calls.size(), 9u);
  EXPECT_EQ(spent, std::vector<int>{25});
  EXPECT_TRUE(bonus.flag);
  // More than held leaves 0, never a negative balance.
  manager->SpendResources(100);
  EXPECT_EQ(manager->Resources(), 0);
}

// The steal takes built progress: 4 from segment 3, all 7 of segment 2 and 1 of segment 1. The 70
// resources in hand stay, but cannot be spent while the base is damaged.
TEST_F(ManagerFixture, AStealMarksTheBaseAndBlocksSpendingUntilRepaired) {
  Place(1, 3, 4);
  data.SetResources(70);
  BuildManager();
  manager->AttackAndStealResourcesFromDiorama(12);
  EXPECT_EQ(data.DioramaSegmentIndex(), 1);
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 5);
  EXPECT_EQ(manager->Resources(), 70);
  EXPECT_FALSE(manager->CanSpendResources());
  EXPECT_TRUE(manager->CanDioramaBeRepaired());
  calls.clear();
  manager->AttackAndStealResourcesFromDiorama(-30);  // a malformed amount changes nothing
  EXPECT_TRUE(calls.empty());
  manager->RepairDioramaBySpendingResources();
  EXPECT_TRUE(manager->CanSpendResources());
  // The repair lifts the damage and gives no progress back: the position is still 1/1/5.
  EXPECT_EQ(calls, std::vector<std::string>{"repaired 1/1/5"});
}

TEST_F(ManagerFixture, ARepairCostsItsPriceOrIsRefusedWithoutChange) {
  config = Configuration({{5}, {5}, {5}, {5, 5}});
  Place(3, 1, 2);
  data.SetIsDamaged(true);
  BuildManager();
  // 1000 plus 100 for each step of the index, so 1300 at index 3. The formula goes on past the
  // four bases of the list: index 5 gives 1500.
  EXPECT_EQ(manager->RepairPrice(), 1300);
  EXPECT_EQ(manager->GetRepairPriceForDiorama(0), 1000);
  EXPECT_EQ(manager->GetRepairPriceForDiorama(1), 1100);
  EXPECT_EQ(manager->GetRepairPriceForDiorama(5), 1500);
  // One coin short of the price. The refusal must leave both coins and damage as they were; one
  // more coin then makes exactly 1300, and the repair leaves 0.
  coins.AddCoins(1299);
  {
    engine::log::Capture log;
    manager->RepairDiorama();
    EXPECT_TRUE(log.Contains("Trying to spend more money than owned while repairing"));
  }
  EXPECT_EQ(coins.Coins(), 1299);
  EXPECT_TRUE(data.IsDamaged());
  coins.AddCoins(1);
  manager->RepairDiorama();
  EXPECT_EQ(coins.Coins(), 0);
  EXPECT_FALSE(data.IsDamaged());
  engine::log::Capture log;
  manager->RepairDiorama();
  EXPECT_TRUE(log.Contains("Repairing a diorama that isn't broken"));
}

TEST_F(ManagerFixture, CollectedResourcesAreMultipliedThenCommittedToEveryListener) {
  BuildManager();
  std::vector<int> first, second;
  const engine::EventToken a =
      manager->OnCommitingCollectedResource.Add([&](int n) { first.push_back(n); });
  manager->OnCommitingCollectedResource.Add([&](int n) { second.push_back(n); });
  manager->OnResourceCollected({{}, 7});
  manager->ApplyMultiplierToCollectedResources(2.5f);
  // 7 * 2.5 = 17.5, cut down to 17. The product stays in the collected count until it is saved.
  EXPECT_EQ(manager->CollectedResources(), 17);
  manager->SaveCollectedResources();
  EXPECT_EQ(manager->Resources(), 17);
  EXPECT_EQ(manager->CollectedResources(), 0);
  manager->OnCommitingCollectedResource.Remove(a);  // the other listener stays
  manager->CollectResources(3);
  // Disposal commits the 3 still waiting, so 17 + 3 = 20, and tells the one listener left.
  manager->Dispose();
  EXPECT_EQ(first, std::vector<int>{17});
  EXPECT_EQ(second, (std::vector<int>{17, 3}));
  EXPECT_EQ(manager->Resources(), 20);
}

TEST(ResourceCollectorTest, OneResourcePerHundredDamageWithTheRestCarried) {
  struct Collection : IDioramaResourceCollection {
    int CollectedResources() const override { return total; }
    void OnResourceCollected(const OnResourceCollectedEvent& e) override { total += e.Amount; }
    int total = 0;
  };
  engine::FrameLoop loop;
  auto& collector = loop.Scenes().CreateGameObject("Wall").AddComponent<ResourceCollector>();
  Collection collection;
  collector.m_DioramaResourceCollection = &collection;
  struct Hit {
    int damage, total, stored;
  };
  // The rows run on one collector, so each starts from the damage the last one left: 250 gives 2
  // and keeps 50, and the next 50 completes the third. A negative hit changes nothing.
  for (const Hit& h : {Hit{250, 2, 50}, Hit{50, 3, 0}, Hit{99, 3, 99}, Hit{1, 4, 0},
                       Hit{-40, 4, 0}}) {
    collector.OnTakenDamage(h.damage);
    EXPECT_EQ(collection.total, h.total) << h.damage;
    EXPECT_EQ(collector.StoredDamage(), h.stored) << h.damage;
  }
}

// The storage behind the data manager, recording every write.
struct RecordingHandler : foundation::IDataHandler {
  // Answers every load at once and leaves the data as it is, so no test has to wait for storage.
  void Load(const std::vector<foundation::BaseData*>& data, OnLoaded done) override {
    for (foundation::BaseData* d : data) done(*d);
  }
  void Load(foundation::BaseData& data, OnLoaded done) override { done(data); }
  void Save(foundation::BaseData& data) override { saved.push_back(data.ToJson().dump()); }
  std::unique_ptr<foundation::BaseData> CreateFromRawData(const foundation::RecordType& type,
                                                          const std::string&) override {
    return type.create();
  }
  void OverrideLocalData(const std::vector<foundation::StorageObject>&) override {}
  void CleanLocalData() override {}
  std::vector<std::string> saved;
};

TEST_F(ManagerFixture, AfterAnAccountSwitchDisposalWritesNothing) {
  // In both rounds 12 bricks are still uncommitted when the switch comes; committing them
  // afterwards would put them into a record that no longer belongs to the account that earned
  // them.
  for (bool logOut : {false, true}) {
    engine::prefs::MemoryPlayerPrefs p;
    DioramaProgressData record(&p);
    RecordingHandler handler;
    foundation::DataManager dataManager;
    dataManager.SetDataManager(handler);
    dataManager.AddDataToSystem(record);
    dataManager.LoadAll(nullptr);
    record.SetResources(30);
    DioramaProgress rules(record, config);
    DioramaManagerServices services;
    services.dataManager = &dataManager;
    DioramaManager m(record, rules, pvp, coins, services);
    // Lets the change to 30 be written, then the list is emptied, so anything in it later comes
    // from the switch or the disposal.
    dataManager.Tick();
    handler.saved.clear();
    m.OnResourceCollected({{}, 12});
    if (logOut) {
      dataManager.ClearData();
    } else {
      dataManager.OverrideStorageAndDeInit({});
    }
    // Taken after the switch, which may itself change the record, so the comparison covers the
    // disposal alone.
    const std::string before = record.ToJson().dump();
    int committed = 0;
    m.OnCommitingCollectedResource.Add([&](int) { ++committed; });
    m.Dispose();
    // Gives a pending save the chance to be written; without this tick an empty list would prove
    // little.
    dataManager.Tick();
    dataManager.Dispose();
    EXPECT_EQ(record.ToJson().dump(), before);
    EXPECT_TRUE(handler.saved.empty());
    EXPECT_EQ(committed, 0);
  }
}

// The counterpart to the test above: disposal without a switch does commit and write, which shows
// that the empty list there comes from the switch.
TEST_F(ManagerFixture, WithoutAnAccountSwitchDisposalCommitsAndSaves) {
  engine::prefs::MemoryPlayerPrefs p;
  DioramaProgressData record(&p);
  RecordingHandler handler;
  foundation::DataManager dataManager;
  dataManager.SetDataManager(handler);
  dataManager.AddDataToSystem(record);
  dataManager.LoadAll(nullptr);
  DioramaProgress rules(record, config);
  DioramaManagerServices services;
  services.dataManager = &dataManager;
  DioramaManager m(record, rules, pvp, coins, services);
  m.OnResourceCollected({{}, 12});
  m.Dispose();
  dataManager.Tick();
  EXPECT_EQ(record.Resources(), 12);
  ASSERT_FALSE(handler.saved.empty());
  EXPECT_NE(handler.saved.back().find("\"Resources\":12"), std::string::npos);
}

// ---- Tracking ----

TEST_F(ProgressFixture, CompletionsAreTrackedWithTheLevelsTheyTook) {
  Place(0, 0, 0);
  data.SetLastSegmentCompletedLevel(0);
  Build();
  FakeTracking tracking;
  // levels_to_complete is the current level less the level of the last completion of the same
  // kind. The first segment takes 12 - 0 = 12 and stores 12, so the second takes 12 - 12 = 0. The
  // base has its own stored level, still 0, and so takes 12.
  test_support::FakeProgression levels(12);
  DioramaTracking tracker(data, *progress, levels, tracking);
  tracker.Initialize();
  progress->IncrementProgress(30);  // both segments of base 0
  ASSERT_EQ(tracking.events.size(), 3u);
  using P = std::map<std::string, std::string>;
  EXPECT_EQ(tracking.events[0].name, "diorama_segment_completed");
  EXPECT_EQ(tracking.events[0].properties,
            (P{{"diorama_index", "0"}, {"segment_index", "0"}, {"diorama_type", "normal"},
               {"level", "12"}, {"levels_to_complete", "12"}}));
  EXPECT_EQ(tracking.events[1].properties.at("segment_index"), "1");
  EXPECT_EQ(tracking.events[1].properties.at("levels_to_complete"), "0");
  EXPECT_EQ(tracking.events[2].name, "diorama_completed");
  EXPECT_EQ(tracking.events[2].properties,
            (P{{"diorama_index", "0"}, {"diorama_type", "normal"}, {"level", "12"},
               {"levels_to_complete", "12"}}));
  EXPECT_EQ(data.LastDioramaCompletedLevel(), 12);
  EXPECT_EQ(data.LastSegmentCompletedLevel(), 12);
  // The flag picks the type, not the record's own position, and no levels are sent. This is the
  // fourth event.
  tracker.OnDioramaDetail(30, true);
  EXPECT_EQ(tracking.events.back().properties,
            (P{{"diorama_index", "30"}, {"diorama_type", "coming soon"}}));
  tracker.Dispose();
  // 5 completes segment 0 of base 1, which would be a fifth event if the tracker were still
  // listening.
  progress->IncrementProgress(5);
  EXPECT_EQ(tracking.events.size(), 4u);
}

TEST(ErrorTrackerTest, SendsTheErrorAsAnEventWithItsContext) {
  engine::log::SetConsoleEnabled(false);
  FakeTracking tracking;
  ErrorTracker tracker(&tracking);
  tracker.TrackError("DioramaIndexError", "went back", "Here");
  ASSERT_EQ(tracking.events.size(), 1u);
  EXPECT_EQ(tracking.events[0].name, "DioramaIndexError");
  EXPECT_EQ(tracking.events[0].properties,
            (std::map<std::string, std::string>{{"message", "went back"}, {"stackTrace", "Here"}}));
}

// ---- Descriptor ----

TEST(DioramaDescriptorTest, TheAuthoredBasesLoadWithoutMending) {
  engine::log::Capture log;
  foundation::AssetLoader assets("assets");
  const DioramaProgressionDescriptor d =
      DioramaProgressionDescriptor::Load(assets, DioramaProgressionDescriptor::kAssetName);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  ASSERT_GE(d.DioramaCount(), 20);
  const DioramaProgressionConfiguration c = d.GenerateConfiguration();
  // Runs one past the last base on purpose, so the coming-soon base is checked as well.
  for (int i = 0; i <= d.DioramaCount(); ++i) {
    const DioramaConfiguration& base = c.GetDioramaConfiguration(i);
    ASSERT_GE(base.SegmentsCount(), 1);
    for (const auto& s : base.m_Segments) EXPECT_GE(s.Resources, 1);
    EXPECT_FALSE(d.GetDioramaName(i).empty());
  }
  EXPECT_EQ(d.GetDioramaName(d.DioramaCount() + 5), d.ComingSoonDioramaData().m_DioramaName);
}

TEST(DioramaDescriptorTest, StepsBecomeTheConfigurationAndBadCostsAreMended) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  // Costs below 1 become 1, and a base without segments gets one that costs 1. That is one error
  // for the 0, one for the -4 and one for the empty list. Index 3 lies past the three steps and so
  // answers with the coming-soon base.
  const auto d = DioramaProgressionDescriptor::FromJson(
      nlohmann::json::parse(R"({
        "m_DioramaProgressionStep": [
          {"m_ResourceCost": {"m_SegmentsResources": [100, 150, 200]}},
          {"m_ResourceCost": {"m_SegmentsResources": [0, -4, 7]}},
          {"m_ResourceCost": {"m_SegmentsResources": []}}],
        "m_ComingSoonDioramaProgressionStep": {"m_ResourceCost": {"m_SegmentsResources": [9]}}})"),
      "Test");
  ASSERT_TRUE(d);
  const DioramaProgressionConfiguration c = d->GenerateConfiguration();
  auto costs = [&](int i) {
    std::vector<int> out;
    for (const auto& s : c.GetDioramaConfiguration(i).m_Segments) out.push_back(s.Resources);
    return out;
  };
  EXPECT_EQ(costs(0), (std::vector<int>{100, 150, 200}));
  EXPECT_EQ(costs(1), (std::vector<int>{1, 1, 7}));
  EXPECT_EQ(costs(2), std::vector<int>{1});
  EXPECT_EQ(costs(3), std::vector<int>{9});
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
}

// True from 36 up to the last base: with 40 bases that is 36 to 39, and 40 itself is already past
// the list.
TEST(DioramaDescriptorTest, NumberBasesStartAtThirtySixInsideTheList) {
  DioramaProgressionDescriptor d;
  d.m_DioramaProgressionStep.resize(40);
  for (auto [index, expected] : {std::pair{35, false}, {36, true}, {39, true}, {40, false}}) {
    EXPECT_EQ(d.IsNumberDiorama(index), expected) << index;
  }
}

TEST(DioramaBonusCoinsTest, InterpolatesBetweenTiersAndRefusesTiersThatDoNotIncrease) {
  engine::log::SetConsoleEnabled(false);
  const auto config = DioramaBonusCoinsConfig::FromJson(
      nlohmann::json::parse(R"({"m_ConfigTiers": [
        {"m_FirstDiorama": 1, "m_FirstMultiplier": 1.0},
        {"m_FirstDiorama": 11, "m_FirstMultiplier": 2.0}]})"),
      "Test");
  // 6 lies halfway from 1 to 11, so halfway from 1.0 to 2.0. Outside the tiers the nearest one
  // holds: 0 gives the first multiplier and 500 the last.
  for (auto [number, multiplier] : {std::pair{1, 1.0f}, {6, 1.5f}, {11, 2.0f}, {500, 2.0f}, {0, 1.0f}}) {
    EXPECT_FLOAT_EQ(config.GetMultiplier(number), multiplier) << number;
  }
  engine::log::Capture log;
  const auto equal = DioramaBonusCoinsConfig::FromJson(
      nlohmann::json::parse(R"({"m_ConfigTiers": [
        {"m_FirstDiorama": 1, "m_FirstMultiplier": 1.0},
        {"m_FirstDiorama": 5, "m_FirstMultiplier": 2.0},
        {"m_FirstDiorama": 5, "m_FirstMultiplier": 9.0},
        {"m_FirstDiorama": 9, "m_FirstMultiplier": 3.0}]})"),
      "Test");
  // The second tier at 5 is dropped with one error and the first one stands, so 5 gives 2.0 and
  // not 9.0. Kept, it would leave a span of zero length to interpolate over. 7 is then halfway
  // from 5 to 9, between 2.0 and 3.0.
  EXPECT_EQ(equal.m_ConfigTiers.size(), 3u);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_FLOAT_EQ(equal.GetMultiplier(5), 2.0f);
  EXPECT_FLOAT_EQ(equal.GetMultiplier(7), 2.5f);
}

}  // namespace
}  // namespace home
