// Economy tracking: one table over every entry point (placement, sub-placement, item, item type,
// direction, units and balance as the publisher receives them), the checks that log and still
// send, the dropped zero amount, and balances carried without float rounding.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "game/progress/i_diorama_progress_data.h"
#include "platform/analytics/analytics_records.h"
#include "platform/economy_tracking.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"

namespace platform {
namespace {

using Item = EconomyTracking::Item;

// Progress data with fixed values. Only the index 4 and the type "normal" show up in the events'
// context; the other members just complete the interface.
struct Base final : game::IDioramaProgressData {
  int Resources() const override { return 0; }
  int DioramaIndex() const override { return 4; }
  int DioramaSegmentIndex() const override { return 0; }
  void SetDioramaSegmentIndex(int) override {}
  int DioramaSegmentSpentResources() const override { return 0; }
  void SetDioramaSegmentSpentResources(int) override {}
  bool IsDamaged() const override { return false; }
  const std::string& DioramaType() const override { return m_Type; }
  int LastDioramaCompletedLevel() const override { return 0; }
  int LastSegmentCompletedLevel() const override { return 0; }
  // A member and not a literal in the getter, because DioramaType returns a reference that has to
  // stay valid after the call.
  std::string m_Type = "normal";
};

// Wires the tracking to a recorder in place of the publisher. Members are built in the order they
// are declared, and each uses earlier ones: the quorin takes the store, and the tracking takes the
// quorin's address. Keep that order.
struct World {
  World() : quorin(store), tracking(&quorin) {
    engine::log::SetConsoleEnabled(false);
    quorin.SetAnalytics(&recorder);
    // The tracking gets a function that it can call for the progress data, not the object itself.
    // The lambda holds this world's address, so a World must not be copied or moved.
    tracking.SetDioramaProgressData([this] { return &base; });
  }
  // Needs at least one recorded event, since back() on an empty list is undefined. Ask again after
  // each tracking call, as the newest event changes.
  const nlohmann::ordered_json& Last() const { return recorder.Events().back().body; }

  engine::log::Capture log;
  RemoteConfigStore store;
  QuorinZemba quorin;
  AnalyticsRecorder recorder;
  Base base;
  EconomyTracking tracking;
};

TEST(EconomyTracking, EveryEntryPointSendsItsPlacementItemAndSignedAmount) {
  struct Case {
    // Names the row in failure messages and also decides which checks apply: rows with "bought" in
    // this text are expected to carry purchase fields.
    const char* what;
    std::function<void(EconomyTracking&)> call;
    const char* placement;
    const char* subPlacement;  // null: none
    const char* item;
    const char* itemType;
    const char* direction;
    // The amount without its sign; the direction carries that. The last row passes -30 and expects
    // "Out" with 30 units.
    std::int64_t units;
    std::int64_t balance;
  };
  // The flags choose between pairs of placements: a bonus level turns "level_end" into
  // "diorama_chest", and a rewarded video adds "_rv". The balance is the one after the
  // transaction, passed in by the caller and sent on unchanged, so the rows need not add up.
  const Case cases[] = {
      {"seeding", [](auto& t) { t.TrackCoinsSeeding(500); }, "seeding", nullptr, "coins", "soft_currency", "In", 500, 500},
      {"level end", [](auto& t) { t.TrackEndLevelRewards(false, 40, 540); }, "level_end", nullptr, "coins", "soft_currency", "In", 40, 540},
      {"bonus level end", [](auto& t) { t.TrackEndLevelRewards(true, 40, 540); }, "diorama_chest", nullptr, "coins", "soft_currency", "In", 40, 540},
      {"multiplier", [](auto& t) { t.TrackMultiplierRewards(false, 80, 620); }, "level_end_rv", nullptr, "coins", "soft_currency", "In", 80, 620},
      {"bonus multiplier", [](auto& t) { t.TrackMultiplierRewards(true, 80, 620); }, "diorama_chest_rv", nullptr, "coins", "soft_currency", "In", 80, 620},
      {"piggy race", [](auto& t) { t.TrackPiggyRacePrize(300, 920); }, "piggy_race_prize", nullptr, "coins", "soft_currency", "In", 300, 920},
      {"repair", [](auto& t) { t.TrackDioramaRepair(100, 820); }, "diorama_repair", nullptr, "coins", "soft_currency", "Out", 100, 820},
      {"pvp", [](auto& t) { t.TrackPvpAttack("Revenge", 700, 120); }, "level_start_pvp", "Revenge", "coins", "soft_currency", "Out", 700, 120},
      {"card upgrade", [](auto& t) { t.TrackCardUpgrade("card_mob_bear", 50, 70); }, "unit_upgrade", "card_mob_bear", "coins", "soft_currency", "Out", 50, 70},
      {"incremental", [](auto& t) { t.TrackIncrementalUpgrade("FireRate", 20, 50); }, "incremental", "FireRate", "coins", "soft_currency", "Out", 20, 50},
      {"stars diorama", [](auto& t) { t.TrackStarsCollected(EStarsSource::Diorama, 3, false, 3); }, "building_complete", nullptr, "stars", "other", "In", 3, 3},
      {"stars cards", [](auto& t) { t.TrackStarsCollected(EStarsSource::Cards, 1, false, 4); }, "unit_upgrade", nullptr, "stars", "other", "In", 1, 4},
      {"stars missions", [](auto& t) { t.TrackStarsCollected(EStarsSource::Missions, 1, false, 5); }, "mission", nullptr, "stars", "other", "In", 1, 5},
      {"stars missions rv", [](auto& t) { t.TrackStarsCollected(EStarsSource::Missions, 2, true, 7); }, "mission_rv", nullptr, "stars", "other", "In", 2, 7},
      {"stars race", [](auto& t) { t.TrackStarsCollected(EStarsSource::PiggyRace, 2, false, 9); }, "piggy_race_prize", nullptr, "stars", "other", "In", 2, 9},
      {"stars season", [](auto& t) { t.TrackStarsCollected(EStarsSource::Season, 1, false, 10); }, "season", nullptr, "stars", "other", "In", 1, 10},
      {"coins bought", [](auto& t) { t.TrackCoinsPurchasedReward(1000, 1050, 1.99, "EUR", "tx-1"); }, "iap", nullptr, "coins", "soft_currency", "In", 1000, 1050},
      {"tickets bought", [](auto& t) { t.TrackSkipetsPurchasedReward(5, 8, 0.99, "USD", "tx-2"); }, "iap", nullptr, "skipets", "soft_currency", "In", 5, 8},
      {"ticket spent", [](auto& t) { t.TrackSkipetsConsumption(1, 7, "DoubleCoins"); }, "rv_button", "DoubleCoins", "skipets", "soft_currency", "Out", 1, 7},
      {"mission", [](auto& t) { t.TrackMissionsRewards(60, 1110, false); }, "mission", nullptr, "coins", "soft_currency", "In", 60, 1110},
      {"mission rv", [](auto& t) { t.TrackMissionsRewards(120, 1230, true); }, "mission_rv", nullptr, "coins", "soft_currency", "In", 120, 1230},
      {"shield in", [](auto& t) { t.TrackShieldCollection(1, 2); }, "level_end", nullptr, "shields", "consumable", "In", 1, 2},
      {"shield out", [](auto& t) { t.TrackShieldDestruction(1, 1); }, "diorama_defence", nullptr, "shields", "consumable", "Out", 1, 1},
      {"card end level", [](auto& t) { t.TrackCardCollection(Item::card_mob_ninja, 2, 6, CardCollectionSource::EndLevelSequence); }, "level_end", nullptr, "card_mob_ninja", "consumable", "In", 2, 6},
      {"card rv", [](auto& t) { t.TrackCardCollection(Item::card_cannon_double, 1, 1, CardCollectionSource::ArmoryRv); }, "card_rv", nullptr, "card_cannon_double", "consumable", "In", 1, 1},
      {"card seeding", [](auto& t) { t.TrackCardCollection(Item::card_champion_mech, 1, 1, CardCollectionSource::SeedingFromMigratingFromRandomCardToStackableSystem); }, "seeding", nullptr, "card_champion_mech", "consumable", "In", 1, 1},
      {"card iap", [](auto& t) { t.TrackCardCollection(Item::card_mob_bear, 3, 3, CardCollectionSource::Iap); }, "iap", nullptr, "card_mob_bear", "consumable", "In", 3, 3},
      {"card cheat", [](auto& t) { t.TrackCardCollection(Item::card_mob_bear, 3, 6, CardCollectionSource::Cheating); }, "cheating", nullptr, "card_mob_bear", "consumable", "In", 3, 6},
      {"card season", [](auto& t) { t.TrackCardCollection(Item::card_mob_bear, 3, 9, CardCollectionSource::Season); }, "season", nullptr, "card_mob_bear", "consumable", "In", 3, 9},
      {"card spent", [](auto& t) { t.TrackCardConsumption(Item::card_mob_bear, 4, 5); }, "unit_upgrade", nullptr, "card_mob_bear", "consumable", "Out", 4, 5},
      {"by name", [](auto& t) { t.TrackTransaction("diorama_repair", std::nullopt, "coins", -30, 10, std::nullopt); }, "diorama_repair", nullptr, "coins", "soft_currency", "Out", 30, 10},
  };
  // One world serves all rows, so events pile up and each row has to compare with the count before
  // its own call.
  World w;
  for (const Case& c : cases) {
    const std::size_t before = w.recorder.Events().size();
    c.call(w.tracking);
    // Stops the test if the call sent nothing or sent twice: Last() would otherwise read the event
    // of an earlier row and report misleading differences.
    ASSERT_EQ(w.recorder.Events().size(), before + 1) << c.what;
    const auto& e = w.Last();
    EXPECT_EQ(e["kind"], "item_transaction") << c.what;
    EXPECT_EQ(e["placement"], c.placement) << c.what;
    // A row without a sub-placement expects the key to be present with a JSON null, not an empty
    // text.
    EXPECT_EQ(e["subPlacement"], c.subPlacement ? nlohmann::ordered_json(c.subPlacement)
                                                : nlohmann::ordered_json(nullptr))
        << c.what;
    EXPECT_EQ(e["item"], c.item) << c.what;
    EXPECT_EQ(e["itemType"], c.itemType) << c.what;
    EXPECT_EQ(e["transactionType"], c.direction) << c.what;
    EXPECT_EQ(e["nbUnits"], c.units) << c.what;
    EXPECT_EQ(e["balance"], c.balance) << c.what;
    // Compared as text, so the order of the two context keys is fixed too.
    EXPECT_EQ(e["context"].dump(), R"({"diorama_index":4,"diorama_type":"normal"})") << c.what;
    // Derived from the row's name: a new purchase row needs "bought" in it, and any other row must
    // avoid the word.
    const bool purchase = std::string(c.what).find("bought") != std::string::npos;
    // Only a purchase has a placement id and a local currency. Both directions are checked, so a
    // purchase field leaking into an ordinary transaction fails as well.
    EXPECT_EQ(e["placementId"].is_null(), !purchase) << c.what;
    EXPECT_EQ(e["iapLocalCurrency"].is_null(), !purchase) << c.what;
    // The unit cost must be a number in every event, because get<double> throws on null; outside
    // purchases it may not exceed zero.
    EXPECT_EQ(e["unitCost"].get<double>() > 0.0, purchase) << c.what;
    EXPECT_EQ(e["currencyUsed"], purchase ? nlohmann::ordered_json("IAP") : nlohmann::ordered_json(nullptr))
        << c.what;
  }
  // No row may log an error, which shows that each placement and item in the table is a known one.
  EXPECT_EQ(w.log.Count(engine::log::Level::Error), 0u);
}

TEST(EconomyTracking, WrongInputIsLoggedOnceAndStillSentAndZeroIsDropped) {
  World w;
  // The Cheat source has no placement of its own, so the event goes out under the fallback name
  // instead of being lost.
  w.tracking.TrackStarsCollected(EStarsSource::Cheat, 5, false, 5);
  EXPECT_EQ(w.Last()["placement"], "not_supported_placement");
  // Counted before the next wrong call, which could add the same text to the log.
  EXPECT_EQ(w.log.Count("Failed to assert the correct economy tracking placement"), 1u);
  // The sources are flags: 3 sets the two lowest bits together and so matches no single source.
  w.tracking.TrackStarsCollected(static_cast<EStarsSource>(3), 5, false, 10);  // two flags
  EXPECT_EQ(w.Last()["placement"], "not_supported_placement");
  // Here the placement is fine and the item name is unknown. The message names the placement,
  // which helps to find the caller.
  w.tracking.TrackTransaction("level_end", std::nullopt, "gems", 5, 5, std::nullopt);
  EXPECT_EQ(w.Last()["item"], "not_supported_item");
  EXPECT_EQ(w.log.Count("Tracking item not set for placement level_end"), 1u);

  // This tracking was never given progress data but shares the quorin, so its event lands in the
  // same recorder and Last() can read it.
  EconomyTracking noBase(&w.quorin);
  noBase.TrackCoinsSeeding(10);
  EXPECT_EQ(w.log.Count("EconomyTracking DioramaProgress is null"), 1u);
  // Without progress data the context keeps its key and holds null; the seeding itself is still
  // sent.
  EXPECT_TRUE(w.Last()["context"]["diorama_index"].is_null());

  const std::size_t sent = w.recorder.Events().size();
  // The placement and sub-placement are ordinary ones, so only the amount of zero can be the
  // reason that nothing is sent.
  w.tracking.TrackCardUpgrade("free", 0, 100);  // a level-up that cost nothing
  EXPECT_EQ(w.recorder.Events().size(), sent);
}

TEST(EconomyTracking, BalancesTravelWithoutFloatRounding) {
  World w;
  // A float has 24 bits of precision, so it holds 16,777,216 exactly but would turn this number
  // into it, one coin too few.
  const std::int64_t balance = 16'777'217;  // the first integer a float cannot hold
  w.tracking.TrackEndLevelRewards(false, 1, balance);
  EXPECT_EQ(w.Last()["balance"].get<std::int64_t>(), balance);
  // The tracking's own list is checked beside the sent event, since rounding could enter in
  // either.
  EXPECT_EQ(w.tracking.Transactions().back().balance, balance);
  // The largest 32-bit signed value, as units and as balance: a float would make it 2,147,483,648.
  w.tracking.TrackTransaction("level_end", std::nullopt, "coins", 2'147'483'647, 2'147'483'647,
                              std::nullopt);
  EXPECT_EQ(w.Last()["nbUnits"].get<std::int64_t>(), 2'147'483'647);
}

// Every card of the catalogue is counted under its own item of the analytics' list.
TEST(EconomyTracking, EveryCatalogueCardHasAKnownItemOfItsOwn) {
  // The path is relative, so the test has to run from the directory that contains assets.
  std::ifstream in("assets/collection/ArmoryCardsConfig.json");
  // The false turns off exceptions: an unreadable or broken file gives a discarded value, which
  // the next line reports as a plain failure.
  const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(catalogue.is_discarded());
  std::set<std::string> items;
  int cards = 0;
  // A std::function, because the lambda has to call itself. It visits every object and array, so
  // cards are found at any depth of the catalogue.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.contains("m_CardTrackingItemType")) {
        ++cards;
        const std::string item = j["m_CardTrackingItemType"].get<std::string>();
        // ItemOf gives not_supported_item for an unknown name, so a card added to the catalogue
        // without an item in the analytics' list fails here.
        EXPECT_NE(EconomyTracking::ItemOf(item), Item::not_supported_item) << item;
        // insert reports false for a name already seen: two cards with one item would be added up
        // as one in the analytics.
        EXPECT_TRUE(items.insert(item).second) << item << " names two cards";
      }
      // The walk goes on below a card as well, so cards nested in other objects are counted too.
      for (const auto& [key, value] : j.items()) walk(value);
    } else if (j.is_array()) {
      for (const auto& value : j) walk(value);
    }
  };
  walk(catalogue);
  // Guards against an empty pass: if the field were renamed, the walk would find no card and check
  // nothing.
  EXPECT_GT(cards, 10);
}

}  // namespace
}  // namespace platform
