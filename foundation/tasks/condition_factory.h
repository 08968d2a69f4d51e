#pragma once
// Builds run-time conditions from designer settings or from their stored form. The factory
// keeps a registry, setting class or stored class → creation callback, that the parts owning
// the followed events fill (the composition root registers them); the foundation itself
// registers the time limit, and the specific date, which has no run-time condition.
//
//   foundation::ConditionFactory conditions(dateTimeProvider, localization);
//   conditions.RegisterSetting<foundation::DontLoseConditionSetting>(
//       [&bus](const foundation::DontLoseConditionSetting&) {
//         return std::make_shared<level::ConditionDontLose>(bus);
//       });

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace foundation {

class ConditionSetting;
class IConditionBase;
class IDateTimeProvider;
class ILocalization;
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
  using SettingCreator = std::function<std::shared_ptr<IConditionBase>(const ConditionSetting&)>;
  using StoredCreator =
      std::function<std::shared_ptr<IConditionBase>(const SerializableCondition&)>;

  explicit ConditionFactory(IDateTimeProvider& dateTimeProvider,
                            ILocalization* localization = nullptr);

  // The creator of conditions from settings of class Setting; it may give none (logged) when a
  // part the condition needs is missing. A later registration of the class replaces the
  // earlier one.
  template <class Setting, class Create>
  void RegisterSetting(Create create) {
    m_FromSetting[std::type_index(typeid(Setting))] =
        [create = std::move(create)](const ConditionSetting& setting) {
          return create(static_cast<const Setting&>(setting));
        };
  }
  // The same for stored conditions of class Stored.
  template <class Stored, class Create>
  void RegisterStored(Create create) {
    m_FromStored[std::type_index(typeid(Stored))] =
        [create = std::move(create)](const SerializableCondition& stored) {
          return create(static_cast<const Stored&>(stored));
        };
  }

  std::shared_ptr<IConditionBase> CreateCondition(const ConditionSetting& setting) override;
  std::shared_ptr<IConditionBase> CreateCondition(const SerializableCondition& stored) override;

 private:
  std::unordered_map<std::type_index, SettingCreator> m_FromSetting;
  std::unordered_map<std::type_index, StoredCreator> m_FromStored;
};

}  // namespace foundation
