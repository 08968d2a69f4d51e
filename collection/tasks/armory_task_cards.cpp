/*
 * Answers the task engine's card questions from the armory, translating its card types on the way
 * and returning plain ids and name keys instead of card objects.
 */
#include "collection/tasks/armory_task_cards.h"

#include "collection/i_armory_manager.h"
#include "collection/tasks/task_card_types.h"

namespace collection {

std::vector<int> ArmoryTaskCards::GetCardIds(foundation::TaskCardType type,
                                             bool unlockedOnly) const {
  if (!m_ArmoryManager) return {};
  const game::CardType cardType = FromTaskCardType(type);
  const std::vector<const game::ICardData*> cards = unlockedOnly
                                                  ? m_ArmoryManager->GetUnlockedCards(cardType)
                                                  : m_ArmoryManager->GetCards(cardType);
  std::vector<int> ids;
  ids.reserve(cards.size());
  // A null entry becomes -1 instead of being dropped, so the result has as many ids as the armory
  // returned cards.
  for (const game::ICardData* card : cards) ids.push_back(card ? card->Id() : -1);
  return ids;
}

std::optional<std::string> ArmoryTaskCards::GetCardNameKey(int cardId) const {
  const game::ICardData* card = m_ArmoryManager ? m_ArmoryManager->GetCard(cardId) : nullptr;
  if (!card) return std::nullopt;
  return card->CardNameKey();
}

}  // namespace collection
