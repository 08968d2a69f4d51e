/*
 * Builds and evaluates a task condition bound to one card. RegisterUseCardCondition gives the
 * factory two ways to make it: a setting draws a random unlocked card, while a stored condition
 * looks its card up by id. ToSerializable writes that id, so a restored condition keeps the card
 * first drawn. The registered lambdas hold the armory, random source and localisation by pointer,
 * so these must outlive the factory's use of them.
 */
#include "collection/tasks/condition_use_card.h"

#include "collection/i_armory_manager.h"
#include "collection/tasks/task_card_types.h"
#include "engine/log/log.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/utils/list_extensions.h"

namespace collection {

// The armory and the card are held by reference and must outlive the condition.
ConditionUseCard::ConditionUseCard(IArmoryManager& armory, foundation::ILocalization* localization,
                                   const game::ICardData& card)
    : m_ArmoryManager(armory), m_Localization(localization), m_CardData(card) {}

// Asks the armory at each call and caches nothing, so the answer follows a changed selection.
bool ConditionUseCard::IsFulfilled() {
  return m_ArmoryManager.IsCardSelected(m_CardData);
}

std::string ConditionUseCard::DescriptionParameter() {
  return m_Localization ? m_Localization->GetTranslation(m_CardData.CardNameKey()) : std::string();
}

std::shared_ptr<foundation::SerializableCondition> ConditionUseCard::ToSerializable() const {
  return std::make_shared<foundation::SerializableConditionUseCard>(m_CardData.Id());
}

void RegisterUseCardCondition(foundation::ConditionFactory& factory, IArmoryManager* armory,
                              foundation::IRandomSource& random,
                              foundation::ILocalization* localization) {
  foundation::IRandomSource* draw = &random;
  factory.RegisterSetting<foundation::ConditionSettingUseCard>(
      [armory, draw, localization](const foundation::ConditionSettingUseCard& useCard)
          -> std::shared_ptr<foundation::IConditionBase> {
        if (!armory) {
          engine::log::Error(
              "A use-card condition needs the card collection, which is not available");
          return nullptr;
        }
        const game::CardType type = FromTaskCardType(useCard.CardType());
        auto card = foundation::GetRandomValue(armory->GetUnlockedCards(type), *draw);
        // Both levels are tested before the double dereference: the draw may give no entry, or an
        // entry that is a null pointer.
        if (!card || !*card) {
          engine::log::Error("A use-card condition needs an unlocked card of type {}, there is none",
                             static_cast<int>(type));
          return nullptr;
        }
        return std::make_shared<ConditionUseCard>(*armory, localization, **card);
      });
  factory.RegisterStored<foundation::SerializableConditionUseCard>(
      [armory, localization](const foundation::SerializableConditionUseCard& useCard)
          -> std::shared_ptr<foundation::IConditionBase> {
        // A null armory also ends as a null card, so the check below guards *armory too.
        const game::ICardData* card = armory ? armory->GetCard(useCard.CardId) : nullptr;
        if (!card) {
          engine::log::Error(
              "Stored use-card condition names card {}, which does not exist; dropped",
              useCard.CardId);
          return nullptr;
        }
        return std::make_shared<ConditionUseCard>(*armory, localization, *card);
      });
}

}  // namespace collection
