/*
 * Reads the shop's products and entries from JSON and keeps the lists of those on offer. The
 * readers log and drop a product or entry they cannot use and go on with the next, so one bad
 * element does not cost the whole catalogue. Initialize and ApplyProductsModifier pass each new
 * entry through the purchase check, store its product and its displayable form in two lists, and
 * sort the entries by section at the end. Since the ownership of rewards can change later,
 * UpdateProductsVisibility repeats the check on the entries and takes out those that no longer
 * pass.
 */
#include "collection/shop_catalogue.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/rewards/i_rewards_manager.h"

namespace collection {
namespace {

// Keeps a field left out apart from a bad one: an absent key gives the fallback, an integer from
// the list gives its enum value, and a value of another type, null included, or outside the list
// gives nullopt. With {0, 1, 3, 4}, 3 is accepted and 2 is refused.
template <class E>
std::optional<E> ReadEnum(const nlohmann::json& json, const char* key, std::initializer_list<int> allowed,
                          E fallback) {
  auto it = json.find(key);
  if (it == json.end()) return fallback;
  if (!it->is_number_integer()) return std::nullopt;
  const int value = it->get<int>();
  if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) return std::nullopt;
  return static_cast<E>(value);
}

// Null counts as absent. Another type that is not a string makes get throw, which the product and
// entry readers catch.
std::string ReadText(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return {};
  return it->get<std::string>();
}

// Coins and tickets are reported with the price of one unit, so they need an amount.
bool NeedsAmount(const game::IRewardConfig& reward) {
  return reward.RewardType() == game::ERewardConfigType::Coins ||
         reward.RewardType() == game::ERewardConfigType::Skipets;
}

}  // namespace

// Besides sorting, this serves ReadShopProductsConfiguration as the test for a section already
// listed. The -1 sorts ahead of rank 0, which is what puts unlisted sections first.
int ShopProductsConfiguration::SectionRank(EShopSection section) const {
  for (std::size_t i = 0; i < m_ShopSectionOrder.size(); ++i) {
    if (m_ShopSectionOrder[i] == section) return static_cast<int>(i);
  }
  return -1;
}

// Returns null, after logging the reason, for a product that cannot be used. One bad reward
// rejects the whole product; skipping only the reward would offer the product with less than it
// lists. A missing or null reward list is accepted and gives a product without rewards.
std::shared_ptr<ProductConfig> ReadProductConfig(const nlohmann::json& json,
                                                 const RewardConfigReader& readReward) {
  try {
    auto product = std::make_shared<ProductConfig>();
    product->m_Id = ReadText(json, "m_Id");
    if (product->m_Id.empty()) {
      engine::log::Error("Shop: a product has no id; left out: {}", json.dump());
      return nullptr;
    }
    if (auto rewards = json.find("m_Rewards"); rewards != json.end() && !rewards->is_null()) {
      for (const nlohmann::json& r : *rewards) {
        ProductRewardConfig reward;
        auto config = r.find("m_RewardConfig");
        // Calling an empty std::function would throw an exception that the catch below does not
        // handle. Skipping the call leaves the config null, and the next check rejects the
        // product.
        if (config != r.end() && readReward) reward.m_RewardConfig = readReward(*config);
        const auto kind = ReadEnum<EProductRewardType>(r, "m_ProductRewardProductRewardType",
                                                       {0, 1, 2}, EProductRewardType::Consumable);
        if (!reward.m_RewardConfig || !kind) {
          engine::log::Error("Shop: a reward of product '{}' cannot be read; the product is left out",
                             product->m_Id);
          return nullptr;
        }
        // Has to follow the null check above, because it dereferences the config. Coins with
        // amount 0 reject the product, while reward types other than these two pass with any
        // amount.
        if (NeedsAmount(*reward.m_RewardConfig) && reward.m_RewardConfig->Amount() <= 0) {
          engine::log::Error(
              "Shop: product '{}' grants {} of a coin or ticket reward, which has no unit price; "
              "the product is left out",
              product->m_Id, reward.m_RewardConfig->Amount());
          return nullptr;
        }
        reward.m_ProductRewardProductRewardType = *kind;
        product->m_Rewards.push_back(std::move(reward));
      }
    }
    return product;
  } catch (const nlohmann::json::exception& e) {
    // Only JSON errors end here; another kind of exception from the reward reader goes on to the
    // caller.
    engine::log::Error("Shop: a product cannot be read ({}); left out: {}", e.what(), json.dump());
    return nullptr;
  }
}

std::shared_ptr<ShopProductConfig> ReadShopProductConfig(const nlohmann::json& json,
                                                         const RewardConfigReader& readReward) {
  try {
    auto entry = std::make_shared<ShopProductConfig>();
    auto product = json.find("m_ProductConfig");
    // The assignment inside the condition stores the product and tests it for null in one step.
    // Reading it first also gives the message further down an id to name.
    if (product == json.end() || !(entry->m_ProductConfig = ReadProductConfig(*product, readReward))) {
      engine::log::Error("Shop: an entry has no readable product; left out");
      return nullptr;
    }
    const auto section = ReadEnum<EShopSection>(json, "m_ShopSection", {0, 1, 3, 4}, EShopSection::None);
    const auto header = ReadEnum<EHeaderType>(json, "m_HeaderType", {0, 1, 2}, EHeaderType::None);
    const auto label = ReadEnum<ProductLabel>(json, "m_Label", {0, 1}, ProductLabel::None);
    if (!section || !header || !label) {
      engine::log::Error("Shop: entry '{}' has a section, header or label outside its list; left out",
                         entry->m_ProductConfig->m_Id);
      return nullptr;
    }
    entry->m_ShopSection = *section;
    entry->m_HeaderType = *header;
    entry->m_Label = *label;
    // Testing for the key lets an absent one keep the member's initial value, which ReadText would
    // overwrite with an empty string. The popup prefab below has no such guard and becomes empty
    // when absent.
    if (json.contains("m_ShopProductPrefab")) entry->m_ShopProductPrefab = ReadText(json, "m_ShopProductPrefab");
    entry->m_ShopProductPopupPrefab = ReadText(json, "m_ShopProductPopupPrefab");
    if (auto views = json.find("m_VisualRewards"); views != json.end() && !views->is_null()) {
      for (const nlohmann::json& v : *views) {
        ShopRewardView view;
        view.m_ItemIcon = ReadText(v, "m_ItemIcon");
        view.m_ItemNameKey = ReadText(v, "m_ItemNameKey");
        view.m_DescriptionKey = ReadText(v, "m_DescriptionKey");
        // Guarded like the prefab above: without the key the view keeps its initial value.
        if (v.contains("m_View")) view.m_View = ReadText(v, "m_View");
        entry->m_VisualRewards.push_back(std::move(view));
      }
    }
    return entry;
  } catch (const nlohmann::json::exception& e) {
    engine::log::Error("Shop: an entry cannot be read ({}); left out", e.what());
    return nullptr;
  }
}

ShopProductsConfiguration ReadShopProductsConfiguration(const nlohmann::json& json,
                                                        const RewardConfigReader& readReward) {
  ShopProductsConfiguration config;
  if (auto order = json.find("m_ShopSectionOrder"); order != json.end() && order->is_array()) {
    for (const nlohmann::json& s : *order) {
      // ReadEnum looks its value up by key, so the bare array element is wrapped in an object with
      // one key to get the same checks. The key is present each time, so the fallback does not
      // come into play.
      const auto section = ReadEnum<EShopSection>(nlohmann::json{{"s", s}}, "s", {0, 1, 3, 4},
                                                  EShopSection::None);
      if (!section) {
        engine::log::Error("Shop: section {} in the section order is not a section; ignored", s.dump());
      } else if (config.SectionRank(*section) < 0) {
        // Only the first mention of a section counts: [1,3,1] becomes [1,3], with ranks 0 and 1.
        config.m_ShopSectionOrder.push_back(*section);
      }
    }
  }
  if (auto entries = json.find("m_ShopProducts"); entries != json.end() && entries->is_array()) {
    for (const nlohmann::json& e : *entries) {
      if (auto entry = ReadShopProductConfig(e, readReward)) config.m_ShopProducts.push_back(entry);
    }
  }
  return config;
}

// The lists go through the same readers as the catalogue, so an entry to remove must be readable
// too. An object with just m_ProductConfig and an m_Id inside it is enough, as the other fields
// have fallbacks. A list that is absent or not an array stays empty.
ShopProductModifier ReadShopProductModifier(const nlohmann::json& json,
                                            const RewardConfigReader& readReward) {
  ShopProductModifier modifier;
  auto products = [&](const char* key, std::vector<std::shared_ptr<ProductConfig>>& out) {
    if (auto it = json.find(key); it != json.end() && it->is_array()) {
      for (const nlohmann::json& p : *it) {
        if (auto product = ReadProductConfig(p, readReward)) out.push_back(product);
      }
    }
  };
  auto entries = [&](const char* key, std::vector<std::shared_ptr<ShopProductConfig>>& out) {
    if (auto it = json.find(key); it != json.end() && it->is_array()) {
      for (const nlohmann::json& e : *it) {
        if (auto entry = ReadShopProductConfig(e, readReward)) out.push_back(entry);
      }
    }
  };
  products("m_ProductsToAdd", modifier.m_ProductsToAdd);
  products("m_ProductsToRemove", modifier.m_ProductsToRemove);
  entries("m_ShopProductsToAdd", modifier.m_ShopProductsToAdd);
  entries("m_ShopProductsToRemove", modifier.m_ShopProductsToRemove);
  return modifier;
}

// Needs a config that has a product, since both are dereferenced at once; AddShopProductConfig
// sees to that. Visual rewards are matched to granted rewards by index: with three visuals and two
// rewards the third item gets a null reward, and rewards beyond the visuals get no item.
ShopProduct::ShopProduct(std::shared_ptr<const ShopProductConfig> config) : m_Config(std::move(config)) {
  const auto& rewards = m_Config->m_ProductConfig->Rewards();
  for (std::size_t i = 0; i < m_Config->m_VisualRewards.size(); ++i) {
    // A visual reward beyond the product's rewards shows nothing to grant.
    std::shared_ptr<game::IRewardConfig> reward =
        i < rewards.size() ? rewards[i].RewardConfig() : nullptr;
    m_Items.emplace_back(m_Config->m_VisualRewards[i], std::move(reward));
  }
}

// Both pointers are kept without ownership. The rewards manager is asked at each purchase check,
// so it must outlive this object.
ProductsManager::ProductsManager(ShopProductsConfiguration settings,
                                 const game::IRewardsManager* rewardsManager,
                                 const foundation::IStore* prices)
    : m_Settings(std::move(settings)), m_RewardsManager(rewardsManager), m_Prices(prices) {}

// Each call admits the entries again, as nothing looks for ids already present, so this is meant
// to run once.
void ProductsManager::Initialize() {
  for (const auto& entry : m_Settings.ShopProducts()) AddShopProductConfig(entry);
  ReorderProducts();
}

// The kinds are tried in order of weight. A unique reward not yet owned beside an owned
// non-consumable one still sells, because only the unique ones decide then; a consumable beside an
// owned non-consumable does not. A product without rewards counts as all consumable.
bool ProductsManager::CanBePurchased(const ProductConfig& product) const {
  auto owned = [this](const ProductRewardConfig& r) {
    // Without a rewards manager, or for a reward without a config, the reward counts as not owned.
    return m_RewardsManager && r.RewardConfig() && m_RewardsManager->IsOwned(*r.RewardConfig());
  };
  const auto& rewards = product.Rewards();
  const bool allConsumable = std::all_of(rewards.begin(), rewards.end(), [](const auto& r) {
    return r.ProductRewardType() == EProductRewardType::Consumable;
  });
  if (allConsumable) return true;
  const bool anyUnique = std::any_of(rewards.begin(), rewards.end(), [](const auto& r) {
    return r.ProductRewardType() == EProductRewardType::Unique;
  });
  if (anyUnique) {
    return std::none_of(rewards.begin(), rewards.end(), [&](const auto& r) {
      return r.ProductRewardType() == EProductRewardType::Unique && owned(r);
    });
  }
  return std::any_of(rewards.begin(), rewards.end(), [&](const auto& r) {
    return r.ProductRewardType() == EProductRewardType::NonConsumable && !owned(r);
  });
}

// The result tells AddShopProductConfig whether the entry may follow. The price source is set on
// the shared product object, so the entry that shows this product uses it as well.
bool ProductsManager::AddProductConfig(const std::shared_ptr<ProductConfig>& product) {
  if (!product || !CanBePurchased(*product)) return false;
  product->m_PriceSource = m_Prices;
  m_Products.push_back(product);
  return true;
}

// The product goes in first and a refusal stops the entry, so an entry added here has its product
// in m_Products too.
void ProductsManager::AddShopProductConfig(const std::shared_ptr<ShopProductConfig>& entry) {
  if (!entry || !AddProductConfig(entry->m_ProductConfig)) return;
  m_ShopProducts.push_back(std::make_shared<ShopProduct>(entry));
}

// Takes out all products and entries with the id, so that neither list keeps one the other has
// lost.
void ProductsManager::RemoveShopProductConfig(const std::string& id) {
  std::erase_if(m_Products, [&](const auto& p) { return p->Id() == id; });
  std::erase_if(m_ShopProducts, [&](const auto& e) { return e->Id() == id; });
}

// The sort is stable, so entries of one section keep the order they had. With the section order
// [1,3], entries of sections 3, 4, 1 have ranks 1, -1, 0 and end up as 4, 1, 3.
void ProductsManager::ReorderProducts() {
  std::stable_sort(m_ShopProducts.begin(), m_ShopProducts.end(), [this](const auto& a, const auto& b) {
    return m_Settings.SectionRank(a->ShopSection()) < m_Settings.SectionRank(b->ShopSection());
  });
}

// The pointer does not own the product; removing the product from the manager can leave it
// dangling.
const ProductConfig* ProductsManager::GetProductConfigById(const std::string& productId) const {
  for (const auto& product : m_Products) {
    if (product->Id() == productId) return product.get();
  }
  return nullptr;
}

// Compares ids and not addresses, so a different config object with the same id finds the entry
// too.
std::shared_ptr<IShopProduct> ProductsManager::GetShopProduct(const ProductConfig& config) const {
  const std::string id = config.Id();
  for (const auto& entry : m_ShopProducts) {
    if (entry->Id() == id) return entry;
  }
  return nullptr;
}

// With several special offers, the first in the sorted list is returned.
std::shared_ptr<IShopProduct> ProductsManager::GetSpecialOffer() const {
  for (const auto& entry : m_ShopProducts) {
    if (entry->ShopSection() == EShopSection::SpecialOffer) return entry;
  }
  return nullptr;
}

// Removals come first so that a modifier can replace a product under the same id; the other way
// round, the new one would be removed along with the old.
void ProductsManager::ApplyProductsModifier(const ShopProductModifier& modifier) {
  for (const auto& entry : modifier.m_ShopProductsToRemove) {
    if (entry && entry->m_ProductConfig) RemoveShopProductConfig(entry->m_ProductConfig->Id());
  }
  for (const auto& entry : modifier.m_ShopProductsToAdd) AddShopProductConfig(entry);
  // These products go in without an entry: GetProductConfigById finds them, but the list of shop
  // entries does not show them.
  for (const auto& product : modifier.m_ProductsToAdd) AddProductConfig(product);
  ReorderProducts();
}

// Walks backwards because removing by id can take out several entries at once. With ids A, B, A
// and A no longer purchasable, index 2 removes both A entries, index 1 is then past the end and is
// skipped, and index 0 checks B.
void ProductsManager::UpdateProductsVisibility() {
  for (std::size_t i = m_ShopProducts.size(); i-- > 0;) {
    if (i >= m_ShopProducts.size()) continue;  // an earlier removal took several
    // A copy of the pointer, not a reference into the vector: the erase below drops the list's
    // share, and the entry's id is still needed after it.
    const std::shared_ptr<IShopProduct> entry = m_ShopProducts[i];
    if (CanBePurchased(entry->Product())) continue;
    m_ShopProducts.erase(m_ShopProducts.begin() + static_cast<std::ptrdiff_t>(i));
    RemoveShopProductConfig(entry->Id());
  }
}

}  // namespace collection
