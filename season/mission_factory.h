#pragma once
// Makes missions from designer settings, and rebuilds them from their stored form.

#include <memory>
#include <optional>
#include <vector>

#include "season/mission.h"

#include "foundation/utils/random_source.h"

namespace foundation {
class ILocalization;
class ITaskFactory;
}  // namespace foundation

namespace season {

using MissionList = std::vector<std::unique_ptr<IMission>>;

class IMissionFactory {
 public:
  virtual ~IMissionFactory() = default;
  // Distinct settings drawn at random; none (logged) when the pool is too small.
  virtual std::optional<MissionList> CreateMissions(int missionsCount,
                                                    const std::vector<MissionSetting>& missionConfigs,
                                                    bool canSkipMission,
                                                    float difficultyModifier) = 0;
  // A mission of a setting not among the excluded; none (logged) when every setting is excluded.
  virtual std::unique_ptr<IMission> GetSingleMission(const MissionList& excludedMissions,
                                                     const std::vector<MissionSetting>& missionConfigs,
                                                     bool canSkipMission) = 0;
  // None (logged) when the setting is not in the pool or the task cannot be rebuilt.
  virtual std::unique_ptr<IMission> RecreateMissionFromStruct(
      const SerializableMission& serializableMission,
      const std::vector<MissionSetting>& missionConfigs) = 0;
};

class MissionFactory final : public IMissionFactory {
 public:
  // Without a localisation the description key itself is the format text.
  MissionFactory(foundation::ITaskFactory& taskFactory, foundation::IRandomSource& random,
                 foundation::ILocalization* localization = nullptr)
      : m_TaskFactory(taskFactory), m_Random(random), m_Localization(localization) {}
  // With a random stream of its own, so that drawing missions leaves the game's draws alone.
  MissionFactory(foundation::ITaskFactory& taskFactory,
                 std::unique_ptr<foundation::IRandomSource> random,
                 foundation::ILocalization* localization = nullptr)
      : m_TaskFactory(taskFactory),
        m_OwnRandom(std::move(random)),
        m_Random(*m_OwnRandom),
        m_Localization(localization) {}

  std::optional<MissionList> CreateMissions(int missionsCount,
                                            const std::vector<MissionSetting>& missionConfigs,
                                            bool canSkipMission, float difficultyModifier) override;
  std::unique_ptr<IMission> GetSingleMission(const MissionList& excludedMissions,
                                             const std::vector<MissionSetting>& missionConfigs,
                                             bool canSkipMission) override;
  std::unique_ptr<IMission> RecreateMissionFromStruct(
      const SerializableMission& serializableMission,
      const std::vector<MissionSetting>& missionConfigs) override;

 private:
  std::unique_ptr<IMission> CreateMission(const MissionSetting& setting, bool canSkipMission,
                                          float difficultyModifier);

  foundation::ITaskFactory& m_TaskFactory;
  std::string DescriptionFormat(const MissionSetting& setting) const;

  std::unique_ptr<foundation::IRandomSource> m_OwnRandom;
  foundation::IRandomSource& m_Random;
  foundation::ILocalization* m_Localization;
};

}  // namespace season
