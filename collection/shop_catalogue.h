#pragma once
// The shop's catalogue: the products that may be bought now and the entries that show them,
// built once from the catalogue asset and changed by features' modifiers. A product is offered
// while it can be bought: all its rewards consumable, or none of its unique rewards owned, or
// (without unique ones) some non-consumable reward not owned yet. Entries are ordered by the
// rank of their section in the asset's section order; a section not listed comes first.
//
// Asset form (entries embed their product; rewards are reward configs in their stored form):
//   {"m_ShopSectionOrder":[0,1,3],
//    "m_ShopProducts":[{"m_ProductConfig":{"m_Id":"com.example.coins",
//                         "m_Rewards":[{"m_RewardConfig":{"$type":"Rewards.CoinsRewardConfig, Rewards",
//                                                         "m_Amount":1000},
//                                       "m_ProductRewardProductRewardType":0}]},
//                       "m_ShopSection":1,"m_HeaderType":1,"m_Label":0,
//                       "m_ShopProductPrefab":"ShopProductView","m_ShopProductPopupPrefab":"",
//                       "m_VisualRewards":[{"m_ItemIcon":"coins","m_ItemNameKey":"Shop_Coins",
//                                           "m_DescriptionKey":"","m_View":"ShopItemViewWithAmount"}]}]}
//
// A product that cannot be read (no id, a reward that does not read, a coin or ticket reward of
// no amount, which would make its unit price undefined) is logged and left out with its entry.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "collection/i_products_manager.h"
#include "engine/di/container.h"

namespace game {
class IRewardsManager;
}  // namespace game

namespace collection {

using RewardConfigReader =
    std::function<std::shared_ptr<game::IRewardConfig>(const nlohmann::json&)>;

struct ShopProductsConfiguration {
  std::vector<EShopSection> m_ShopSectionOrder;
  std::vector<std::shared_ptr<ShopProductConfig>> m_ShopProducts;

  const std::vector<std::shared_ptr<ShopProductConfig>>& ShopProducts() const {
    return m_ShopProducts;
  }
  // The section's index in the order; -1 when not listed.
  int SectionRank(EShopSection section) const;
};

std::shared_ptr<ProductConfig> ReadProductConfig(const nlohmann::json& json,
                                                 const RewardConfigReader& readReward);
std::shared_ptr<ShopProductConfig> ReadShopProductConfig(const nlohmann::json& json,
                                                         const RewardConfigReader& readReward);
ShopProductsConfiguration ReadShopProductsConfiguration(const nlohmann::json& json,
                                                        const RewardConfigReader& readReward);
// {"m_ProductsToAdd":[product...],"m_ProductsToRemove":[...],"m_ShopProductsToAdd":[entry...],
//  "m_ShopProductsToRemove":[...]}
ShopProductModifier ReadShopProductModifier(const nlohmann::json& json,
                                            const RewardConfigReader& readReward);

class ShopProduct final : public IShopProduct {
 public:
  explicit ShopProduct(std::shared_ptr<const ShopProductConfig> config);

  std::string Id() const override { return m_Config->m_ProductConfig->Id(); }
  const ShopProductConfig& GetShopProductConfig() const override { return *m_Config; }
  ProductLabel Label() const override { return m_Config->m_Label; }
  const std::string& ShopProductPrefab() const override { return m_Config->m_ShopProductPrefab; }
  const std::string& ShopProductPopupPrefab() const override {
    return m_Config->m_ShopProductPopupPrefab;
  }
  const std::vector<ShopItem>& Items() const override { return m_Items; }
  const std::string& LocalizedPrice() const override {
    return m_Config->m_ProductConfig->LocalizedPrice();
  }
  EShopSection ShopSection() const override { return m_Config->m_ShopSection; }
  EHeaderType HeaderType() const override { return m_Config->m_HeaderType; }
  const ProductConfig& Product() const override { return *m_Config->m_ProductConfig; }

 private:
  std::shared_ptr<const ShopProductConfig> m_Config;
  std::vector<ShopItem> m_Items;
};

class ProductsManager final : public IProductsManager, public engine::di::IInitializable {
 public:
  // `prices` gives the products their store prices (none: no prices).
  ProductsManager(ShopProductsConfiguration settings, const game::IRewardsManager* rewardsManager,
                  const foundation::IStore* prices);

  // Admits the asset's entries behind any a modifier added before, then orders them.
  void Initialize() override;

  const std::vector<std::shared_ptr<IShopProduct>>& ShopProducts() const override {
    return m_ShopProducts;
  }
  const ProductConfig* GetProductConfigById(const std::string& productId) const override;
  std::shared_ptr<IShopProduct> GetShopProduct(const ProductConfig& config) const override;
  std::shared_ptr<IShopProduct> GetSpecialOffer() const override;
  void ApplyProductsModifier(const ShopProductModifier& modifier) override;
  void UpdateProductsVisibility() override;

  bool CanBePurchased(const ProductConfig& product) const;
  const std::vector<std::shared_ptr<ProductConfig>>& Products() const { return m_Products; }

 private:
  bool AddProductConfig(const std::shared_ptr<ProductConfig>& product);
  void AddShopProductConfig(const std::shared_ptr<ShopProductConfig>& entry);
  void RemoveShopProductConfig(const std::string& id);
  void ReorderProducts();

  std::vector<std::shared_ptr<ProductConfig>> m_Products;
  std::vector<std::shared_ptr<IShopProduct>> m_ShopProducts;
  ShopProductsConfiguration m_Settings;
  const game::IRewardsManager* m_RewardsManager;
  const foundation::IStore* m_Prices;
};

}  // namespace collection
