#include "foundation/tasks/condition_factory.h"

#include <stdexcept>
#include <typeinfo>

#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/conditions.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/utils/list_extensions.h"

namespace foundation {

std::shared_ptr<IConditionBase> ConditionFactory::CreateCondition(const ConditionSetting& setting) {
  if (auto* timeLimit = dynamic_cast<const CompleteTimeLimitConditionSettings*>(&setting)) {
    return std::make_shared<ConditionTimeLimit>(m_DateTimeProvider, m_Localization,
                                                timeLimit->Hours(), MinDateTime());
  }
  if (dynamic_cast<const ConditionSpecificDate*>(&setting)) {
    throw std::logic_error("ConditionSpecificDate is not implemented");
  }
  if (auto* useCard = dynamic_cast<const ConditionSettingUseCard*>(&setting)) {
    if (!m_Armory) {
      engine::log::Error("A use-card condition needs the card collection, which is not available");
      return nullptr;
    }
    auto card = GetRandomValue(m_Armory->GetUnlockedCards(useCard->CardType()), m_Random);
    if (!card || !*card) {
      engine::log::Error("A use-card condition needs an unlocked card of type {}, there is none",
                         static_cast<int>(useCard->CardType()));
      return nullptr;
    }
    return std::make_shared<ConditionUseCard>(*m_Armory, m_Localization, **card);
  }
  if (dynamic_cast<const DontLoseConditionSetting*>(&setting)) {
    if (!m_Dispatcher) {
      engine::log::Error("A don't-lose condition needs the game events dispatcher");
      return nullptr;
    }
    return std::make_shared<ConditionDontLose>(*m_Dispatcher);
  }
  throw std::out_of_range("GetType: " + engine::di::DemangledName(typeid(setting)));
}

std::shared_ptr<IConditionBase> ConditionFactory::CreateCondition(
    const SerializableCondition& stored) {
  if (auto* timeLimit = dynamic_cast<const SerializableTimeLimitCondition*>(&stored)) {
    return std::make_shared<ConditionTimeLimit>(m_DateTimeProvider, m_Localization,
                                                timeLimit->Hours, timeLimit->ExpirationTime);
  }
  if (auto* useCard = dynamic_cast<const SerializableConditionUseCard*>(&stored)) {
    const collection::ICardData* card = m_Armory ? m_Armory->GetCard(useCard->CardId) : nullptr;
    if (!card) {
      engine::log::Error("Stored use-card condition names card {}, which does not exist; dropped",
                         useCard->CardId);
      return nullptr;
    }
    return std::make_shared<ConditionUseCard>(*m_Armory, m_Localization, *card);
  }
  if (dynamic_cast<const SerializableDontLoseCondition*>(&stored)) {
    if (!m_Dispatcher) {
      engine::log::Error("A don't-lose condition needs the game events dispatcher");
      return nullptr;
    }
    return std::make_shared<ConditionDontLose>(*m_Dispatcher);
  }
  throw std::out_of_range("serializableCondition: " + engine::di::DemangledName(typeid(stored)));
}

}  // namespace foundation
