/*
 * Takes a shop purchase from the request to a granted, saved and finished transaction.
 * PurchaseProduct remembers the request, opens the popup and asks the store, which answers through
 * OnPurchaseComplete or OnPurchaseFailure. A completion reaches Grant at once, or from Tick if it
 * had to wait for the list of granted ids. Grant records the id, gives and tracks the rewards,
 * arranges the finish after the save and then ends the purchase in progress. A completion that
 * arrives with no purchase in progress is granted the same way, without a popup.
 */
#include "collection/purchase_manager.h"

#include <algorithm>

#include "collection/i_products_manager.h"
#include "collection/purchase_flow_popup.h"
#include "collection/skipets_manager.h"
#include "engine/log/log.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_manager.h"

namespace collection {

bool PurchaseTransactionsData::Contains(const std::string& id) const {
  return std::find(TransactionIds.begin(), TransactionIds.end(), id) != TransactionIds.end();
}

void PurchaseTransactionsData::Add(const std::string& id) {
  if (!Contains(id)) TransactionIds.push_back(id);
  Save();
}

// Keeps its own order and appends what is new: a, b merged with b, c gives a, b, c. A record of
// another type changes nothing, and saving is left to the caller.
void PurchaseTransactionsData::MergeWith(foundation::BaseData& other) {
  auto* copy = dynamic_cast<PurchaseTransactionsData*>(&other);
  if (!copy) return;
  for (const std::string& id : copy->TransactionIds) {
    if (!Contains(id)) TransactionIds.push_back(id);
  }
}

nlohmann::ordered_json PurchaseTransactionsData::ToJson() const {
  // The nested braces give a JSON object because the inner pair starts with a string.
  return {{"TransactionIds", TransactionIds}};
}

void PurchaseTransactionsData::PopulateFromJson(const nlohmann::ordered_json& json) {
  auto it = json.find("TransactionIds");
  if (it == json.end()) return;
  // Filled aside and moved in at the end, so an entry that is not a string throws and leaves the
  // old list whole. A missing key also keeps the old list, while a null value empties it.
  std::vector<std::string> ids;
  if (!it->is_null()) {
    for (const auto& id : *it) ids.push_back(id.get<std::string>());
  }
  TransactionIds = std::move(ids);
}

// Reports Skipets and Coins rewards only; other kinds return early. The unit cost is price over
// amount: 5.00 for 500 coins gives 0.01 each.
void PurchaseTracker::TrackReward(const game::IRewardConfig* rewardConfig,
                                  const std::string& isoCurrencyCode, double localizedPrice,
                                  const std::string& transactionId) {
  if (!rewardConfig) return;
  const char* item = nullptr;
  int balance = 0;
  if (rewardConfig->RewardType() == game::ERewardConfigType::Skipets) {
    item = "skipets";
    balance = m_SkipetsManager ? m_SkipetsManager->NbSkipetsOwned() : 0;
  } else if (rewardConfig->RewardType() == game::ERewardConfigType::Coins) {
    item = "coins";
    balance = m_CurrencyManager ? m_CurrencyManager->Coins() : 0;
  } else {
    return;
  }
  const int amount = rewardConfig->Amount();
  if (amount == 0) {
    // The catalogue refuses such products; one built in code is still not divided by.
    engine::log::Error("Purchase tracking: a {} reward of 0 has no unit cost; not tracked", item);
    return;
  }
  const double unitCost = localizedPrice / static_cast<double>(amount);
  engine::log::Info("Purchase: {} {} bought, {} owned now (unit cost {} {}, transaction {})", amount,
                    item, balance, unitCost, isoCurrencyCode, transactionId);
  if (!m_Economy) return;
  if (rewardConfig->RewardType() == game::ERewardConfigType::Skipets) {
    m_Economy->TrackSkipetsPurchasedReward(amount, balance, unitCost, isoCurrencyCode, transactionId);
  } else {
    m_Economy->TrackCoinsPurchasedReward(amount, balance, unitCost, isoCurrencyCode, transactionId);
  }
}

PurchaseManager::PurchaseManager(game::IRewardsManager& rewardsManager,
                                 IProductsManager& productsManager, foundation::UIFrame* uiFrame,
                                 PurchaseTracker purchaseTracker, foundation::IStore& store,
                                 PurchaseTransactionsData& transactions,
                                 foundation::DataManager* dataManager)
    : m_RewardsManager(rewardsManager),
      m_ProductsManager(productsManager),
      m_UIFrame(uiFrame),
      m_PurchaseTracker(purchaseTracker),
      m_Store(store),
      m_Transactions(transactions),
      m_DataManager(dataManager) {
  // Last step of construction, since the store may call this object from the moment it is
  // registered.
  m_Store.RegisterPurchaseDelegate(*this);
  m_Registered = true;
}

PurchaseManager::~PurchaseManager() {
  *m_Alive = false;
  Dispose();
}

void PurchaseManager::Dispose() {
  if (!m_Registered) return;
  m_Registered = false;
  m_Store.UnregisterPurchaseDelegate(*this);
}

void PurchaseManager::PurchaseProduct(const ProductConfig& product,
                                      std::function<void()> onProductPurchasedSuccessfully) {
  // A request made during another purchase is dropped, and its callback is never called.
  if (m_InProgress) {
    engine::log::Error("Trying process multiple purchases at the same time");
    return;
  }
  m_InProgress = true;
  m_ShopProductBeingProcessed = product.Id();
  m_OnProductPurchasedSuccessfully = std::move(onProductPurchasedSuccessfully);
  engine::log::Debug("[IAP][{}] Purchasing product: {}", Tag, m_ShopProductBeingProcessed);
  m_PurchaseFlowPopup = engine::Handle<PurchaseFlowPopup>();
  if (foundation::UIFrame* frame = m_UIFrame.Get()) {
    if (PurchaseFlowPopup* popup = frame->Open<PurchaseFlowPopup>()) {
      m_PurchaseFlowPopup = engine::Handle<PurchaseFlowPopup>(popup);
      // The callback holds a handle to the frame and not this manager, so the popup can still be
      // closed after the manager is gone.
      engine::Handle<foundation::UIFrame> frameHandle = m_UIFrame;
      popup->StartFlow([frameHandle] {
        if (foundation::UIFrame* f = frameHandle.Get()) f->TryClose<PurchaseFlowPopup>();
      });
    }
  }
  // Called after all the state above is set, since the store may answer before Purchase returns.
  // It runs even when no popup could be opened.
  m_Store.Purchase(m_ShopProductBeingProcessed);
}

// The success callback is dropped uncalled. The purchase counts as over at once, while the popup
// still shows its failure panel and closes later through the callback given to StartFlow.
void PurchaseManager::FailInProgress(foundation::QuorinPurchaseFailureReason reason) {
  if (!m_InProgress) return;
  m_InProgress = false;
  m_ShopProductBeingProcessed.clear();
  m_OnProductPurchasedSuccessfully = nullptr;
  if (PurchaseFlowPopup* popup = m_PurchaseFlowPopup.Get()) popup->OnPurchaseFailed(reason);
  m_PurchaseFlowPopup = engine::Handle<PurchaseFlowPopup>();
}

bool PurchaseManager::AreTransactionsKnown() const {
  return !m_DataManager || m_DataManager->IsStoredCopyKnown(m_Transactions);
}

void PurchaseManager::FinishWhenSaved(const std::string& transactionId) {
  if (transactionId.empty()) return;
  if (!m_DataManager) {
    m_Store.FinishTransaction(transactionId);
    return;
  }
  // The save may come after this manager is destroyed. m_Alive goes with it, lock() then gives
  // null, and m_Store is not reached through a dangling this.
  std::weak_ptr<bool> alive = m_Alive;
  m_DataManager->WhenSaved([this, alive, transactionId] {
    if (alive.lock()) m_Store.FinishTransaction(transactionId);
  });
}

void PurchaseManager::OnPurchaseComplete(const foundation::ProductReceivedInfo& info) {
  if (!AreTransactionsKnown()) {
    // Granting now could grant an id the unread list holds: the store keeps the transaction
    // unfinished meanwhile.
    const bool known = std::any_of(m_Waiting.begin(), m_Waiting.end(), [&](const auto& w) {
      // Completions without an id can't be told apart, so each is queued; one id delivered twice
      // while waiting is queued once.
      return !info.TransactionID.empty() && w.TransactionID == info.TransactionID;
    });
    if (!known) {
      engine::log::Warning("Purchase: transaction {} of '{}' waits until the granted transactions "
                           "are read",
                           info.TransactionID, LowerCaseId(info.ProductId));
      m_Waiting.push_back(info);
    }
    return;
  }
  Grant(info);
}

void PurchaseManager::Tick() {
  if (m_Waiting.empty() || !AreTransactionsKnown()) return;
  std::vector<foundation::ProductReceivedInfo> waiting;
  // Swapped out first, so anything queued while Grant runs goes to the emptied list for a later
  // Tick and doesn't disturb the loop.
  waiting.swap(m_Waiting);
  for (const foundation::ProductReceivedInfo& info : waiting) Grant(info);
}

void PurchaseManager::Grant(const foundation::ProductReceivedInfo& info) {
  const std::string productId = LowerCaseId(info.ProductId);
  engine::log::Debug("[IAP][{}] Product purchased: {}", Tag, productId);
  if (!info.TransactionID.empty() && m_Transactions.Contains(info.TransactionID)) {
    engine::log::Info("Purchase: transaction {} of '{}' was granted before; nothing granted again",
                      info.TransactionID, productId);
    // The id was recorded but the store has delivered it again, so finishing is asked for once
    // more.
    FinishWhenSaved(info.TransactionID);
    return;
  }
  const ProductConfig* product = m_ProductsManager.GetProductConfigById(productId);
  if (!product) {
    engine::log::Error("Purchase: '{}' (transaction {}) is not a product of the catalogue; nothing "
                       "granted",
                       productId, info.TransactionID);
    // The id is neither recorded nor finished here, so a later delivery can still be granted if
    // the catalogue then holds the product.
    FailInProgress(foundation::QuorinPurchaseFailureReason::ProductUnavailable);
    return;
  }
  // Recorded with the grant, so both reach the save in the same commit.
  if (!info.TransactionID.empty()) m_Transactions.Add(info.TransactionID);
  // The catalogue may drop the product below; its rewards are taken first.
  const std::vector<ProductRewardConfig> rewards = product->Rewards();
  for (const ProductRewardConfig& reward : rewards) {
    if (!reward.RewardConfig()) continue;
    m_RewardsManager.GiveReward(*reward.RewardConfig(), game::EGameLocation::Shop, 1);
    m_PurchaseTracker.TrackReward(reward.RewardConfig().get(),
                                  info.LocalizedPriceInfo.isoCurrencyCode,
                                  info.LocalizedPriceInfo.price, info.TransactionID);
  }
  FinishWhenSaved(info.TransactionID);
  OnProductGranted.Invoke(productId);
  if (m_InProgress) {
    m_InProgress = false;
    m_ShopProductBeingProcessed.clear();
    // Taken out of the member before use. With a popup it runs after the closing animation,
    // otherwise right here.
    std::function<void()> onSuccess = std::move(m_OnProductPurchasedSuccessfully);
    m_OnProductPurchasedSuccessfully = nullptr;
    if (PurchaseFlowPopup* popup = m_PurchaseFlowPopup.Get()) {
      popup->OnPurchaseSucceed(std::move(onSuccess));
    } else if (onSuccess) {
      onSuccess();
    }
    m_PurchaseFlowPopup = engine::Handle<PurchaseFlowPopup>();
  }
  m_ProductsManager.UpdateProductsVisibility();
}

// A null info is allowed: the log then shows empty ids, and the purchase is ended all the same.
void PurchaseManager::OnPurchaseFailure(foundation::QuorinPurchaseFailureReason reason,
                                        const foundation::ProductReceivedInfo* info) {
  engine::log::Warning(
      "[IAP][{}] Error while purchasing product. Bundle id provided: {} (reason: {}) "
      "TransactionId: {}",
      Tag, info ? info->ProductId : std::string(), foundation::PurchaseFailureReasonName(reason),
      info ? info->TransactionID : std::string());
  FailInProgress(reason);
}

// Logs only: ArePurchasesAvailable asks the store each time, so no flag is kept here.
void PurchaseManager::OnInitializeFailure(foundation::QuorinInitializationFailureReason reason) {
  engine::log::Debug("[IAP][{}] Error while initializing store ({}). Shutting down the store", Tag,
                     foundation::InitializationFailureReasonName(reason));
}

}  // namespace collection
