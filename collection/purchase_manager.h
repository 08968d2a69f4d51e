#pragma once
// The purchase flow over the store (foundation/store/i_store.h). One purchase at a time: the
// product in progress is remembered from PurchaseProduct to the store's first answer.
//
// A completion is granted at most once per transaction id: granted ids are kept in the saved
// record PurchaseTransactionsData, so a store that delivers a transaction again (after a
// restart, say) grants nothing the second time. The id and the grant are saved in one commit;
// only then is the transaction finished with the store, which delivers an unfinished one again.
// While the saved list of ids is not known (not loaded yet, or its stored copy could not be read
// or parsed) a completion waits, unfinished, and is handled once the list is known. Completions are matched by lower-cased id; a
// completion of a product the catalogue does not hold grants nothing, and when a purchase is in
// progress it ends it with the failure popup, so nothing is left waiting.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_purchase_manager.h"
#include "engine/di/container.h"
#include "engine/scene/object.h"
#include "foundation/save/base_data.h"
#include "foundation/store/i_store.h"

namespace foundation {
class DataManager;
class IEconomyTracking;
class UIFrame;
}  // namespace foundation
namespace game {
class ICurrencyManager;
class IRewardConfig;
class IRewardsManager;
}  // namespace game

namespace collection {

class IProductsManager;
class PurchaseFlowPopup;
class SkipetsManager;

// Stored under "PurchaseTransactionsData" as {"TransactionIds":["id1","id2"]}.
class PurchaseTransactionsData final : public foundation::Record<PurchaseTransactionsData> {
 public:
  static constexpr const char* kTypeName = "PurchaseTransactionsData";
  static constexpr const char* kFullTypeName = "Shop.PurchaseTransactionsData";

  std::vector<std::string> TransactionIds;

  bool Contains(const std::string& id) const;
  // Adds and saves.
  void Add(const std::string& id);
  // The union of both copies.
  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override { TransactionIds.clear(); }
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;
};

// Economy events of purchased coins and tickets, with the unit price of the pack.
class PurchaseTracker {
 public:
  PurchaseTracker(SkipetsManager* skipets, game::ICurrencyManager* currency,
                  foundation::IEconomyTracking* economy)
      : m_SkipetsManager(skipets), m_CurrencyManager(currency), m_Economy(economy) {}

  // After the grant: the balances reported are the new ones.
  void TrackReward(const game::IRewardConfig* rewardConfig, const std::string& isoCurrencyCode,
                   double localizedPrice, const std::string& transactionId);

 private:
  SkipetsManager* m_SkipetsManager;
  game::ICurrencyManager* m_CurrencyManager;
  foundation::IEconomyTracking* m_Economy;
};

class PurchaseManager final : public IPurchaseManager,
                              public foundation::IPurchaseDelegateWithInfo,
                              public engine::di::ITickable,
                              public engine::di::IDisposable {
 public:
  static constexpr const char* Tag = "PurchaseButton";

  PurchaseManager(game::IRewardsManager& rewardsManager, IProductsManager& productsManager,
                  foundation::UIFrame* uiFrame, PurchaseTracker purchaseTracker,
                  foundation::IStore& store, PurchaseTransactionsData& transactions,
                  foundation::DataManager* dataManager = nullptr);
  ~PurchaseManager() override;
  PurchaseManager(const PurchaseManager&) = delete;
  PurchaseManager& operator=(const PurchaseManager&) = delete;

  bool ArePurchasesAvailable() const override { return m_Store.IsIAPEnabled(); }
  void PurchaseProduct(const ProductConfig& product,
                       std::function<void()> onProductPurchasedSuccessfully) override;
  bool IsPurchaseInProgress() const override { return m_InProgress; }

  void OnPurchaseComplete(const foundation::ProductReceivedInfo& info) override;
  void OnPurchaseFailure(foundation::QuorinPurchaseFailureReason reason,
                         const foundation::ProductReceivedInfo* info) override;
  void OnInitializeSuccess() override {}
  void OnInitializeFailure(foundation::QuorinInitializationFailureReason reason) override;

  // Handles the completions that waited for the list of granted transactions.
  void Tick() override;
  // Stops listening to the store.
  void Dispose() override;

  std::size_t WaitingCompletions() const { return m_Waiting.size(); }

  // Raised after the rewards of a completion were granted, with the product id.
  engine::Event<void(const std::string&)> OnProductGranted;

 private:
  // Ends the purchase in progress with the failure popup (nothing when none runs).
  void FailInProgress(foundation::QuorinPurchaseFailureReason reason);
  // The saved list of granted ids is loaded and whole (always, without a data manager).
  bool AreTransactionsKnown() const;
  void Grant(const foundation::ProductReceivedInfo& info);
  // Finishes the transaction with the store once what is due now is saved.
  void FinishWhenSaved(const std::string& transactionId);

  game::IRewardsManager& m_RewardsManager;
  IProductsManager& m_ProductsManager;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  PurchaseTracker m_PurchaseTracker;
  foundation::IStore& m_Store;
  PurchaseTransactionsData& m_Transactions;
  foundation::DataManager* m_DataManager;
  std::vector<foundation::ProductReceivedInfo> m_Waiting;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
  engine::Handle<PurchaseFlowPopup> m_PurchaseFlowPopup;
  std::string m_ShopProductBeingProcessed;
  std::function<void()> m_OnProductPurchasedSuccessfully;
  bool m_InProgress = false;
  bool m_Registered = false;
};

}  // namespace collection
