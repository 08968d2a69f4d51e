#pragma once
// Rewards that concern cards: duplicates of one card (Cards), one card unlocked (UnlockCard)
// and booster packs (CardsPack). The providers grant them through the collection.
//
//   CardsRewardProvider cards(armory);
//   cards.GiveReward(CardsRewardConfig(3, cardId), /*rewardMultiplier=*/2);  // 6 duplicates

#include <string_view>

#include "collection/i_armory_booster_pack_controller.h"
#include "collection/i_armory_manager.h"

namespace collection {

class CardsRewardConfig {
 public:
  static constexpr int kKind = 3;
  CardsRewardConfig(int amount, int cardId) : m_Amount(amount), m_CardId(cardId) {}

  int Amount() const { return m_Amount; }
  // Id of the card asset whose duplicates are given.
  int CardId() const { return m_CardId; }
  game::CardCollectionSource GetCardCollectionSource() const { return m_CardCollectionSource; }
  // Season tiers report their duplicates under the season's source.
  void InitForSeason() { m_CardCollectionSource = game::CardCollectionSource::Season; }

 private:
  int m_Amount;
  int m_CardId;
  game::CardCollectionSource m_CardCollectionSource = game::CardCollectionSource::EndLevelSequence;
};

struct UnlockCardRewardConfig {
  static constexpr int kKind = 9;
  int CardId = -1;
};

// Booster packs, as a reward of any location: the location names the packs' source.
BoosterPackSource BoosterPackSourceForLocation(std::string_view location);

class CardsRewardProvider {
 public:
  explicit CardsRewardProvider(IArmoryManager& armoryManager) : m_ArmoryManager(&armoryManager) {}
  bool IsOwned() const { return false; }
  // Multiplier × amount duplicates of the card; a locked card stays locked.
  void GiveReward(const CardsRewardConfig& config, int rewardMultiplier);

 private:
  IArmoryManager* m_ArmoryManager;
};

class CardsPackRewardProvider {
 public:
  explicit CardsPackRewardProvider(IArmoryBoosterPackController& controller)
      : m_ArmoryBoosterPackController(&controller) {}
  bool IsOwned() const { return false; }
  // Amount packs of the location's source; a doubled reward does not double the packs.
  void GiveReward(int amount, std::string_view location, int rewardMultiplier);

 private:
  IArmoryBoosterPackController* m_ArmoryBoosterPackController;
};

}  // namespace collection
