// The desktop store: not ready for its first frames, answers only on later frames with the
// scripted outcomes, new ids for every completion, and its ledger of the last transaction
// (delivered again when asked, ignored when it cannot be read).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/log/log.h"
#include "platform/store/desktop_store.h"

namespace platform {
namespace {

struct Listener final : IPurchaseDelegateWithInfo {
  void OnPurchaseComplete(const ProductReceivedInfo& info) override { completed.push_back(info); }
  void OnPurchaseFailure(QuorinPurchaseFailureReason reason, const ProductReceivedInfo*) override {
    failures.push_back(reason);
  }
  void OnInitializeSuccess() override { ++initialised; }
  void OnInitializeFailure(QuorinInitializationFailureReason) override {}
  std::vector<ProductReceivedInfo> completed;
  std::vector<QuorinPurchaseFailureReason> failures;
  int initialised = 0;
};

const std::vector<StoreProduct> kProducts = {{"com.v.coins", "$1.99", 1.99, "USD"}};

DesktopStoreConfig Config(std::vector<std::string> outcomes = {}) {
  DesktopStoreConfig config;
  config.ReadyAfterFrames = 2;
  config.AnswerFrames = 1;
  config.Outcomes = std::move(outcomes);
  return config;
}

TEST(DesktopStore, IsNotReadyForItsFirstFramesAndAnswersOnlyOnALaterFrame) {
  engine::log::SetConsoleEnabled(false);
  DesktopStore store(kProducts, Config(), {});
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  EXPECT_EQ(store.GetLocalizedProductPrice("com.v.coins"), "");
  store.Purchase("com.v.coins");
  EXPECT_TRUE(listener.failures.empty()) << "never within the call";
  store.Tick();
  store.Tick();
  EXPECT_EQ(listener.failures, (std::vector<QuorinPurchaseFailureReason>{QuorinPurchaseFailureReason::PurchasingUnavailable}));
  store.Tick();
  EXPECT_TRUE(store.IsReady());
  EXPECT_EQ(listener.initialised, 1);
  EXPECT_EQ(store.GetLocalizedProductPrice("COM.V.Coins"), "$1.99");
  store.Purchase("COM.V.COINS");
  EXPECT_TRUE(listener.completed.empty());
  store.Tick();
  ASSERT_EQ(listener.completed.size(), 1u);
  EXPECT_EQ(listener.completed[0].ProductId, "com.v.coins");
  EXPECT_DOUBLE_EQ(listener.completed[0].LocalizedPriceInfo.price, 1.99);
}

TEST(DesktopStore, FollowsItsScriptedOutcomesAndGivesEveryCompletionANewId) {
  engine::log::Capture log;
  DesktopStore store(kProducts, Config({"cancelled", "failed:PaymentDeclined", "complete", "nonsense"}), {});
  EXPECT_TRUE(log.Contains("'nonsense' is none of"));
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 3; ++i) store.Tick();
  for (int i = 0; i < 4; ++i) {
    store.Purchase("com.v.coins");
    store.Tick();
  }
  store.Purchase("com.v.unknown");
  store.Tick();
  EXPECT_EQ(listener.failures,
            (std::vector<QuorinPurchaseFailureReason>{QuorinPurchaseFailureReason::UserCancelled,
                                                     QuorinPurchaseFailureReason::PaymentDeclined,
                                                     QuorinPurchaseFailureReason::ProductUnavailable}));
  ASSERT_EQ(listener.completed.size(), 2u) << "the last outcome repeats";
  EXPECT_NE(listener.completed[0].TransactionID, listener.completed[1].TransactionID);
}

TEST(DesktopStore, DeliversItsLastTransactionAgainWhenAskedAndSurvivesABrokenLedger) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("desktop_store_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path ledger = folder / "desktop_store.json";
  std::string id;
  {
    DesktopStore store(kProducts, Config(), ledger);
    Listener listener;
    store.RegisterPurchaseDelegate(listener);
    for (int i = 0; i < 3; ++i) store.Tick();
    store.Purchase("com.v.coins");
    store.Tick();
    ASSERT_EQ(listener.completed.size(), 1u);
    id = listener.completed[0].TransactionID;
  }
  for (const bool redeliver : {false, true}) {
    DesktopStoreConfig config = Config();
    config.RedeliverLastTransaction = redeliver;
    DesktopStore store(kProducts, config, ledger);
    Listener listener;
    for (int i = 0; i < 4; ++i) store.Tick();
    EXPECT_TRUE(listener.completed.empty()) << "held until a listener registers";
    store.RegisterPurchaseDelegate(listener);
    store.Tick();
    ASSERT_EQ(listener.completed.size(), redeliver ? 1u : 0u);
    if (redeliver) {
      EXPECT_EQ(listener.completed[0].TransactionID, id);
    }
  }
  std::ofstream(ledger) << "{not json";
  engine::log::Capture log;
  DesktopStoreConfig config = Config();
  config.RedeliverLastTransaction = true;
  DesktopStore store(kProducts, config, ledger);
  EXPECT_TRUE(log.Contains("cannot be read"));
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 4; ++i) store.Tick();
  EXPECT_TRUE(listener.completed.empty());
  std::filesystem::remove_all(folder);
}

TEST(DesktopStore, ProductsWithoutAnIdOrWithANegativePriceAreLeftOut) {
  engine::log::Capture log;
  const auto products = ReadStoreProducts(nlohmann::json::parse(R"({"Products":[
      {"Id":"COM.V.A","PriceText":"$1","Price":1,"Currency":"USD"},
      {"PriceText":"$2","Price":2},
      {"Id":"com.v.b","Price":-1},
      {"Id":5}]})"));
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].Id, "com.v.a");
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
}

}  // namespace
}  // namespace platform
