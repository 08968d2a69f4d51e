// The purchase flow: its order from the popup to the close, failures, one purchase at a time,
// completions under other spellings or unknown ids, and each transaction granted once, across a
// restart of a store that delivers it again.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fresh_folder.h"
#include "collection/purchase_flow_popup.h"
#include "collection/purchase_manager.h"
#include "collection/shop_catalogue.h"
#include "collection/skipets_manager.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "game/rewards/rewards_manager.h"
#include "platform/store/desktop_store.h"
#include "online/storage/save_fixture.h"
#include "shop_fixtures.h"

namespace collection {
namespace {

using namespace test_support;

// Runs the purchase manager against a real popup and reward dispatcher, with fakes for the store,
// wallet and economy events. PurchaseProduct opens the popup and asks the store; the store's
// completion leads to the grant, the economy event, the closing trigger and the caller's callback.
// Tests play the store by calling Complete or Fail and then stepping frames so the popup can
// finish. A transaction id is recorded with its grant, which is what stops a second payout.
// SavedPurchase puts the same rig on a real save, where finishing a transaction also waits for the
// disk.
struct PurchaseFixture : ScreensFixture {
  // Null picks the fixture's own store and record. An override is used by reference and not owned,
  // so it has to outlive the fixture. Without a data manager there is no save to wait for.
  explicit PurchaseFixture(foundation::IStore* storeOverride = nullptr,
                           PurchaseTransactionsData* transactionsOverride = nullptr,
                           foundation::DataManager* dataManager = nullptr) {
    container.BindInstance<foundation::ILocalization>(localization);
    localization.Set(PurchaseFlowPopup::PurchaseFailedPopupTittle, "Purchase failed");
    localization.Set(PurchaseFlowPopup::PurchaseFailedPopupContent, "Something went wrong");
    localization.Set(PurchaseFlowPopup::PurchaseCanceledPopupTittle, "Purchase cancelled");
    localization.Set(PurchaseFlowPopup::PurchaseCanceledPopupContent, "Nothing was charged");
    AddPopup<PurchaseFlowPopup>("PurchaseFlowPopup");
    Build();
    // The real dispatcher grants; the fake notes each grant on the way.
    rewards.forwardTo = &dispatcher;
    // The providers pay into the fixture's own wallet and ticket service, so a test reads the
    // result of a grant there.
    dispatcher.AddProvider(std::make_unique<game::CoinsRewardProvider>(currency));
    dispatcher.AddProvider(std::make_unique<SkipetsRewardProvider>(skipets));
    ShopProductsConfiguration config;
    config.m_ShopProducts = {Entry(CoinsPack("com.v.coins", 2500), EShopSection::Coins),
                             Entry(TicketsPack("com.v.tickets", 5), EShopSection::Skipets)};
    products = std::make_unique<ProductsManager>(config, &rewards, nullptr);
    products->Initialize();
    foundation::IStore& s = storeOverride ? *storeOverride : store;
    // Built after the products, which it takes by reference. The tracker gets the tickets, the
    // wallet and the economy sink to report from.
    manager = std::make_unique<PurchaseManager>(rewards, *products, frame,
                                                PurchaseTracker(&skipets, &currency, &economy), s,
                                                transactionsOverride ? *transactionsOverride : transactions,
                                                dataManager);
    frame->AddEventForScreen<PurchaseFlowPopup>(foundation::OnScreenEvent::Opened, [this] {
      // The popup object outlives a close and is opened again, so hooked keeps a second opening
      // from adding another handler, which would write each trigger twice.
      if (auto* popup = frame->GetScreen<PurchaseFlowPopup>(); popup && !hooked) {
        hooked = true;
        popup->OnTrigger.Add([this](const std::string& t) { journal.push_back("trigger " + t); });
      }
    });
    frame->AddEventForScreen<PurchaseFlowPopup>(foundation::OnScreenEvent::Closed,
                                                [this] { journal.push_back("closed"); });
  }
  // The result is dereferenced unchecked, which holds because both ids were put into the
  // configuration above.
  const ProductConfig& Coins() { return *products->GetProductConfigById("com.v.coins"); }
  const ProductConfig& Tickets() { return *products->GetProductConfigById("com.v.tickets"); }
  PurchaseFlowPopup* Popup() { return frame->GetScreen<PurchaseFlowPopup>(); }

  // The popup's triggers and its closing are written here in every test. The store, the rewards
  // and the economy add their entries only when a test points their journal at it.
  Journal journal;
  foundation::InMemoryLocalization localization;
  FakeStore store;
  FakeEconomy economy;
  ::test_support::FakeWallet currency;
  game::RewardsManager dispatcher;
  ::test_support::FakeRewards rewards;
  SkipetsSettings skipetsSettings{{}, nullptr};
  SkipetsData skipetsData;
  SkipetsManager skipets{skipetsSettings, skipetsData, nullptr};
  PurchaseTransactionsData transactions;
  std::unique_ptr<ProductsManager> products;
  std::unique_ptr<PurchaseManager> manager;
  bool hooked = false;
};

TEST(PurchaseFlow, RunsFromTheWaitingAnimationToTheCloseInOrder) {
  PurchaseFixture f;
  // All three fakes share one list with the popup, so a single comparison checks the order across
  // them.
  f.store.journal = &f.journal;
  f.rewards.journal = &f.journal;
  f.economy.journal = &f.journal;
  f.manager->PurchaseProduct(f.Tickets(), [&] { f.journal.push_back("callback"); });
  f.Step();
  f.store.Complete("com.v.tickets", "t-1", 0.99);
  // Enough frames for the popup to play its closing and for the callback to run; both come after
  // the grant.
  f.Step(40);
  // Without a save to wait for, the transaction is finished with the grant.
  EXPECT_EQ(f.journal, (Journal{"trigger StartPurchaseFlow", "store com.v.tickets", "grant 5 x1",
                                "economy skipets 5", "finish t-1", "trigger ClosePurchaseFlowWithSuccess",
                                "callback", "closed"}));
  ASSERT_EQ(f.rewards.given.size(), 1u);
  EXPECT_EQ(f.rewards.given[0].typeName, "Rewards.SkipetsRewardConfig");
  EXPECT_EQ(f.rewards.given[0].location, game::EGameLocation::Shop);
  ASSERT_EQ(f.economy.events.size(), 1u);
  EXPECT_EQ(f.economy.events[0].placement, "iap");
  EXPECT_EQ(f.economy.events[0].amount, 5);
  ASSERT_TRUE(f.economy.events[0].cost.has_value());
  // The price is spread over the pack: 0.99 for 5 tickets is 0.198 each.
  EXPECT_DOUBLE_EQ(f.economy.events[0].cost->UnitCost, 0.99 / 5);
  EXPECT_EQ(f.economy.events[0].cost->TransactionId, "t-1");
  EXPECT_FALSE(f.manager->IsPurchaseInProgress());
}

TEST(PurchaseFlow, ACoinPackReportsOneCoinTransactionWithThePostGrantBalance) {
  PurchaseFixture f;
  f.currency.coins = 100;
  engine::log::Capture log;
  f.manager->PurchaseProduct(f.Coins(), {});
  // No frames are stepped here: the grant and its report both happen inside this call.
  f.store.Complete("com.v.coins", "t-2", 5.0);
  ASSERT_EQ(f.economy.events.size(), 1u);
  EXPECT_EQ(f.economy.events[0].item, "coins");
  // 100 coins before plus 2500 from the pack. A report sent ahead of the grant would carry 100.
  EXPECT_EQ(f.economy.events[0].balance, 2600);
  ASSERT_TRUE(f.economy.events[0].cost.has_value());
  EXPECT_EQ(f.economy.events[0].cost->IapLocalCurrency, "USD");
  EXPECT_EQ(f.economy.events[0].cost->TransactionId, "t-2");
  // 5.0 / 2500 = 0.002 per coin.
  EXPECT_TRUE(log.Contains("unit cost 0.002 USD, transaction t-2"));
}

TEST(PurchaseFlow, CancelAndFailureShowTheirTextsAndGrantNothing) {
  struct Case {
    foundation::QuorinPurchaseFailureReason reason;
    const char* title;
    const char* content;
  };
  for (const Case& c : {Case{foundation::QuorinPurchaseFailureReason::UserCancelled, "Purchase cancelled",
                             "Nothing was charged"},
                        Case{foundation::QuorinPurchaseFailureReason::PaymentDeclined, "Purchase failed",
                             "Something went wrong"}}) {
    PurchaseFixture f;
    bool succeeded = false;
    f.manager->PurchaseProduct(f.Coins(), [&] { succeeded = true; });
    f.Step();
    // A cancel by the user gets its own title and text. A declined payment shows the general
    // failure ones.
    f.store.Fail(c.reason, "com.v.coins");
    f.Step(40);
    ASSERT_NE(f.Popup(), nullptr);
    EXPECT_EQ(f.Popup()->TitleText(), c.title);
    EXPECT_EQ(f.Popup()->ContentText(), c.content);
    EXPECT_TRUE(f.frame->IsOpen<PurchaseFlowPopup>()) << "waits for the accept press";
    // The purchase counts as over as soon as the store reports the failure, although the popup is
    // still waiting for its button.
    EXPECT_FALSE(f.manager->IsPurchaseInProgress());
    f.Popup()->AcceptButton()->onClick.Invoke();
    f.Step(40);
    EXPECT_FALSE(f.frame->IsOpen<PurchaseFlowPopup>());
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(f.currency.coins, 0);
    // The popup can still be asked for its triggers after closing, and hiding the failure must be
    // the last of them.
    EXPECT_EQ(f.Popup()->Triggers().back(), PurchaseFlowPopup::HideFailPopup);
  }
}

TEST(PurchaseFlow, ASecondPurchaseWhileOneRunsIsRefused) {
  PurchaseFixture f;
  int callbacks = 0;
  engine::log::Capture log;
  f.manager->PurchaseProduct(f.Coins(), [&] { ++callbacks; });
  // The refused call adds 10 and the running one adds 1, so the final total names which callbacks
  // ran: 1 for the first alone, 11 for both.
  f.manager->PurchaseProduct(f.Tickets(), [&] { callbacks += 10; });
  EXPECT_TRUE(log.Contains("Trying process multiple purchases at the same time"));
  EXPECT_EQ(f.store.purchases, (std::vector<std::string>{"com.v.coins"}));
  f.store.Complete("com.v.coins", "t-3");
  f.Step(40);
  EXPECT_EQ(callbacks, 1);
}

TEST(PurchaseFlow, ACompletionSpelledWithCapitalsGrantsTheProduct) {
  PurchaseFixture f;
  bool succeeded = false;
  f.manager->PurchaseProduct(f.Coins(), [&] { succeeded = true; });
  // The id differs from the configured one only in letter case, so it has to be matched without
  // regard to case for the coins to arrive.
  f.store.Complete("COM.V.Coins", "t-4");
  f.Step(40);
  EXPECT_EQ(f.currency.coins, 2500);
  EXPECT_TRUE(succeeded);
  EXPECT_FALSE(f.manager->IsPurchaseInProgress());
}

TEST(PurchaseFlow, ACompletionOfAnUnknownProductEndsThePurchaseWithTheFailurePopup) {
  PurchaseFixture f;
  bool succeeded = false;
  engine::log::Capture log;
  f.manager->PurchaseProduct(f.Coins(), [&] { succeeded = true; });
  f.Step();
  f.store.Complete("com.v.retired", "t-5");
  // Checked before any frame is stepped: the purchase must end with the completion itself, or an
  // id the catalogue lacks would block later purchases.
  EXPECT_FALSE(f.manager->IsPurchaseInProgress());
  EXPECT_TRUE(log.Contains("t-5"));
  f.Step(40);
  EXPECT_EQ(f.Popup()->TitleText(), "Purchase failed");
  f.Popup()->AcceptButton()->onClick.Invoke();
  f.Step(40);
  EXPECT_FALSE(f.frame->IsOpen<PurchaseFlowPopup>());
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(f.currency.coins, 0);
  // The next purchase may start.
  f.manager->PurchaseProduct(f.Tickets(), {});
  // The coins request and this tickets request, so the second one did reach the store.
  EXPECT_EQ(f.store.purchases.size(), 2u);
}

TEST(PurchaseFlow, ATransactionDeliveredAgainGrantsNothing) {
  PurchaseFixture f;
  f.manager->PurchaseProduct(f.Coins(), {});
  f.store.Complete("com.v.coins", "t-6");
  // The second delivery arrives with its id already recorded. Granting it would give 5000 coins,
  // and the id must not be listed twice either.
  f.store.Complete("com.v.coins", "t-6");
  EXPECT_EQ(f.currency.coins, 2500);
  EXPECT_EQ(f.transactions.TransactionIds, (std::vector<std::string>{"t-6"}));
}

// Two runs over one data folder: the first buys from the desktop store, the second starts
// with the saved record and a store told to deliver its last transaction again.
TEST(PurchaseFlow, AStoreRedeliveringAfterARestartGrantsNothingTheSecondTime) {
  const std::filesystem::path folder = ::test_support::FreshFolder("shop_restart");
  const std::filesystem::path ledger = folder / "desktop_store.json";
  const std::vector<platform::StoreProduct> sold = {{"com.v.coins", "$4.99", 4.99, "USD"}};
  platform::DesktopStoreConfig config;
  // One frame to become ready and one to answer, so the three ticks before and after the purchase
  // cover both.
  config.ReadyAfterFrames = 1;
  config.AnswerFrames = 1;

  std::string savedRecord;
  {
    // Declared before the fixture that refers to it, so it is destroyed after it. Leaving this
    // block ends the first run; the ledger file and savedRecord are all that pass to the next.
    platform::DesktopStore store(sold, config, ledger);
    PurchaseFixture run(&store);
    for (int i = 0; i < 3; ++i) store.Tick();
    run.manager->PurchaseProduct(run.Coins(), {});
    for (int i = 0; i < 3; ++i) store.Tick();
    ASSERT_EQ(run.currency.coins, 2500);
    savedRecord = run.transactions.ToJson().dump();
  }
  // Set only now, so the first run is delivered its transaction once.
  config.RedeliverLastTransaction = true;
  // The pass without the record is the control: its 2500 coins prove that the store really did
  // deliver again, so the 0 in the other pass comes from the record.
  for (const bool withSavedRecord : {true, false}) {
    platform::DesktopStore store(sold, config, ledger);
    PurchaseTransactionsData record;
    if (withSavedRecord) record.PopulateFromJson(nlohmann::ordered_json::parse(savedRecord));
    PurchaseFixture run(&store, &record);
    // No purchase is started in this run. The completion comes from the store on its own, as it
    // would at the start of a new session.
    for (int i = 0; i < 4; ++i) store.Tick();
    // Without the record of the first run the same transaction would pay out again.
    EXPECT_EQ(run.currency.coins, withSavedRecord ? 0 : 2500);
  }
  std::filesystem::remove_all(folder);
}

// The purchase flow over the real save: the shop's record of granted ids registered with the
// player's, on a data folder a test can make fail.
struct SavedPurchase {
  // The stored text has to be on the disk before Start, since loading reads it from there.
  explicit SavedPurchase(const std::string& storedIds = "") {
    if (!storedIds.empty()) world.WriteStoredJson("PurchaseTransactionsData", storedIds);
  }
  // The record is registered before LoadAll so that it gets loaded, and the fixture comes last so
  // its manager starts on the loaded ids. Kept out of the constructor because ASSERT_TRUE needs a
  // function returning void, and so that a test can make reads fail first.
  void Start() {
    world.dataManager->AddDataToSystem(transactions);
    ASSERT_TRUE(world.LoadAll());
    run = std::make_unique<PurchaseFixture>(nullptr, &transactions, world.dataManager.get());
  }
  // The save moves first and the manager second, so a save that completes in this frame is seen by
  // the manager's Tick in the same frame.
  void Frame() {
    world.Frame();
    run->manager->Tick();
  }
  ::test_support::SaveWorld world;
  PurchaseTransactionsData transactions;
  // Declared last and therefore destroyed first, while the world and the record its manager uses
  // still exist.
  std::unique_ptr<PurchaseFixture> run;
};

// The store hears that a transaction is done only once its grant is on the disk: a kill before
// that leaves it unfinished, and the store delivers it again.
TEST(PurchaseFlow, TheTransactionIsFinishedOnlyOnceTheGrantIsSaved) {
  SavedPurchase p;
  p.Start();
  // Only this record's file is made to fail, and before the purchase, so the first attempt to save
  // the grant already meets the error.
  p.world.files.FailWrites(p.world.FileOf("PurchaseTransactionsData"), EIO);
  p.run->manager->PurchaseProduct(p.run->Coins(), {});
  p.run->store.Complete("com.v.coins", "t-10");
  EXPECT_EQ(p.run->currency.coins, 2500) << "shown as done once granted";
  for (int i = 0; i < 10; ++i) p.Frame();
  EXPECT_TRUE(p.run->store.finished.empty());
  p.world.files.Heal(p.world.FileOf("PurchaseTransactionsData"));
  // The save is tried again some frames after the file heals, so this waits up to 40 frames and
  // stops at the first finish.
  for (int i = 0; i < 40 && p.run->store.finished.empty(); ++i) p.Frame();
  EXPECT_EQ(p.run->store.finished, (std::vector<std::string>{"t-10"}));
  // Delivered again (a store that did not hear it): granted nothing, finished again.
  p.run->store.Complete("com.v.coins", "t-10");
  p.Frame();
  p.Frame();
  EXPECT_EQ(p.run->currency.coins, 2500);
  // One finish from the save and one from the repeated delivery. A repeat left unfinished would
  // keep coming back.
  EXPECT_EQ(p.run->store.finished.size(), 2u);
}

// While the saved list of granted ids cannot be known, a delivered transaction waits: granting
// it could grant an id the list holds a second time.
TEST(PurchaseFlow, ADeliveryWaitsWhileTheGrantedIdsCannotBeRead) {
  struct Case {
    const char* name;
    bool parses;
    int coinsOnceRead;
  };
  for (const Case& c : {Case{"unreadable, then read: the id was granted before", true, 0},
                        Case{"stored text that does not parse", false, 0}}) {
    SCOPED_TRACE(c.name);
    SavedPurchase p(c.parses ? R"({"TransactionIds":["t-11"]})" : "{not json");
    // Set before Start, because the load there is the read that has to fail.
    if (c.parses) p.world.files.FailReads(p.world.FileOf("PurchaseTransactionsData"), EIO);
    p.Start();
    p.run->store.Complete("com.v.coins", "t-11");
    p.Frame();
    EXPECT_EQ(p.run->currency.coins, 0);
    EXPECT_EQ(p.run->manager->WaitingCompletions(), 1u);
    EXPECT_TRUE(p.run->store.finished.empty()) << "kept pending with the store";
    // A waiting id must not be recorded yet: once listed, it would look already granted and the
    // player would never be paid.
    EXPECT_TRUE(p.transactions.TransactionIds.empty());
    // Text that doesn't parse is not repaired in this test, so that case ends with the delivery
    // still waiting.
    if (!c.parses) continue;
    // The copy can be read again (the handler retries every 15 s): the id is known, so the
    // redelivery grants nothing and is finished.
    p.world.files.Heal(p.world.FileOf("PurchaseTransactionsData"));
    // These frames stay short of the retry, so a healed file alone changes nothing yet.
    for (int i = 0; i < 20; ++i) p.Frame();
    EXPECT_EQ(p.run->manager->WaitingCompletions(), 1u);
    // One long frame of 16 s goes past the 15 s retry interval. The frames after it let the
    // manager work through what was waiting.
    p.world.Frame(16.0f);
    for (int i = 0; i < 3; ++i) p.Frame();
    EXPECT_EQ(p.run->manager->WaitingCompletions(), 0u);
    // The stored list already holds t-11, so the delivery that waited pays 0 coins and is still
    // reported as finished.
    EXPECT_EQ(p.run->currency.coins, c.coinsOnceRead);
    EXPECT_EQ(p.run->store.finished, (std::vector<std::string>{"t-11"}));
  }
}

}  // namespace
}  // namespace collection
