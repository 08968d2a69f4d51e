#pragma once
// Long-term goals in four sections, each wrapping one task. At every main-menu entry the check
// stamps newly completed achievements with their unlock date and announces at most one of them.
// Progress, dates and the presented / notified flags live in the saved AchievementsData.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_setting.h"

namespace foundation {
class IDateTimeProvider;
class ILocalization;
class ITaskFactory;
class TaskBase;
}  // namespace foundation
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace season {

enum class EAchievementSections : int { Battle = 0, Armory = 1, Seasons = 2, Events = 3 };

struct AchievementsConfiguration {
  static constexpr const char* kItemName = "AchievementsConfiguration";
  bool m_IsFeatureEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AchievementsConfiguration, m_IsFeatureEnabled)
};

// Developer override of the achievements' switch: while its flag is set, it replaces the remote
// item.
struct AchievementsCheatConfiguration {
  static constexpr const char* kAssetName = "AchievementsCheatConfiguration";
  bool m_ShouldOverrideQuorinTune = false;
  bool m_IsFeatureEnabled = false;
  bool IsFeatureEnabled(const AchievementsConfiguration& remote) const {
    return m_ShouldOverrideQuorinTune ? m_IsFeatureEnabled : remote.m_IsFeatureEnabled;
  }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AchievementsCheatConfiguration, m_ShouldOverrideQuorinTune,
                                              m_IsFeatureEnabled)
};

struct AchievementVisualSettings {
  std::string m_NameKey;
  std::string m_DescriptionKey;
  std::string m_BadgeSprite;
  std::string m_Prefab3D;
  float m_OverrideUiShadowScale = 1.0f;
};

struct AchievementConfig {
  std::int32_t Id = 0;
  AchievementVisualSettings m_AchievementVisualSettings;
  foundation::TaskSetting m_TaskSetting;
  bool m_SingleCommit = false;
};

struct AchievementSectionConfig {
  EAchievementSections m_Section = EAchievementSections::Battle;
  std::string m_SectionNameKey;
  std::vector<AchievementConfig> m_Configs;
};

struct SerializedAchievement {
  std::int32_t AchievementID = 0;
  foundation::SerializableTask SerializableTask;
  bool IsPresented = false;
  std::string UnlockDate;
  bool IsNotified = false;
};

struct SerializableSection {
  EAchievementSections AchievementSectionsType = EAchievementSections::Battle;
  std::vector<SerializedAchievement> Achievements;
};

// The saved record's content; the owner of the save writes it where records go.
struct AchievementsData {
  std::vector<SerializableSection> m_AchievementsSections;
  nlohmann::ordered_json ToJson() const;
  // A field of the wrong type throws; the caller keeps its record.
  static AchievementsData FromJson(const nlohmann::json& json);
};

class Achievement {
 public:
  Achievement(const AchievementConfig& config, std::unique_ptr<foundation::TaskBase> task);
  ~Achievement();
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;

  std::int32_t Id() const { return m_Id; }
  foundation::TaskBase& Task() { return *m_Task; }
  const foundation::TaskBase& Task() const { return *m_Task; }
  const AchievementConfig& Config() const { return m_Config; }
  bool IsPresented = false;
  bool IsNotified = false;
  std::string UnlockDate;

 private:
  std::int32_t m_Id;
  AchievementConfig m_Config;
  std::unique_ptr<foundation::TaskBase> m_Task;
  engine::EventToken m_ProgressToken = 0;
};

struct AchievementsSection {
  const AchievementSectionConfig* m_SectionConfig = nullptr;
  std::vector<std::unique_ptr<Achievement>> m_Achievements;
  int m_CompletedAchievements = 0;
};

// The name pattern's argument: the season's name for a won-season task, else the target amount
// abbreviated with one decimal.
std::string GetSeasonName(int month, foundation::ILocalization* localization);
std::string GetAchievementName(const AchievementConfig& config, foundation::ILocalization* localization);

class AchievementsManager {
 public:
  // What the toast shows of the announced achievement.
  using OpenToast = std::function<void(const Achievement& achievement, const std::string& name)>;
  using SaveRecord = std::function<void(const AchievementsData&)>;

  AchievementsManager(bool isFeatureEnabled, std::vector<AchievementSectionConfig> sections,
                      AchievementsData& record, SaveRecord save,
                      foundation::ITaskFactory& taskFactory,
                      foundation::IDateTimeProvider& dateTimeProvider,
                      foundation::ILocalization* localization,
                      foundation::ITrackingManager* tracking, std::function<int()> playerLevel,
                      OpenToast openToast);

  bool IsFeatureEnabled() const { return m_IsFeatureEnabled; }
  void Initialize();
  const std::vector<AchievementsSection>& AchievementsSections() const { return m_Sections; }
  void CheckCompletedAchievements();
  void SaveAchievements();
  // The detail of an achievement was opened: it counts as seen from now on.
  void AchievementPresented(Achievement& achievement);
  void AchievementsScreenOpened();

  engine::Event<void(int)> OnAchievementUnlocked;
  engine::Event<void()> OnAchievementScreenOpened;

 private:
  void ReplaceBySaved();

  bool m_IsFeatureEnabled;
  std::vector<AchievementSectionConfig> m_SectionConfigs;
  AchievementsData& m_Record;
  SaveRecord m_Save;
  foundation::ITaskFactory& m_TaskFactory;
  foundation::IDateTimeProvider& m_DateTimeProvider;
  foundation::ILocalization* m_Localization;
  foundation::ITrackingManager* m_Tracking;
  std::function<int()> m_PlayerLevel;
  OpenToast m_OpenToast;
  std::vector<AchievementsSection> m_Sections;
};

}  // namespace season
