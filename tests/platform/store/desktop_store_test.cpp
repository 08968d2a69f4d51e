// The desktop store: not ready for its first frames, answers only on later frames with the
// scripted outcomes, new ids for every completion, and its ledger: transactions the game has not
// finished are delivered again at the next start, the last finished one when asked; a ledger
// that cannot be read is ignored, one that cannot be written fails the purchase.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>

#include "engine/io/failing_file_system.h"
#include "engine/log/log.h"
#include "platform/store/desktop_store.h"

namespace platform {
namespace {

// These tests drive the desktop store the way a game would: build it from products, scripted
// settings and a ledger path, register a recording listener, move time on with Tick, then read
// what the listener was told. Answers arrive inside Tick, so a check placed between Purchase and
// the next Tick still sees nothing. The ledger tests build several stores in turn over one path,
// each standing for a new start of the game, so only the file carries state from one to the next.
// The product list's reader is tested by itself, without a store.
struct Listener final : foundation::IPurchaseDelegateWithInfo {
  void OnPurchaseComplete(const foundation::ProductReceivedInfo& info) override { completed.push_back(info); }
  void OnPurchaseFailure(foundation::QuorinPurchaseFailureReason reason, const foundation::ProductReceivedInfo*) override {
    failures.push_back(reason);
  }
  void OnInitializeSuccess() override { ++initialised; }
  void OnInitializeFailure(foundation::QuorinInitializationFailureReason) override {}
  std::vector<foundation::ProductReceivedInfo> completed;
  std::vector<foundation::QuorinPurchaseFailureReason> failures;
  int initialised = 0;
};

// The id is in lower case, the form the store reports back; the tests also ask for it in other
// cases.
const std::vector<StoreProduct> kProducts = {{"com.v.coins", "$1.99", 1.99, "USD"}};

// With these settings three ticks are enough to make a store ready, and a purchase made after that
// is answered on the very next tick. The loops of three ticks in the tests below rest on this.
// With no outcomes given, the purchase of a known product completes.
DesktopStoreConfig Config(std::vector<std::string> outcomes = {}) {
  DesktopStoreConfig config;
  config.ReadyAfterFrames = 2;
  config.AnswerFrames = 1;
  config.Outcomes = std::move(outcomes);
  return config;
}

// A fresh folder of the test's own, removed at the end.
struct Folder {
  Folder() {
    // mkdtemp writes the final name over the six X's, so it needs a mutable string that ends in
    // them, and the path is taken from that string only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "desktop-store-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() {
    // The overload with an error code reports a failed removal instead of throwing, as an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

TEST(DesktopStore, IsNotReadyForItsFirstFramesAndAnswersOnlyOnALaterFrame) {
  engine::log::SetConsoleEnabled(false);
  DesktopStore store(kProducts, Config(), {});
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  // Before the store is ready it has no price to show, but a purchase is still answered:
  // PurchasingUnavailable arrives within the next two ticks.
  EXPECT_EQ(store.GetLocalizedProductPrice("com.v.coins"), "");
  store.Purchase("com.v.coins");
  EXPECT_TRUE(listener.failures.empty()) << "never within the call";
  store.Tick();
  store.Tick();
  EXPECT_EQ(listener.failures, (std::vector<foundation::QuorinPurchaseFailureReason>{foundation::QuorinPurchaseFailureReason::PurchasingUnavailable}));
  store.Tick();
  EXPECT_TRUE(store.IsReady());
  EXPECT_EQ(listener.initialised, 1);
  // Lookups ignore case, while the completion below carries the id as the product list spells it.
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
  // The unknown word is logged and takes no place in the script. Four purchases therefore give
  // cancelled, declined, complete and complete again, the last valid outcome repeating.
  DesktopStore store(kProducts, Config({"cancelled", "failed:PaymentDeclined", "complete", "nonsense"}), {});
  EXPECT_TRUE(log.Contains("'nonsense' is none of"));
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 3; ++i) store.Tick();
  for (int i = 0; i < 4; ++i) {
    store.Purchase("com.v.coins");
    store.Tick();
  }
  // The script would answer complete by now, so this failure shows that a product outside the list
  // is refused whatever outcome is due.
  store.Purchase("com.v.unknown");
  store.Tick();
  EXPECT_EQ(listener.failures,
            (std::vector<foundation::QuorinPurchaseFailureReason>{foundation::QuorinPurchaseFailureReason::UserCancelled,
                                                     foundation::QuorinPurchaseFailureReason::PaymentDeclined,
                                                     foundation::QuorinPurchaseFailureReason::ProductUnavailable}));
  ASSERT_EQ(listener.completed.size(), 2u) << "the last outcome repeats";
  EXPECT_NE(listener.completed[0].TransactionID, listener.completed[1].TransactionID);
}

TEST(DesktopStore, DeliversItsLastTransactionAgainWhenAskedAndSurvivesABrokenLedger) {
  Folder folder;
  const std::filesystem::path ledger = folder.path / "desktop_store.json";
  std::string id;
  {
    // The block destroys this store before the next one opens the same ledger, as a restart would.
    DesktopStore store(kProducts, Config(), ledger);
    Listener listener;
    store.RegisterPurchaseDelegate(listener);
    for (int i = 0; i < 3; ++i) store.Tick();
    store.Purchase("com.v.coins");
    store.Tick();
    ASSERT_EQ(listener.completed.size(), 1u);
    id = listener.completed[0].TransactionID;
    // Finishing stops the automatic delivery at later starts, but the ledger still keeps the
    // transaction for RedeliverLastTransaction.
    store.FinishTransaction(id);
  }
  // The pass with false comes first and must leave the ledger as it was, since the pass with true
  // reads the same file and expects the same id.
  for (const bool redeliver : {false, true}) {
    DesktopStoreConfig config = Config();
    config.RedeliverLastTransaction = redeliver;
    DesktopStore store(kProducts, config, ledger);
    Listener listener;
    // Four ticks take the store past readiness with nobody listening, so a delivery made now would
    // be lost if it were not held back.
    for (int i = 0; i < 4; ++i) store.Tick();
    EXPECT_TRUE(listener.completed.empty()) << "held until a listener registers";
    store.RegisterPurchaseDelegate(listener);
    store.Tick();
    ASSERT_EQ(listener.completed.size(), redeliver ? 1u : 0u);
    if (redeliver) {
      EXPECT_EQ(listener.completed[0].TransactionID, id);
    }
  }
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the next store reads it.
  std::ofstream(ledger) << "{not json";
  // The capture has to exist before the store, because the ledger is read, and the complaint
  // logged, during construction.
  engine::log::Capture log;
  DesktopStoreConfig config = Config();
  config.RedeliverLastTransaction = true;
  DesktopStore store(kProducts, config, ledger);
  EXPECT_TRUE(log.Contains("cannot be read"));
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 4; ++i) store.Tick();
  EXPECT_TRUE(listener.completed.empty());
}

// The two steps: a delivered transaction stays in the ledger until the game finishes it, and a
// start that finds it there delivers it again (the game's grant may not have reached its save).
TEST(DesktopStore, AnUnfinishedTransactionIsDeliveredAgainAtTheNextStart) {
  Folder folder;
  const std::filesystem::path ledger = folder.path / "desktop_store.json";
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
    ASSERT_EQ(store.UnfinishedTransactions().size(), 1u);
  }
  // Both passes must receive the transaction. The first leaves it unfinished, which shows that
  // delivery alone does not clear it; the second finishes it, so the store built after the loop
  // finds nothing.
  for (const bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished this time" : "left unfinished again");
    DesktopStore store(kProducts, Config(), ledger);
    Listener listener;
    store.RegisterPurchaseDelegate(listener);
    for (int i = 0; i < 4; ++i) store.Tick();
    ASSERT_EQ(listener.completed.size(), 1u);
    EXPECT_EQ(listener.completed[0].TransactionID, id);
    if (finish) store.FinishTransaction(id);
  }
  DesktopStore store(kProducts, Config(), ledger);
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 4; ++i) store.Tick();
  EXPECT_TRUE(listener.completed.empty());
  EXPECT_TRUE(store.UnfinishedTransactions().empty());
}

// A payment the store cannot record is not taken: the purchase fails instead of completing
// with nothing kept to deliver it again.
TEST(DesktopStore, APurchaseWhoseLedgerCannotBeWrittenFails) {
  Folder folder;
  const std::filesystem::path ledger = folder.path / "desktop_store.json";
  engine::io::FailingFileSystem files;
  // Only the ledger's path is made to fail, with the error of a full disk.
  files.FailWrites(ledger, ENOSPC);
  DesktopStore store(kProducts, Config(), ledger, files);
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  for (int i = 0; i < 3; ++i) store.Tick();
  engine::log::Capture log;
  store.Purchase("com.v.coins");
  store.Tick();
  EXPECT_TRUE(listener.completed.empty());
  // The purchase was due to complete, so this failure comes from the write alone, and nothing may
  // stay in the unfinished list either.
  EXPECT_EQ(listener.failures, (std::vector<foundation::QuorinPurchaseFailureReason>{foundation::QuorinPurchaseFailureReason::Unknown}));
  EXPECT_TRUE(log.Contains("could not be recorded"));
  EXPECT_TRUE(store.UnfinishedTransactions().empty());
  // Once writes work again the same store must sell again. The listener's count of one then
  // belongs to the second purchase, as the first never completed.
  files.Heal(ledger);
  store.Purchase("com.v.coins");
  store.Tick();
  EXPECT_EQ(listener.completed.size(), 1u);
}

// A FIFO where the ledger belongs is refused at once instead of holding the start for ever.
TEST(DesktopStore, ALedgerThatIsNotAFileIsIgnored) {
  Folder folder;
  const std::filesystem::path ledger = folder.path / "desktop_store.json";
  // Opening a FIFO for reading normally blocks until a writer appears. The alarm set next ends the
  // process after 20 seconds if construction hangs, and is cancelled once the constructor returns.
  ASSERT_EQ(::mkfifo(ledger.c_str(), 0600), 0);
  ::alarm(20);
  engine::log::Capture log;
  DesktopStore store(kProducts, Config(), ledger);
  ::alarm(0);
  EXPECT_TRUE(log.Contains("not a regular file"));
  EXPECT_TRUE(store.UnfinishedTransactions().empty());
}

TEST(DesktopStore, ProductsWithoutAnIdOrWithANegativePriceAreLeftOut) {
  engine::log::Capture log;
  // Of the four entries only the first is kept, with its id put in lower case. The others lack an
  // id, have a price of -1, or give the id as a number, and each logs one error, which makes
  // three.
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
