#pragma once
// The store on a desktop: no payment is taken and no receipt exists. It sells the products of
// its products asset (id, price text, price, currency), is not ready for its first frames (no
// prices, purchases refused as unavailable), answers every purchase on a later frame with the
// outcome its settings script, and gives every completed purchase a transaction id of its own.
//
// Like a real store it keeps a small ledger file in the data folder: the transactions it
// delivered that the game has not finished yet, delivered again once it is ready at the next
// start, and the last transaction it completed. A purchase whose ledger entry cannot be written
// fails (nothing is charged), as a store that cannot record a payment does not take it. A
// setting makes the store deliver the last finished transaction again once it is ready, so the
// game's once-only granting can be seen.
//
// Settings (the remote item "DesktopStore"):
//   {"IAPEnabled":true, "ProductsAsset":"StoreProducts", "ReadyAfterFrames":5, "AnswerFrames":2,
//    "Outcomes":["complete","cancelled","failed:PaymentDeclined"], "RedeliverLastTransaction":false}
// Outcomes are used one per purchase in order, the last one repeating; none means "complete".

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/io/i_file_system.h"
#include "foundation/store/i_store.h"

namespace platform {

struct DesktopStoreConfig {
  static constexpr const char* kItemName = "DesktopStore";
  bool IAPEnabled = true;
  std::string ProductsAsset = "StoreProducts";
  int ReadyAfterFrames = 5;
  int AnswerFrames = 2;
  std::vector<std::string> Outcomes;
  bool RedeliverLastTransaction = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DesktopStoreConfig, IAPEnabled, ProductsAsset,
                                              ReadyAfterFrames, AnswerFrames, Outcomes,
                                              RedeliverLastTransaction)
};

struct StoreProduct {
  std::string Id;  // lower case
  std::string PriceText;
  double Price = 0.0;
  std::string Currency;
};

// The products asset: {"Products":[{"Id":..,"PriceText":..,"Price":..,"Currency":..}]}. Ids are
// lower-cased; an entry without an id, with a negative price or fields of the wrong type is
// logged and left out.
std::vector<StoreProduct> ReadStoreProducts(const nlohmann::json& asset);

class DesktopStore final : public foundation::IStore, public engine::di::ITickable {
 public:
  enum class Outcome { Complete, Cancelled, Failed };
  struct ScriptedOutcome {
    Outcome outcome = Outcome::Complete;
    foundation::QuorinPurchaseFailureReason reason = foundation::QuorinPurchaseFailureReason::Unknown;
  };

  // `ledgerFile` empty: nothing is remembered between runs. The ledger is read and written
  // through `files` (the disk unless a test says otherwise).
  DesktopStore(std::vector<StoreProduct> products, DesktopStoreConfig config,
               std::filesystem::path ledgerFile,
               engine::io::IFileSystem& files = engine::io::DiskFileSystem::Instance());

  // "complete", "cancelled" or "failed:<reason name>"; nullopt for anything else.
  static std::optional<ScriptedOutcome> ParseOutcome(const std::string& text);

  bool IsIAPEnabled() const override { return m_Config.IAPEnabled; }
  void RegisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& listener) override;
  void UnregisterPurchaseDelegate(foundation::IPurchaseDelegateWithInfo& listener) override;
  void Purchase(const std::string& productId) override;
  std::string GetLocalizedProductPrice(const std::string& productId) const override;
  void FinishTransaction(const std::string& transactionId) override;

  // One frame: readiness, then the answers that are due (only while a listener is registered).
  void Tick() override;

  bool IsReady() const { return m_Ready; }
  const std::vector<StoreProduct>& Products() const { return m_Products; }
  int PurchaseRequests() const { return m_PurchaseRequests; }
  // Delivered and not finished by the game yet.
  const std::vector<foundation::ProductReceivedInfo>& UnfinishedTransactions() const { return m_Unfinished; }

 private:
  struct Answer {
    int dueFrame = 0;
    std::function<void(foundation::IPurchaseDelegateWithInfo&)> deliver;
  };
  const StoreProduct* Find(const std::string& lowerId) const;
  void Queue(int delayFrames, std::function<void(foundation::IPurchaseDelegateWithInfo&)> deliver);
  ScriptedOutcome NextOutcome();
  std::string NewTransactionId();
  void ReadLedger();
  bool WriteLedger() const;

  std::vector<StoreProduct> m_Products;
  DesktopStoreConfig m_Config;
  std::vector<ScriptedOutcome> m_Outcomes;
  std::filesystem::path m_LedgerFile;
  foundation::IPurchaseDelegateWithInfo* m_Listener = nullptr;
  std::deque<Answer> m_Answers;
  engine::io::IFileSystem& m_Files;
  std::optional<foundation::ProductReceivedInfo> m_LastTransaction;
  std::vector<foundation::ProductReceivedInfo> m_Unfinished;
  std::int64_t m_NextTransaction = 1;
  std::int64_t m_RunTag = 0;
  std::size_t m_OutcomeIndex = 0;
  int m_Frame = 0;
  int m_PurchaseRequests = 0;
  bool m_Ready = false;
  bool m_InitializeReported = false;
  bool m_PurchasePending = false;
};

}  // namespace platform
