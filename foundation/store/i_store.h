#pragma once
// The purchase side of the publisher SDK: the store as the game sees it. A purchase is asked
// for by product id and answered later, on the main thread, through the one registered
// listener; a listener registered before the store is ready gets its answers once it is.
//
//   store.RegisterPurchaseDelegate(purchaseManager);
//   store.GetLocalizedProductPrice("com.example.coins");   // "" until the store is ready
//   store.Purchase("com.example.coins");                    // -> OnPurchaseComplete(info)
//   store.FinishTransaction(info.TransactionID);            // once the grant is saved
//
// Delivery has two steps: the store delivers a completed transaction, and the game finishes it
// once what it granted is saved. A transaction that was never finished is delivered again (at
// the latest at the next start), so a grant lost to a kill or a failing disk is made again.

#include <string>
#include <string_view>

namespace foundation {

struct ProductPriceInfo {
  double price = 0.0;
  std::string isoCurrencyCode;
};

// One store transaction. Its id is the store's and names the transaction for good: a store may
// deliver one transaction again (after a restart, when the game did not confirm it), and the
// game must grant each id once.
struct ProductReceivedInfo {
  std::string ProductId;
  std::string TransactionID;
  ProductPriceInfo LocalizedPriceInfo;
};

enum class QuorinPurchaseFailureReason : int {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  IAPValidationFailed = 7,
  IAPValidationAbortedEmptyReceipt = 8,
  Unknown = 9,
};

enum class QuorinInitializationFailureReason : int {
  PurchasingUnavailable = 0,
  NoProductsAvailable = 1,
  AppNotKnown = 2,
  IAPModuleNotInstalled = 3,
  IAPModuleDisabled = 4,
};

// The enumerator's name ("UserCancelled"); "Unknown" outside the list.
constexpr std::string_view PurchaseFailureReasonName(QuorinPurchaseFailureReason reason) {
  constexpr std::string_view kNames[] = {"PurchasingUnavailable",
                                         "ExistingPurchasePending",
                                         "ProductUnavailable",
                                         "SignatureInvalid",
                                         "UserCancelled",
                                         "PaymentDeclined",
                                         "DuplicateTransaction",
                                         "IAPValidationFailed",
                                         "IAPValidationAbortedEmptyReceipt",
                                         "Unknown"};
  const int index = static_cast<int>(reason);
  return index >= 0 && index < 10 ? kNames[index] : std::string_view("Unknown");
}

constexpr std::string_view InitializationFailureReasonName(QuorinInitializationFailureReason reason) {
  constexpr std::string_view kNames[] = {"PurchasingUnavailable", "NoProductsAvailable",
                                         "AppNotKnown", "IAPModuleNotInstalled",
                                         "IAPModuleDisabled"};
  const int index = static_cast<int>(reason);
  return index >= 0 && index < 5 ? kNames[index] : std::string_view("Unknown");
}

class IPurchaseDelegateWithInfo {
 public:
  virtual ~IPurchaseDelegateWithInfo() = default;
  virtual void OnPurchaseComplete(const ProductReceivedInfo& info) = 0;
  // `info` is null when the store knows nothing of the transaction.
  virtual void OnPurchaseFailure(QuorinPurchaseFailureReason reason,
                                 const ProductReceivedInfo* info) = 0;
  virtual void OnInitializeSuccess() = 0;
  virtual void OnInitializeFailure(QuorinInitializationFailureReason reason) = 0;
};

class IStore {
 public:
  virtual ~IStore() = default;
  // The SDK's in-app purchase switch.
  virtual bool IsIAPEnabled() const = 0;
  // One listener at a time; a new one replaces the old. Unregister before the listener dies.
  virtual void RegisterPurchaseDelegate(IPurchaseDelegateWithInfo& listener) = 0;
  virtual void UnregisterPurchaseDelegate(IPurchaseDelegateWithInfo& listener) = 0;
  // The answer comes through the listener, never within this call.
  virtual void Purchase(const std::string& productId) = 0;
  // The game has saved what the transaction granted (or had granted it before): the store
  // stops delivering it. Unknown or finished ids are ignored.
  virtual void FinishTransaction(const std::string& transactionId) = 0;
  // Empty while the store is not ready or does not know the product.
  virtual std::string GetLocalizedProductPrice(const std::string& productId) const = 0;
};

}  // namespace foundation
