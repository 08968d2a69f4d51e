#pragma once
// The one-at-a-time purchase of a store product: a screen asks for a product with what to run
// once it was bought; the flow shows its popup, asks the store, grants the product's rewards
// and plays the popup's success or failure.
//
//   purchases.PurchaseProduct(*products.GetProductConfigById(id), [this] { AnimatePurchase(); });

#include <functional>

#include "game/screens/i_nav_bar_screen.h"

namespace collection {

class ProductConfig;

class IPurchaseManager : public game::IPurchasesAvailability {
 public:
  // A second purchase while one runs is refused (logged) and its callback never runs.
  virtual void PurchaseProduct(const ProductConfig& product,
                               std::function<void()> onProductPurchasedSuccessfully) = 0;
  virtual bool IsPurchaseInProgress() const = 0;
};

}  // namespace collection
