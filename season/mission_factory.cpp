/*
 * Turns designer settings into missions, either fresh or from their stored form. Both ways end in
 * a MissionBase put together from a setting, a task made by the task factory and the description
 * format, and a null task gives a null mission. A fresh mission takes its task from the setting
 * and starts unclaimed; a rebuilt one takes the stored task and the stored flags. The random
 * source decides which settings are drawn.
 */
#include "season/mission_factory.h"

#include <algorithm>

#include "engine/log/log.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/utils/random_source.h"

namespace season {

std::string MissionFactory::DescriptionFormat(const MissionSetting& setting) const {
  const std::string& key = setting.m_VisualSettings.m_MissionLocalizationKey;
  return m_Localization ? m_Localization->GetTranslation(key) : key;
}

std::unique_ptr<IMission> MissionFactory::CreateMission(const MissionSetting& setting,
                                                        bool canSkipMission,
                                                        float difficultyModifier) {
  std::unique_ptr<foundation::TaskBase> task =
      m_TaskFactory.CreateTask(setting.m_TaskSetting, difficultyModifier);
  if (!task) return nullptr;
  return std::make_unique<MissionBase>(setting.Id, setting.m_Reward, setting.m_VisualSettings,
                                       std::move(task), canSkipMission, false,
                                       DescriptionFormat(setting));
}

std::optional<MissionList> MissionFactory::CreateMissions(
    int missionsCount, const std::vector<MissionSetting>& missionConfigs, bool canSkipMission,
    float difficultyModifier) {
  if (static_cast<int>(missionConfigs.size()) < missionsCount) {
    engine::log::Error(" {} is higher than Available missions count {}", missionsCount,
                       missionConfigs.size());
    return std::nullopt;
  }
  // The pool points into missionConfigs instead of copying settings, so the caller's vector must
  // not change during the draw.
  std::vector<const MissionSetting*> pool;
  for (const MissionSetting& s : missionConfigs) pool.push_back(&s);
  MissionList missions;
  for (int i = 0; i < missionsCount; ++i) {
    // The index relies on Range leaving out its upper end. With 5 settings and 3 missions the
    // draws are among 5, 4 and 3, and the size check above keeps the pool from running empty.
    const int index = m_Random.Range(0, static_cast<int>(pool.size()));
    if (auto mission = CreateMission(*pool[index], canSkipMission, difficultyModifier)) {
      missions.push_back(std::move(mission));
    }
    // Erased whether or not a mission came of it, so a setting is not drawn twice; the list is
    // shorter than missionsCount when a task could not be made.
    pool.erase(pool.begin() + index);
  }
  return missions;
}

std::unique_ptr<IMission> MissionFactory::GetSingleMission(
    const MissionList& excludedMissions, const std::vector<MissionSetting>& missionConfigs,
    bool canSkipMission) {
  // Drawn among the settings that are left, so the draw always ends.
  std::vector<const MissionSetting*> left;
  for (const MissionSetting& s : missionConfigs) {
    const bool excluded = std::any_of(excludedMissions.begin(), excludedMissions.end(),
                                      [&](const auto& m) { return m && m->SettingsId() == s.Id; });
    if (!excluded) left.push_back(&s);
  }
  if (left.empty()) {
    engine::log::Error("No mission setting is left outside the {} current missions",
                       excludedMissions.size());
    return nullptr;
  }
  return CreateMission(*left[m_Random.Range(0, static_cast<int>(left.size()))], canSkipMission,
                       1.0f);
}

std::unique_ptr<IMission> MissionFactory::RecreateMissionFromStruct(
    const SerializableMission& serializableMission,
    const std::vector<MissionSetting>& missionConfigs) {
  auto it = std::find_if(missionConfigs.begin(), missionConfigs.end(), [&](const MissionSetting& s) {
    return s.Id == serializableMission.SettingsId;
  });
  if (it == missionConfigs.end()) {
    engine::log::Error("Not found MissionSetting with id {}", serializableMission.SettingsId);
    return nullptr;
  }
  std::unique_ptr<foundation::TaskBase> task = m_TaskFactory.CreateTask(serializableMission.Task);
  if (!task) return nullptr;
  // Reward, icons and text come from the current setting, and the task and flags from storage, so
  // an edited setting also shows on missions stored earlier.
  return std::make_unique<MissionBase>(it->Id, it->m_Reward, it->m_VisualSettings, std::move(task),
                                       serializableMission.CanBeSkipped,
                                       serializableMission.IsClaimed,
                                       DescriptionFormat(*it));
}

}  // namespace season
