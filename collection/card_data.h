#pragma once
// The runtime card: a card asset joined to its mutable state. The card checks nothing; whether
// it may be unlocked, paid or levelled is the collection manager's decision.
//
// Prices. Level 1 costs the initial price; every later level adds the percentage to the
// previous price and rounds up to a multiple of 5, in single precision (1500 at 10 %: 1500,
// 1650, 1815, 2000, 2200, ...). A negative initial price or percentage counts as 0, and a price
// past the largest int saturates there, so no tuning value gives an undefined conversion.

#include <cstdint>
#include <memory>

#include "collection/card_config.h"
#include "collection/card_state.h"
#include "game/economy/i_card_data.h"

namespace collection {

// The price of `level` for that progression (level below 1 priced as level 1).
std::int32_t CardLevelPrice(const CardProgressionConfig& progression, std::int32_t level);

// Coins one particle carries when a whole level's price flies in over `secondsForFullPrice` at
// `particlesPerSecond`: the share rounded up, at least 1 so that a payment always ends.
std::int32_t CoinsPerParticle(std::int32_t levelPrice, std::int32_t particlesPerSecond,
                              float secondsForFullPrice);

class CardData final : public game::ICardData {
 public:
  // `config` must outlive the card (the collection keeps the catalogue it was built from).
  CardData(const CardConfig& config, std::shared_ptr<CardState> state);

  const CardConfig& Config() const { return *m_Config; }
  const std::shared_ptr<CardState>& State() const { return m_State; }

  int Id() const override { return m_Config->Id; }
  int ReferenceId() const override { return m_Config->m_ReferenceId; }
  game::CardType Type() const override { return m_Config->m_CardType; }
  int Level() const override { return m_State->Level; }
  int MaxLevel() const override { return m_Config->m_CardProgressionConfig.MaxLevel(); }
  std::string CardNameKey() const override { return m_Config->CardNameKey(); }
  std::string CardTrackingName() const override { return m_Config->CardTrackingName(); }
  std::string CardTrackingItemType() const override { return m_Config->m_CardTrackingItemType; }
  std::string CardDescriptionKey() const override { return m_Config->CardDescriptionKey(); }
  std::string CardDetailSound() const override { return m_Config->CardDetailSound(); }
  bool IsUnlocked() const override { return m_State->IsUnlocked; }
  game::UnlockCondition GetUnlockCondition() const override { return m_Config->m_UnlockCondition; }
  int CurrentPrice() const override { return m_State->RemainingCoinsToLevelUp; }
  // Cached per level: upgraders ask at every arriving coin particle.
  int LevelPrice() const override;
  // 1 - remaining / price; 1 for a level that costs nothing.
  float Progress() const override;
  int RvsUsedToLevelUp() const override { return m_State->RvsUsedToLevelUp; }
  std::string MainImage() const override { return m_Config->m_VisualConfig.m_MainImage; }
  std::string MainImageRival() const override { return m_Config->m_VisualConfig.m_MainImageRival; }
  std::string ArtworkPrefab() const override { return m_Config->m_VisualConfig.m_ArtworkPrefab; }

  void Unlock() { m_State->IsUnlocked = true; }
  // Takes `coins` off the remaining price (no check); a video spend also counts the video.
  void SpendOnLevelUp(std::int32_t coins, bool isRv);
  // One level up: the new level's full price to pay, no video watched towards it.
  void IncreaseCardLevel();

  // How many times a price was worked out rather than read from the cache.
  int PriceComputations() const { return m_PriceComputations; }

 private:
  const CardConfig* m_Config;
  std::shared_ptr<CardState> m_State;
  mutable std::int32_t m_CachedPriceLevel = 0;
  mutable std::int32_t m_CachedPrice = 0;
  mutable bool m_HasCachedPrice = false;
  mutable int m_PriceComputations = 0;
};

}  // namespace collection
