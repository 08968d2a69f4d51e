#pragma once
// The shop's catalogue as screens and features see it: the store products that may be bought
// and the shop entries built on them, in section order. Store ids are compared lower-cased.
//
//   for (const auto& entry : products.ShopProducts()) { ... entry->LocalizedPrice() ... }
//   if (const ProductConfig* p = products.GetProductConfigById("com.example.coins")) { ... }

#include <memory>
#include <string>
#include <vector>

#include "collection/i_shop_product.h"

namespace collection {

class IProductsManager {
 public:
  virtual ~IProductsManager() = default;
  // The entries on offer, in section order.
  virtual const std::vector<std::shared_ptr<IShopProduct>>& ShopProducts() const = 0;
  // The first purchasable product with that id (pass it lower-cased), or null.
  virtual const ProductConfig* GetProductConfigById(const std::string& productId) const = 0;
  // The first entry with the product's id, or null.
  virtual std::shared_ptr<IShopProduct> GetShopProduct(const ProductConfig& config) const = 0;
  // The first entry of the special-offer section, or null.
  virtual std::shared_ptr<IShopProduct> GetSpecialOffer() const = 0;
  virtual void ApplyProductsModifier(const ShopProductModifier& modifier) = 0;
  // Drops every entry whose product can no longer be bought.
  virtual void UpdateProductsVisibility() = 0;
};

}  // namespace collection
