#pragma once
// The card-collection service: the one place through which the game reads the player's cards
// and decks and changes them. It unlocks cards as the base is built or when a reward or a
// purchase unlocks them, adds duplicates, levels cards up against coins or rewarded videos
// once enough duplicates are held, raises the collection's events, reports level-ups to
// analytics and saves the collection after every change.
//
// A level takes one or more spends: coin spends of any size up to the remaining price, or
// video spends whose size the upgrader chooses. Duplicates are taken only at the spend that
// completes the price.

#include <string>
#include <utility>
#include <vector>

#include "collection/armory_data.h"
#include "collection/armory_tracking.h"
#include "collection/i_armory_manager.h"
#include "collection/i_cheat_armory_manager.h"
#include "engine/di/container.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace game {
class ICurrencyManager;
}  // namespace game

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class IFlowDifficulty;
}  // namespace level
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace collection {

class ArmoryConfigurationProvider;
class IArmoryBaseProgress;
class ICardEconomyTracking;

class ArmoryManager final : public IArmoryManager,
                            public ICHEATAmoryManager,
                            public engine::di::IInitializable,
                            public engine::di::IDisposable {
 public:
  static constexpr const char* ArmoryManagerChampionsEnabledKey = "ArmoryManagerChampionsEnabledKey";

  // Every collaborator but the configuration and the data may be null: without a base no
  // segment counts as built, without coins no coin spend is affordable, without the others
  // nothing is reported, stored or lowered.
  struct Services {
    IArmoryBaseProgress* DioramaProgress = nullptr;
    const game::IProgressionManager* ProgressionManager = nullptr;
    game::ICurrencyManager* CurrencyManager = nullptr;
    foundation::ITrackingManager* TrackingManager = nullptr;
    level::IFlowDifficulty* FlowDifficulty = nullptr;
    engine::prefs::IPlayerPrefs* Prefs = nullptr;
    ICardEconomyTracking* EconomyTracking = nullptr;
  };

  // Runs the base unlock check once.
  ArmoryManager(const ArmoryConfigurationProvider& configurationProvider, ArmoryData& armoryData,
                Services services);
  ~ArmoryManager() override;
  ArmoryManager(const ArmoryManager&) = delete;
  ArmoryManager& operator=(const ArmoryManager&) = delete;

  // Champions switched on since the last start lower the flow difficulty once.
  void Initialize() override;
  void Dispose() override;

  const game::ICardData* GetSelectedCard(game::CardType type) const override;
  bool IsCardTypeAvailable(game::CardType type) const override;
  std::vector<const game::ICardData*> GetCards(game::CardType type) const override;
  std::vector<const game::ICardData*> GetUnlockedCards(game::CardType type) const override;
  const game::ICardData* GetCard(int cardId) const override;
  void SelectCard(const game::ICardData& card) override;
  void AddCards(const CardAmounts& cards, game::CardCollectionSource source) override;
  void AddCards(int cardId, int amountOfCards, game::CardCollectionSource source) override;
  bool IsCardUnlocked(int cardId) const override;
  void UnlockCard(int cardId, game::ECardUnlockReason reason) override;
  std::vector<const game::ICardData*> NotPresentedCards() const override;
  void OnNewCardsPresented() override { m_NotPresentedCards.clear(); }
  bool SpendOnCardLevel(const game::ICardData& card, int coins, bool shouldConsumeCoins) override;
  bool IsCardUpgradeable(const game::ICardData& card) const override;
  const ArmoryDeck* GetDeck(game::CardType type) const override { return m_ArmoryData->GetDeck(type); }
  int GetNumberOfCards(const game::ICardData& card) const override;
  std::vector<game::CardType> AvailableCardTypes() const override {
    return m_ArmoryData->AvailableCardTypes();
  }
  bool CanChampionsUseUltimate() const override;
  bool ExistLevelableCard() const override;
  std::vector<std::pair<std::string, std::string>> GetSelectedCardsTrackingDictionary()
      const override;

  const std::vector<CardData*>& Cards() const { return m_ArmoryData->Cards(); }
  void PersistData() { m_ArmoryData->Persist(); }
  void AddCardsAndNotify(int cardId, int amountOfCards, game::CardCollectionSource source);
  void UnlockCard(CardData& card, game::ECardUnlockReason reason);

  void CHEAT_UnlockAllCardsByType(game::CardType cardType) override;
  void CHEAT_ClearAllCards() override;
  void CHEAT_LevelUpAllCardToMaxLevel() override;
  void CHEAT_LevelUpEquippedCardsToMaxLevel() override;
  void CHEAT_LevelUpLastCard() override;

 private:
  void CheckDioramaUnlockConditions();
  bool IsLevelUpSpendingAffordable(const CardData& card, int coins, bool shouldConsumeCoins) const;
  void SpendOnCardLevelInternal(CardData& card, int coins, bool shouldConsumeCoins);
  bool AllCardsAreMaxUpgraded() const;
  void LevelUpToMax(CardData& card);

  const ArmoryConfigurationProvider* m_ConfigurationProvider;
  ArmoryData* m_ArmoryData;
  Services m_Services;
  ArmoryTracking m_ArmoryTracking;
  std::vector<CardData*> m_NotPresentedCards;
  engine::EventToken m_SegmentToken = 0;
};

}  // namespace collection
