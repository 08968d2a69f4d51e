/*
 * Grants card rewards through the collection: duplicates as one AddCards call, booster packs as
 * one GiftBoosterPack call per pack.
 */
#include "collection/card_rewards.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace collection {

BoosterPackSource BoosterPackSourceForLocation(std::string_view location) {
  if (location == "EndLevelSequence") return BoosterPackSource::EndLevelSequence;
  if (location == "Armory") return BoosterPackSource::ArmoryScreenRv;
  // Any unmatched location, an empty one included, counts as Season.
  return BoosterPackSource::Season;
}

void CardsRewardProvider::GiveReward(const CardsRewardConfig& config, int rewardMultiplier) {
  // Multiplying in 64 bits avoids int overflow: 2 times 2,000,000,000 gives 4,000,000,000, which
  // is then clamped to 2,147,483,647.
  const std::int64_t amount = static_cast<std::int64_t>(rewardMultiplier) * config.Amount();
  const int clamped = static_cast<int>(std::min<std::int64_t>(
      std::max<std::int64_t>(amount, std::numeric_limits<int>::min()), std::numeric_limits<int>::max()));
  m_ArmoryManager->AddCards(config.CardId(), clamped, config.GetCardCollectionSource());
}

void CardsPackRewardProvider::GiveReward(int amount, std::string_view location, int) {
  const BoosterPackSource source = BoosterPackSourceForLocation(location);
  // A zero or negative amount gifts nothing.
  for (int i = 0; i < amount; ++i) m_ArmoryBoosterPackController->GiftBoosterPack(source);
}

}  // namespace collection
