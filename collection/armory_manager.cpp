/*
 * Holds the rules around the card collection, while the cards and decks themselves live in
 * ArmoryData. Unlocks requested by id, by a cheat or by a finished base segment all meet in
 * UnlockCard(CardData&). A level-up passes through SpendOnCardLevel, which checks and cuts the
 * amount, and then SpendOnCardLevelInternal, which books it and raises the level once the price is
 * met; the cheats enter at that second step. The manager keeps plain pointers to its collaborators
 * and to cards, so these must stay alive while it is in use.
 */
#include "collection/armory_manager.h"

#include <algorithm>

#include "collection/armory_configuration_provider.h"
#include "collection/i_armory_base_progress.h"
#include "collection/i_card_economy_tracking.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/economy/i_currency_manager.h"
#include "level/i_flow_difficulty.h"

namespace collection {

namespace {

// A vector of CardData* does not convert to a vector of const ICardData*, so the pointers are
// converted one by one into a new vector. The list is a snapshot, but the cards it points to are
// live.
std::vector<const game::ICardData*> AsInterfaces(const std::vector<CardData*>& cards) {
  return std::vector<const game::ICardData*>(cards.begin(), cards.end());
}

}  // namespace

ArmoryManager::ArmoryManager(const ArmoryConfigurationProvider& configurationProvider,
                             ArmoryData& armoryData, Services services)
    : m_ConfigurationProvider(&configurationProvider),
      m_ArmoryData(&armoryData),
      m_Services(services),
      m_ArmoryTracking(services.DioramaProgress, services.ProgressionManager,
                       services.TrackingManager) {
  if (m_Services.DioramaProgress) {
    // The lambda captures this, so the subscription must end before the manager does; Dispose
    // needs the token for that.
    m_SegmentToken =
        m_Services.DioramaProgress->OnSegmentCompleted.Add([this] { CheckDioramaUnlockConditions(); });
  }
  // Catches up on segments finished before this manager existed. Nobody can have subscribed to
  // OnNewCardUnlocked yet, so these unlocks are picked up through NotPresentedCards rather than
  // the event.
  CheckDioramaUnlockConditions();
}

ArmoryManager::~ArmoryManager() { Dispose(); }

void ArmoryManager::Initialize() {
  const bool available = IsCardTypeAvailable(game::CardType::Champion);
  // The flag holds the availability seen at the previous start. With no flag yet, the current
  // availability is the default, so a first start does not count as switching champions on. A
  // stored 0 with champions now available lowers the difficulty, and the 1 written below keeps the
  // next start from lowering it again.
  const int stored = m_Services.Prefs
                         ? m_Services.Prefs->GetInt(ArmoryManagerChampionsEnabledKey, available ? 1 : 0)
                         : (available ? 1 : 0);
  if (available && stored == 0 && m_Services.FlowDifficulty) {
    m_Services.FlowDifficulty->RemoveFlowDifficultyAmount(
        m_ConfigurationProvider->Config().CannonDifficultyAdditionAtMaxCannonLevel());
  }
  // Written even when champions are unavailable: that 0 is what lets a later start notice the
  // switch.
  if (m_Services.Prefs) m_Services.Prefs->SetInt(ArmoryManagerChampionsEnabledKey, available ? 1 : 0);
}

void ArmoryManager::Dispose() {
  // Token 0 means no subscription, so a second call, such as the destructor's after an explicit
  // Dispose, does nothing.
  if (m_SegmentToken != 0 && m_Services.DioramaProgress) {
    m_Services.DioramaProgress->OnSegmentCompleted.Remove(m_SegmentToken);
  }
  m_SegmentToken = 0;
}

void ArmoryManager::CheckDioramaUnlockConditions() {
  // Without a base the index is 0 and the conditions are asked with 1; with index 3 they are asked
  // with 4.
  const int segment = m_Services.DioramaProgress ? m_Services.DioramaProgress->TotalSegmentIndex() : 0;
  for (game::CardType type : m_ArmoryData->AvailableCardTypes()) {
    for (CardData* card : m_ArmoryData->GetCards(type)) {
      // Skipping unlocked cards keeps each new segment from announcing the same cards again.
      if (!card->IsUnlocked() && card->GetUnlockCondition().WouldBeUnlockedAtDiorama(segment + 1)) {
        UnlockCard(*card, game::ECardUnlockReason::UnlockByDiorama);
      }
    }
  }
}

const game::ICardData* ArmoryManager::GetSelectedCard(game::CardType type) const {
  // Tested before the deck, so a deck held for an unavailable type gives null and not its front
  // card.
  if (!IsCardTypeAvailable(type)) return nullptr;
  const ArmoryDeck* deck = m_ArmoryData->GetDeck(type);
  return deck ? deck->FrontCard() : nullptr;
}

bool ArmoryManager::IsCardTypeAvailable(game::CardType type) const {
  return m_ArmoryData->IsCardTypeAvailable(type);
}

std::vector<const game::ICardData*> ArmoryManager::GetCards(game::CardType type) const {
  return AsInterfaces(m_ArmoryData->GetCards(type));
}

std::vector<const game::ICardData*> ArmoryManager::GetUnlockedCards(game::CardType type) const {
  std::vector<const game::ICardData*> unlocked;
  for (const CardData* card : m_ArmoryData->GetCards(type)) {
    if (card->IsUnlocked()) unlocked.push_back(card);
  }
  return unlocked;
}

const game::ICardData* ArmoryManager::GetCard(int cardId) const {
  return m_ArmoryData->FindCardById(cardId);
}

void ArmoryManager::SelectCard(const game::ICardData& card) {
  CardData* own = m_ArmoryData->FindCardById(card.Id());
  if (ArmoryDeck* deck = m_ArmoryData->GetDeck(card.Type())) deck->SetFrontCard(card.Id());
  m_ArmoryData->Persist();
  // Listeners get the collection's own card when the id is known, even if the caller passed
  // another object with that id. The selection is already saved at this point.
  OnCardSelected.Invoke(own ? static_cast<const game::ICardData&>(*own) : card);
}

void ArmoryManager::AddCards(const CardAmounts& cards, game::CardCollectionSource source) {
  // Null cards are skipped, and the whole batch is saved once at the end, so OnCardsCollected
  // listeners run before the save.
  for (const auto& [card, amount] : cards) {
    if (card) AddCardsAndNotify(card->Id(), amount, source);
  }
  m_ArmoryData->Persist();
}

void ArmoryManager::AddCards(int cardId, int amountOfCards, game::CardCollectionSource source) {
  AddCardsAndNotify(cardId, amountOfCards, source);
  m_ArmoryData->Persist();
}

// Does not save; the caller must persist afterwards, as both AddCards overloads do.
void ArmoryManager::AddCardsAndNotify(int cardId, int amountOfCards, game::CardCollectionSource source) {
  m_ArmoryData->AddCards(cardId, amountOfCards, source);
  OnCardsCollected.Invoke(cardId, amountOfCards);
}

bool ArmoryManager::IsCardUnlocked(int cardId) const {
  const CardData* card = m_ArmoryData->FindCardById(cardId);
  if (!card) {
    // Callers pass ids from designer data; a stale id reads as a card not owned.
    engine::log::Error("Card with id:{} doesn't exist)", cardId);
    return false;
  }
  return card->IsUnlocked();
}

void ArmoryManager::UnlockCard(int cardId, game::ECardUnlockReason reason) {
  CardData* card = m_ArmoryData->FindCardById(cardId);
  if (!card) {
    engine::log::Error("Trying to unlock card {}, which does not exist; nothing unlocked", cardId);
    return;
  }
  UnlockCard(*card, reason);
}

// Does not test whether the card is already unlocked: a repeated call raises the event and lists
// the card again. The event comes before the card joins the not-presented list, so a listener does
// not find it there yet.
void ArmoryManager::UnlockCard(CardData& card, game::ECardUnlockReason reason) {
  card.Unlock();
  OnNewCardUnlocked.Invoke(card, reason);
  m_NotPresentedCards.push_back(&card);
  m_ArmoryData->Persist();
}

std::vector<const game::ICardData*> ArmoryManager::NotPresentedCards() const {
  return AsInterfaces(m_NotPresentedCards);
}

bool ArmoryManager::IsCardUpgradeable(const game::ICardData& card) const {
  const CardData* own = m_ArmoryData->FindCardById(card.Id());
  if (!own) return false;
  const ArmoryDeck* deck = m_ArmoryData->GetDeck(own->Type());
  const DeckElement* element = deck ? deck->FindDeckElement(own->Id()) : nullptr;
  if (!element) return false;
  // Coins play no part here. The held count may equal the requirement: 10 of 10 passes, 9 of 10
  // does not.
  return element->NumberOfCards() >= own->RequiredCardsToLevelUp() && own->IsUnlocked() &&
         !own->IsMaxLevel();
}

int ArmoryManager::GetNumberOfCards(const game::ICardData& card) const {
  const ArmoryDeck* deck = m_ArmoryData->GetDeck(card.Type());
  // -1 tells a type without a deck from a deck that holds none of the card.
  return deck ? deck->GetNumberOfCards(card) : -1;
}

// A video spend needs no balance. A coin spend needs only the amount paid now, not the whole
// remaining price, which is what lets a level be paid in parts.
bool ArmoryManager::IsLevelUpSpendingAffordable(const CardData& card, int coins,
                                                bool shouldConsumeCoins) const {
  if (!IsCardUpgradeable(card)) return false;
  if (!shouldConsumeCoins) return true;
  return m_Services.CurrencyManager && m_Services.CurrencyManager->Coins() >= coins;
}

// An amount above the remaining price is cut to it: with 120 left, an affordable request for 500
// spends 120. True means the spend was booked, not that the level was reached.
bool ArmoryManager::SpendOnCardLevel(const game::ICardData& card, int coins,
                                     bool shouldConsumeCoins) {
  CardData* own = m_ArmoryData->FindCardById(card.Id());
  if (!own || coins < 0 || !IsLevelUpSpendingAffordable(*own, coins, shouldConsumeCoins)) {
    engine::log::Error("Trying to levelUp a card when can't be afforded (card id:{}", card.Id());
    return false;
  }
  // A remaining price below 0 (a broken record) pays nothing and completes the level.
  coins = std::max(std::min(coins, own->CurrentPrice()), 0);
  SpendOnCardLevelInternal(*own, coins, shouldConsumeCoins);
  return true;
}

void ArmoryManager::SpendOnCardLevelInternal(CardData& card, int coins, bool shouldConsumeCoins) {
  // Read before SpendOnLevelUp changes the remaining price, because the completion test below
  // compares against the price as it stood.
  const int remaining = card.CurrentPrice();
  if (shouldConsumeCoins && m_Services.CurrencyManager) {
    m_Services.CurrencyManager->RemoveCoins(coins);
    if (m_Services.EconomyTracking) {
      // Coins() is read after RemoveCoins, so the report carries the balance left after the spend.
      m_Services.EconomyTracking->TrackCardUpgrade(card.CardTrackingName(), coins,
                                                   m_Services.CurrencyManager->Coins());
    }
  }
  card.SpendOnLevelUp(coins, !shouldConsumeCoins);
  // With 300 remaining, a spend of 100 is saved and ends here, with no duplicates taken; a spend
  // of 300 goes on to complete the level.
  if (coins < remaining) {
    m_ArmoryData->Persist();
    return;
  }
  // The requirement, like the video count below, is read before IncreaseCardLevel so that it
  // belongs to the level just paid for. The tracking call further down reports the new level.
  const int required = card.RequiredCardsToLevelUp();
  ArmoryDeck* deck = m_ArmoryData->GetDeck(card.Type());
  if (deck) deck->ConsumeCards(card, required);
  const int videos = card.RvsUsedToLevelUp();
  card.IncreaseCardLevel();
  m_ArmoryData->Persist();
  // Raised after the save, so listeners find the duplicates, the price and the level settled.
  OnCardLevelUp.Invoke(card.Type());
  if (m_Services.EconomyTracking) {
    m_Services.EconomyTracking->TrackCardConsumption(card.CardTrackingItemType(), required,
                                                     deck ? deck->GetNumberOfCards(card) : 0);
  }
  m_ArmoryTracking.TrackCardUpgrade(card.CardTrackingName(), card.Type(), card.Level(),
                                    !shouldConsumeCoins, shouldConsumeCoins ? coins : 0, required,
                                    videos);
  if (AllCardsAreMaxUpgraded()) m_ArmoryTracking.TrackAllCardsMaxUpgrade();
}

// True for an empty collection, but it is asked only after a card has levelled up. Cards of
// unavailable types do not count.
bool ArmoryManager::AllCardsAreMaxUpgraded() const {
  for (game::CardType type : m_ArmoryData->AvailableCardTypes()) {
    for (const CardData* card : m_ArmoryData->GetCards(type)) {
      if (!card->IsMaxLevel()) return false;
    }
  }
  return true;
}

bool ArmoryManager::CanChampionsUseUltimate() const {
  return IsCardTypeAvailable(game::CardType::Champion) &&
         m_ConfigurationProvider->Config().AreUltimatesEnabled();
}

bool ArmoryManager::ExistLevelableCard() const {
  for (game::CardType type : m_ArmoryData->AvailableCardTypes()) {
    for (const CardData* card : m_ArmoryData->GetCards(type)) {
      // Asks for the whole remaining price, so a card that could only be paid in part does not
      // count: 80 coins against 100 left is not enough.
      if (IsLevelUpSpendingAffordable(*card, card->CurrentPrice(), true)) return true;
    }
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> ArmoryManager::GetSelectedCardsTrackingDictionary()
    const {
  std::vector<std::pair<std::string, std::string>> parameters;
  const std::pair<game::CardType, const char*> types[] = {
      {game::CardType::Cannon, "cannon"}, {game::CardType::Mob, "mob"}, {game::CardType::Champion, "champion"}};
  for (const auto& [type, prefix] : types) {
    // Null for an unavailable type as well as for a missing deck or front card; the fallbacks
    // "default" and 1 keep all six keys present in each report.
    const game::ICardData* front = GetSelectedCard(type);
    parameters.emplace_back(std::string(prefix) + "_name",
                            front ? front->CardTrackingName() : "default");
    parameters.emplace_back(std::string(prefix) + "_level",
                            std::to_string(front ? front->Level() : 1));
  }
  return parameters;
}

void ArmoryManager::CHEAT_UnlockAllCardsByType(game::CardType cardType) {
  for (CardData* card : m_ArmoryData->GetCards(cardType)) {
    UnlockCard(*card, game::ECardUnlockReason::Cheat);
  }
}

void ArmoryManager::CHEAT_ClearAllCards() {
  m_ArmoryData->CHEAT_ClearDecks();
  m_ArmoryData->Persist();
}

// Each pass grants a full requirement of duplicates and pays the whole remaining price without
// coins, so it completes one level and the loop moves towards the maximum. The usual collect and
// level-up events fire on each pass.
void ArmoryManager::LevelUpToMax(CardData& card) {
  while (!card.IsMaxLevel()) {
    AddCardsAndNotify(card.Id(), card.RequiredCardsToLevelUp(), game::CardCollectionSource::Cheating);
    m_ArmoryData->Persist();
    SpendOnCardLevelInternal(card, card.CurrentPrice(), false);
  }
}

void ArmoryManager::CHEAT_LevelUpAllCardToMaxLevel() {
  for (CardData* card : m_ArmoryData->Cards()) LevelUpToMax(*card);
  m_ArmoryData->Persist();
}

void ArmoryManager::CHEAT_LevelUpEquippedCardsToMaxLevel() {
  for (game::CardType type : m_ArmoryData->AvailableCardTypes()) {
    const ArmoryDeck* deck = m_ArmoryData->GetDeck(type);
    if (CardData* front = deck ? deck->FrontCard() : nullptr) LevelUpToMax(*front);
  }
  m_ArmoryData->Persist();
}

void ArmoryManager::CHEAT_LevelUpLastCard() {
  if (m_ArmoryData->Cards().empty()) {
    engine::log::Warning("The collection holds no card to level up");
    return;
  }
  // The early return above is needed because back() on an empty vector is undefined.
  CardData& last = *m_ArmoryData->Cards().back();
  SpendOnCardLevelInternal(last, last.CurrentPrice(), false);
  m_ArmoryData->Persist();
}

}  // namespace collection
