#pragma once
// Skip tickets: tokens spent instead of watching a rewarded video. The count and the two
// presentation flags live in the saved record SkipetsData; the feature's switches come from the
// remote item SkipetsConfiguration; the store packs join the shop through the settings' modifier,
// applied when the service is built.
//
//   skipets.Increment(5);          // saved, the purchase flag set, OnNbSkipetsUpdated(5)
//   if (skipets.CanSkip) skipets.Consume(1);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "collection/i_shop_product.h"
#include "engine/event.h"
#include "foundation/save/base_data.h"
#include "game/rewards/i_rewards_manager.h"

namespace foundation {
class IRemoteConfigReader;
}

namespace collection {

class IProductsManager;

// Stored under "SkipetsData" as {"OwnedAmount":3,"WereSkipetsPurchased":true,
// "IntroductionShown":true,"PacksShown":false}. Every setter saves.
class SkipetsData final : public foundation::Record<SkipetsData> {
 public:
  static constexpr const char* kTypeName = "SkipetsData";
  static constexpr const char* kFullTypeName = "Skipets.SkipetsData";

  std::int32_t OwnedAmount() const { return m_OwnedAmount; }
  bool WereSkipetsPurchased() const { return m_WereSkipetsPurchased; }
  bool IntroductionShown() const { return m_IntroductionShown; }
  bool PacksShown() const { return m_PacksShown; }
  void SetOwnedAmount(std::int32_t value) { m_OwnedAmount = value; Save(); }
  void SetWereSkipetsPurchased(bool value) { m_WereSkipetsPurchased = value; Save(); }
  void SetIntroductionShown(bool value) { m_IntroductionShown = value; Save(); }
  void SetPacksShown(bool value) { m_PacksShown = value; Save(); }

  // The larger count and each flag ORed; a record of another class changes nothing. No save.
  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

 private:
  std::int32_t m_OwnedAmount = 0;
  bool m_WereSkipetsPurchased = false;
  bool m_IntroductionShown = false;
  bool m_PacksShown = false;
};

struct SkipetsConfiguration {
  static constexpr const char* kItemName = "SkipetsConfiguration";
  bool SkipetsActive = true;
  int IntroductionPopupLevel = 10;
  int FreeSkipetsAmount = 5;
  bool IntroPopupsActive = false;
  bool ShowFirstPurchasePrePopup = true;
  std::vector<std::string> PacksPopupProductIds{"com.dremholt.velmora.skipetss",
                                                "com.dremholt.velmora.skipetsxl"};
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SkipetsConfiguration, SkipetsActive,
                                              IntroductionPopupLevel, FreeSkipetsAmount,
                                              IntroPopupsActive, ShowFirstPurchasePrePopup,
                                              PacksPopupProductIds)
};

// The feature's settings asset: its catalogue changes, and the remote item read once a run.
class SkipetsSettings {
 public:
  SkipetsSettings() = default;
  SkipetsSettings(ShopProductModifier modifier, const foundation::IRemoteConfigReader* remote)
      : m_ShopModifier(std::move(modifier)), m_Remote(remote) {}

  const ShopProductModifier& ShopModifier() const { return m_ShopModifier; }
  const SkipetsConfiguration& GetConfig() const;
  const SkipetsConfiguration& Configuration() const { return GetConfig(); }

 private:
  ShopProductModifier m_ShopModifier;
  const foundation::IRemoteConfigReader* m_Remote = nullptr;
  mutable std::optional<SkipetsConfiguration> m_Configuration;
};

class SkipetsManager {
 public:
  // Applies the settings' modifier to the catalogue at once (when there is one).
  SkipetsManager(const SkipetsSettings& settings, SkipetsData& data, IProductsManager* productsManager);

  engine::Event<void(int)> OnNbSkipetsUpdated;

  int NbSkipetsOwned() const { return m_SkipetsData.OwnedAmount(); }
  bool WereSkipetsPurchased() const { return m_SkipetsData.WereSkipetsPurchased(); }
  bool IntroductionShown() const { return m_SkipetsData.IntroductionShown(); }
  bool PacksShown() const { return m_SkipetsData.PacksShown(); }

  bool SkipetsActive() const { return Config().SkipetsActive; }
  bool IntroPopupsActive() const { return Config().IntroPopupsActive; }
  int IntroductionPopupLevel() const { return Config().IntroductionPopupLevel; }
  int FreeSkipetsAmount() const { return Config().FreeSkipetsAmount; }
  bool ShowFirstPurchasePrePopup() const { return Config().ShowFirstPurchasePrePopup; }
  const std::vector<std::string>& PacksPopupProductIds() const { return Config().PacksPopupProductIds; }

  bool CanSkip() const { return SkipetsActive() && NbSkipetsOwned() >= 1; }
  // False, nothing changed, with fewer than `amount` tickets.
  bool Consume(int amount);
  // Every increase, whatever its source, sets the purchase flag.
  void Increment(int amount);
  void SetAmount(int amount);
  void OnIntroductionShown() { m_SkipetsData.SetIntroductionShown(true); }
  void OnPacksShown() { m_SkipetsData.SetPacksShown(true); }

 private:
  const SkipetsConfiguration& Config() const { return m_SkipetsSettings.GetConfig(); }

  SkipetsData& m_SkipetsData;
  const SkipetsSettings& m_SkipetsSettings;
};

class SkipetsRewardProvider final : public game::BaseRewardProvider<game::SkipetsRewardConfig> {
 public:
  explicit SkipetsRewardProvider(SkipetsManager& skipets) : m_SkipetsManager(skipets) {}

 protected:
  void GiveReward(const game::SkipetsRewardConfig& config, game::EGameLocation,
                  int rewardMultiplier) override {
    m_SkipetsManager.Increment(rewardMultiplier * config.Amount());
  }

 private:
  SkipetsManager& m_SkipetsManager;
};

}  // namespace collection
