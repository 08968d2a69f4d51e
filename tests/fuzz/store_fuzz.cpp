// The store's two files: the products asset and the ledger of transactions. The first byte
// picks one; the products are read or left out entry by entry, and a ledger is taken or ignored,
// its unfinished transactions delivered again once the store is ready.

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/store/desktop_store.h"

namespace {

struct Listener final : foundation::IPurchaseDelegateWithInfo {
  void OnPurchaseComplete(const foundation::ProductReceivedInfo& info) override { ids += info.TransactionID; }
  void OnPurchaseFailure(foundation::QuorinPurchaseFailureReason, const foundation::ProductReceivedInfo*) override {}
  void OnInitializeSuccess() override {}
  void OnInitializeFailure(foundation::QuorinInitializationFailureReason) override {}
  std::string ids;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  if (size == 0) return 0;
  const std::string_view text = test_support::AsText(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    const nlohmann::json asset = nlohmann::json::parse(text, nullptr, false);
    if (asset.is_discarded()) return 0;
    for (const platform::StoreProduct& product : platform::ReadStoreProducts(asset)) {
      if (product.Id.empty() || product.Price < 0.0) std::abort();  // refused entries stay out
    }
    return 0;
  }
  const auto ledger = test_support::WriteInput("desktop_store.json", text);
  platform::DesktopStoreConfig config;
  config.ReadyAfterFrames = 0;
  config.AnswerFrames = 1;
  config.RedeliverLastTransaction = true;
  platform::DesktopStore store({{"com.v.coins", "$1", 1.0, "USD"}}, config, ledger);
  Listener listener;
  store.RegisterPurchaseDelegate(listener);
  store.Tick();
  store.Tick();
  const std::vector<foundation::ProductReceivedInfo> unfinished = store.UnfinishedTransactions();
  for (const foundation::ProductReceivedInfo& info : unfinished) store.FinishTransaction(info.TransactionID);
  store.Purchase("com.v.coins");
  store.Tick();
  store.Tick();
  return 0;
}
