#pragma once
// The use-card task condition: the task counts only while its card leads its deck.

#include <memory>
#include <string>

#include "foundation/tasks/i_condition_base.h"

namespace foundation {
class ConditionFactory;
class ILocalization;
class IRandomSource;
}  // namespace foundation

namespace game {
class ICardData;
}  // namespace game

namespace collection {

class IArmoryManager;

// Counts only while its card is the front card of its deck.
class ConditionUseCard final : public foundation::IConditionBase {
 public:
  ConditionUseCard(IArmoryManager& armory, foundation::ILocalization* localization,
                   const game::ICardData& card);

  bool IsFulfilled() override;
  // The card's localised name (empty without localisation).
  std::string DescriptionParameter() override;
  std::shared_ptr<foundation::SerializableCondition> ToSerializable() const override;
  const game::ICardData& CardData() const { return m_CardData; }

 private:
  IArmoryManager& m_ArmoryManager;
  foundation::ILocalization* m_Localization;
  const game::ICardData& m_CardData;
};

// Registers the use-card setting (its card drawn among the unlocked cards of the setting's type)
// and stored condition (its card named by id). Without the collection (null), without an
// unlocked card of the type, or for a stored card that no longer exists, they give no condition,
// with a logged error.
void RegisterUseCardCondition(foundation::ConditionFactory& factory, IArmoryManager* armory,
                              foundation::IRandomSource& random,
                              foundation::ILocalization* localization);

}  // namespace collection
