#pragma once
// Designer data of the cards: one CardConfig per card and the catalogue that lists them by type.
// The catalogue is a JSON asset:
//
//   {"m_Cannons": [{"Id": 0, "m_CardType": 0, "m_ReferenceId": 1,
//                   "m_UnlockCondition": {"m_ConditionType": 0, "m_Value": 0},
//                   "m_CardProgressionConfig": {"m_MaxLevel": 50, "m_InitialPrice": 1500,
//                                               "m_PriceIncreasePercentage": 10},
//                   "m_CardTrackingItemType": "card_cannon_basic",
//                   "m_VisualConfig": {"m_NameKey": "Card_Cannon_Basic", ...}}],
//    "m_Mobs": [...], "m_Champions": [...]}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "collection/card_quorin_tune_override_parameters.h"
#include "game/economy/card_type.h"
#include "game/economy/unlock_condition.h"

namespace collection {

class CardProgressionConfig {
 public:
  CardProgressionConfig() = default;
  CardProgressionConfig(std::int32_t maxLevel, std::int32_t initialPrice,
                        std::int32_t priceIncreasePercentage)
      : m_MaxLevel(maxLevel),
        m_InitialPrice(initialPrice),
        m_PriceIncreasePercentage(priceIncreasePercentage) {}

  std::int32_t MaxLevel() const { return m_MaxLevel; }
  std::int32_t InitialPrice() const { return m_InitialPrice; }
  std::int32_t PriceIncreasePercentage() const { return m_PriceIncreasePercentage; }

 private:
  std::int32_t m_MaxLevel = 1;
  std::int32_t m_InitialPrice = 0;
  std::int32_t m_PriceIncreasePercentage = 0;
};

// How a card is drawn and named. Sprites and templates are resource names.
struct CardVisualConfig {
  std::string m_MainImage;
  std::string m_MainImageRival;
  std::string m_ArtworkPrefab;
  std::string m_NameKey;
  std::string m_DescriptionKey;
  std::string m_OpenCardDetailSound;
  std::string m_TrackingName;
};

class CardConfig {
 public:
  std::int32_t Id = -1;
  CardVisualConfig m_VisualConfig;
  // The item under which economy analytics count this card.
  std::string m_CardTrackingItemType;
  game::UnlockCondition m_UnlockCondition;
  CardProgressionConfig m_CardProgressionConfig;
  game::CardType m_CardType = game::CardType::None;
  // Id of the cannon, mob or champion configuration the card stands for.
  std::int32_t m_ReferenceId = -1;

  const std::string& CardNameKey() const { return m_VisualConfig.m_NameKey; }
  const std::string& CardDescriptionKey() const { return m_VisualConfig.m_DescriptionKey; }
  const std::string& CardDetailSound() const { return m_VisualConfig.m_OpenCardDetailSound; }
  const std::string& CardTrackingName() const { return m_VisualConfig.m_TrackingName; }
  game::CardType GetCardType() const { return m_CardType; }

  // Applies one tuning entry: a base-segment condition takes the entry's segment (any other
  // condition stays), the progression and the reference id are replaced. Id and type stay.
  void OverrideConfigs(const CardQuorinTuneOverrideParameters& parameters);
};

class ArmoryCardsConfig {
 public:
  static constexpr const char* kAsset = "ArmoryCardsConfig";
  static constexpr const char* kTanksAsset = "ArmoryCardsConfigTanks";

  std::vector<CardConfig> m_Cannons;
  std::vector<CardConfig> m_Mobs;
  std::vector<CardConfig> m_Champions;

  const std::vector<CardConfig>& CannonConfigs() const { return m_Cannons; }
  const std::vector<CardConfig>& MobConfigs() const { return m_Mobs; }
  const std::vector<CardConfig>& ChampionConfigs() const { return m_Champions; }
  // Catalogue order: cannons, then mobs, then champions, each in asset order.
  std::vector<const CardConfig*> Configs() const;
  std::vector<CardConfig*> MutableConfigs();
  const std::vector<CardConfig>& ConfigsOf(game::CardType type) const;

  // The catalogue from its asset. A card that does not read (wrong types, listed under a type
  // other than its own) is logged and left out; an asset that is not an object gives none.
  static std::optional<ArmoryCardsConfig> FromJson(const nlohmann::json& json);
};

}  // namespace collection
