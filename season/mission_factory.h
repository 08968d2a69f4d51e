#pragma once
// Makes missions from designer settings, and rebuilds them from their stored form.

#include <memory>
#include <optional>
#include <vector>

#include "season/mission.h"

namespace foundation {
class IRandomSource;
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
  MissionFactory(foundation::ITaskFactory& taskFactory, foundation::IRandomSource& random)
      : m_TaskFactory(taskFactory), m_Random(random) {}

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
  foundation::IRandomSource& m_Random;
};

}  // namespace season
