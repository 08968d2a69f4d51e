#pragma once
// The records of the shop's catalogue: store products with what one purchase grants, the shop
// entries that show them, and the modifiers through which features change the catalogue. All
// are designer data read from assets (collection/shop_catalogue.h reads them).

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/i_localization.h"
#include "foundation/store/i_store.h"
#include "game/rewards/i_reward_config.h"

namespace collection {

// How a reward counts for whether its product can still be bought.
enum class EProductRewardType : int { Consumable = 0, NonConsumable = 1, Unique = 2 };
// 2 is reserved.
enum class EShopSection : int { SpecialOffer = 0, Coins = 1, Skipets = 3, None = 4 };
// Which balance a section's header shows.
enum class EHeaderType : int { None = 0, Coins = 1, Skipets = 2 };
enum class ProductLabel : int { None = 0, BestValue = 1 };

inline std::string LowerCaseId(std::string id) {
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return id;
}

struct ProductRewardConfig {
  std::shared_ptr<game::IRewardConfig> m_RewardConfig;
  EProductRewardType m_ProductRewardProductRewardType = EProductRewardType::Consumable;

  const std::shared_ptr<game::IRewardConfig>& RewardConfig() const { return m_RewardConfig; }
  EProductRewardType ProductRewardType() const { return m_ProductRewardProductRewardType; }
};

// One store product.
class ProductConfig {
 public:
  // As the designer typed it; every reader uses Id(), which is lower case.
  std::string m_Id;
  std::vector<ProductRewardConfig> m_Rewards;
  // Where prices come from (the catalogue sets it); none: no price.
  const foundation::IStore* m_PriceSource = nullptr;

  std::string Id() const { return LowerCaseId(m_Id); }
  std::string GetPlatformId() const { return Id(); }
  const std::vector<ProductRewardConfig>& Rewards() const { return m_Rewards; }
  // The store's price text, cached once the store gave one; empty until then (asked again).
  const std::string& LocalizedPrice() const {
    if (m_LocalizedPrice.empty() && m_PriceSource) {
      m_LocalizedPrice = m_PriceSource->GetLocalizedProductPrice(Id());
    }
    return m_LocalizedPrice;
  }

 private:
  mutable std::string m_LocalizedPrice;
};

// How one reward of an entry is shown.
struct ShopRewardView {
  std::string m_ItemIcon;
  std::string m_ItemNameKey;
  std::string m_DescriptionKey;
  // The item view's kind: "ShopItemView" or "ShopItemViewWithAmount".
  std::string m_View = "ShopItemView";

  const std::string& ItemIcon() const { return m_ItemIcon; }
  const std::string& ItemNameKey() const { return m_ItemNameKey; }
  const std::string& DescriptionKey() const { return m_DescriptionKey; }
  const std::string& View() const { return m_View; }
};

// One shop entry.
struct ShopProductConfig {
  std::shared_ptr<ProductConfig> m_ProductConfig;
  EShopSection m_ShopSection = EShopSection::None;
  EHeaderType m_HeaderType = EHeaderType::None;
  ProductLabel m_Label = ProductLabel::None;
  // The entry view's kind ("ShopProductView", "TripleCannonShopProductView") and its
  // confirmation popup's ("" none, "ShopProductPopup", "SkipetsPopup").
  std::string m_ShopProductPrefab = "ShopProductView";
  std::string m_ShopProductPopupPrefab;
  std::vector<ShopRewardView> m_VisualRewards;
};

// A reward as an entry shows it.
class ShopItem {
 public:
  ShopItem(ShopRewardView view, std::shared_ptr<game::IRewardConfig> reward)
      : m_ShopRewardView(std::move(view)), m_Reward(std::move(reward)) {}
  const ShopRewardView& GetShopRewardView() const { return m_ShopRewardView; }
  const std::shared_ptr<game::IRewardConfig>& Reward() const { return m_Reward; }

  // The description text; a card reward names its card ({0} the card's name, and for
  // duplicates {0} the amount and {1} the name). `cardNameKey` gives a card's name key by id.
  std::string GetDescription(foundation::ILocalization& localization,
                             const std::function<std::string(int)>& cardNameKey) const {
    std::string text = localization.GetTranslation(m_ShopRewardView.DescriptionKey());
    auto cardName = [&](int cardId) {
      return cardNameKey ? localization.GetTranslation(cardNameKey(cardId)) : std::string();
    };
    if (auto* unlock = dynamic_cast<const game::UnlockCardRewardConfig*>(m_Reward.get())) {
      return Replace(text, {cardName(unlock->CardId())});
    }
    if (auto* cards = dynamic_cast<const game::CardsRewardConfig*>(m_Reward.get())) {
      return Replace(text, {std::to_string(cards->Amount()), cardName(cards->CardId())});
    }
    return text;
  }

 private:
  static std::string Replace(std::string text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string token = "{" + std::to_string(i) + "}";
      for (std::size_t at = text.find(token); at != std::string::npos;
           at = text.find(token, at + args[i].size())) {
        text.replace(at, token.size(), args[i]);
      }
    }
    return text;
  }

  ShopRewardView m_ShopRewardView;
  std::shared_ptr<game::IRewardConfig> m_Reward;
};

class IShopProduct {
 public:
  virtual ~IShopProduct() = default;
  // The product's lower-cased id.
  virtual std::string Id() const = 0;
  virtual const ShopProductConfig& GetShopProductConfig() const = 0;
  virtual ProductLabel Label() const = 0;
  virtual const std::string& ShopProductPrefab() const = 0;
  virtual const std::string& ShopProductPopupPrefab() const = 0;
  virtual const std::vector<ShopItem>& Items() const = 0;
  virtual const std::string& LocalizedPrice() const = 0;
  virtual EShopSection ShopSection() const = 0;
  virtual EHeaderType HeaderType() const = 0;
  virtual const ProductConfig& Product() const = 0;
};

// Catalogue changes a feature brings. Products to remove are carried but not applied.
struct ShopProductModifier {
  std::vector<std::shared_ptr<ProductConfig>> m_ProductsToAdd;
  std::vector<std::shared_ptr<ProductConfig>> m_ProductsToRemove;
  std::vector<std::shared_ptr<ShopProductConfig>> m_ShopProductsToAdd;
  std::vector<std::shared_ptr<ShopProductConfig>> m_ShopProductsToRemove;
};

}  // namespace collection
