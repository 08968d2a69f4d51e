#pragma once
// Builds run-time conditions from designer settings or from their stored form.

#include <memory>

namespace collection {
class IArmoryManager;
}
namespace level {
class IGameEventsDispatcher;
}
namespace foundation {
class ILocalization;
}

namespace foundation {

class ConditionSetting;
class IConditionBase;
class IDateTimeProvider;
class IRandomSource;
class SerializableCondition;

class IConditionFactory {
 public:
  virtual ~IConditionFactory() = default;
  // Throws std::logic_error (not implemented) for a specific-date setting and
  // std::out_of_range ("GetType") for an unknown setting class. A use-card setting whose card
  // type has no unlocked card gives none, with a logged error.
  virtual std::shared_ptr<IConditionBase> CreateCondition(const ConditionSetting& setting) = 0;
  // Throws std::out_of_range ("serializableCondition") for an unknown stored class. A use-card
  // condition whose card no longer exists gives none, with a logged error.
  virtual std::shared_ptr<IConditionBase> CreateCondition(const SerializableCondition& stored) = 0;
};

class ConditionFactory final : public IConditionFactory {
 public:
  // The armory and dispatcher may be null when their features are not part of the run: the
  // conditions that need them are then refused (logged).
  ConditionFactory(collection::IArmoryManager* armory, IDateTimeProvider& dateTimeProvider,
                   level::IGameEventsDispatcher* dispatcher, IRandomSource& random,
                   foundation::ILocalization* localization = nullptr)
      : m_Armory(armory),
        m_DateTimeProvider(dateTimeProvider),
        m_Dispatcher(dispatcher),
        m_Random(random),
        m_Localization(localization) {}

  std::shared_ptr<IConditionBase> CreateCondition(const ConditionSetting& setting) override;
  std::shared_ptr<IConditionBase> CreateCondition(const SerializableCondition& stored) override;

 private:
  collection::IArmoryManager* m_Armory;
  IDateTimeProvider& m_DateTimeProvider;
  level::IGameEventsDispatcher* m_Dispatcher;
  IRandomSource& m_Random;
  foundation::ILocalization* m_Localization;
};

}  // namespace foundation
