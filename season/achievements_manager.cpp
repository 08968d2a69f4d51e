/*
 * Turns the achievement configuration into live tasks, restores their saved state and announces
 * completions. Initialize builds the sections and either writes a first record or lets
 * ReplaceBySaved merge the stored one in; it must run before the other calls, which work on those
 * sections. CheckCompletedAchievements stamps dates, picks the achievement to announce and
 * refreshes the completed counts that the panel shows. Changes are made on the Achievement
 * objects, and SaveAchievements copies them all into the shared record before calling the save
 * function.
 */
#include "season/achievements_manager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/log/log.h"
#include "foundation/clock/date_time.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "foundation/ui/number_abbreviation.h"
#include "foundation/utils/random_source.h"

namespace season {

namespace {

// Without a localization the key itself serves as the text, so names stay non-empty and
// distinguishable.
std::string Translate(foundation::ILocalization* localization, const std::string& key) {
  return localization ? localization->GetTranslation(key) : key;
}

// "Win {0} battles" with "50" gives "Win 50 battles". A pattern without the placeholder comes back
// unchanged, and a second placeholder stays as it is.
std::string ReplaceFirstArgument(std::string pattern, const std::string& argument) {
  const std::size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, argument);
  return pattern;
}

}  // namespace

// Sections are stored by enum number, so renumbering EAchievementSections would attach saved
// progress to the wrong section. The ordered json type keeps the fields in the order written here.
nlohmann::ordered_json AchievementsData::ToJson() const {
  nlohmann::ordered_json sections = nlohmann::ordered_json::array();
  for (const SerializableSection& s : m_AchievementsSections) {
    nlohmann::ordered_json achievements = nlohmann::ordered_json::array();
    for (const SerializedAchievement& a : s.Achievements) {
      achievements.push_back({{"AchievementID", a.AchievementID},
                              {"SerializableTask", a.SerializableTask.ToJson()},
                              {"IsPresented", a.IsPresented},
                              {"UnlockDate", a.UnlockDate},
                              {"IsNotified", a.IsNotified}});
    }
    sections.push_back({{"AchievementSectionsType", static_cast<int>(s.AchievementSectionsType)},
                        {"Achievements", std::move(achievements)}});
  }
  return {{"m_AchievementsSections", std::move(sections)}};
}

// The section type and the achievement id are required, and their absence throws; the flags, the
// date and the lists fall back to defaults. Without a section list the result is empty, which
// Initialize treats as a first run.
AchievementsData AchievementsData::FromJson(const nlohmann::json& json) {
  AchievementsData data;
  for (const auto& s : json.value("m_AchievementsSections", nlohmann::json::array())) {
    SerializableSection section;
    // An unknown number passes through the cast unnoticed here; ReplaceBySaved later finds no
    // section for it and skips it.
    section.AchievementSectionsType =
        static_cast<EAchievementSections>(s.at("AchievementSectionsType").get<int>());
    for (const auto& a : s.value("Achievements", nlohmann::json::array())) {
      SerializedAchievement saved;
      saved.AchievementID = a.at("AchievementID").get<std::int32_t>();
      if (a.contains("SerializableTask")) {
        saved.SerializableTask = foundation::SerializableTask::FromJson(a.at("SerializableTask"));
      }
      saved.IsPresented = a.value("IsPresented", false);
      saved.UnlockDate = a.value("UnlockDate", "");
      saved.IsNotified = a.value("IsNotified", false);
      section.Achievements.push_back(std::move(saved));
    }
    data.m_AchievementsSections.push_back(std::move(section));
  }
  return data;
}

// The configuration is copied, so the achievement does not depend on the lifetime of the one
// passed in. The task must not be null, since the constructor subscribes to it at once.
Achievement::Achievement(const AchievementConfig& config, std::unique_ptr<foundation::TaskBase> task)
    : m_Id(config.Id), m_Config(config), m_Task(std::move(task)) {
  // A single-commit achievement completes only when one step reaches the target.
  m_ProgressToken = m_Task->OnTaskProgressed.Add([this] {
    // With a target of 10, a step that leaves the amount at 7 is reset, so a later 3 does not add
    // up to 10; a single step of 10 stands.
    if (m_Config.m_SingleCommit && m_Task->CurrentAmount() < m_Task->TargetAmount()) {
      m_Task->Reset(false);
    }
  });
}

// The handler captures this, so it is removed while the task still exists; members are destroyed
// only after this body.
Achievement::~Achievement() { m_Task->OnTaskProgressed.Remove(m_ProgressToken); }

// Groups the months in threes and numbers them 1 to 3 within a group: December, January and
// February share one key, so month 2 gives number 3. A month outside 1 to 12 keeps the starting
// values and reads like June.
std::string GetSeasonName(int month, foundation::ILocalization* localization) {
  std::string key = "Season_Title1_Line1";
  int number = 1;
  if (month == 12) {
    key = "Season_Title3_Line1";
  } else if (month >= 1 && month <= 2) {
    key = "Season_Title3_Line1";
    number = month + 1;
  } else if (month >= 3 && month <= 5) {
    key = "Season_Title4_Line1";
    number = month - 2;
  } else if (month >= 6 && month <= 8) {
    // June to August use the key set at the start, so only the number changes.
    number = month - 5;
  } else if (month >= 9 && month <= 11) {
    key = "Season_Title2_Line1";
    number = month - 8;
  }
  std::string text = Translate(localization, key);
  // Works byte by byte. Taking unsigned char matters: passing a negative char to tolower is
  // undefined, and bytes of non-ASCII text may be negative.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text + "\n" + std::to_string(number);
}

std::string GetAchievementName(const AchievementConfig& config,
                               foundation::ILocalization* localization) {
  const std::string pattern = Translate(localization, config.m_AchievementVisualSettings.m_NameKey);
  const foundation::TaskSetting& task = config.m_TaskSetting;
  if (task.CounterType() == foundation::CounterType::WinSeason) {
    return ReplaceFirstArgument(pattern, GetSeasonName(task.SeasonData().Month, localization));
  }
  // The name shows the designer's amount; a drawn amount would change from call to call, so
  // the draw is fixed.
  foundation::StdRandomSource fixed(0);
  return ReplaceFirstArgument(
      pattern, foundation::NumberAbbreviation::Abbreviate(task.CalculateTargetAmount(1.0f, fixed), 1));
}

// Only stores its arguments; the work starts in Initialize. The record, the task factory and the
// date provider are kept by reference and must outlive the manager. Localization and tracking may
// be null, and the save, level and toast functions may be empty, as they are tested before use.
AchievementsManager::AchievementsManager(
    bool isFeatureEnabled, std::vector<AchievementSectionConfig> sections, AchievementsData& record,
    SaveRecord save, foundation::ITaskFactory& taskFactory,
    foundation::IDateTimeProvider& dateTimeProvider, foundation::ILocalization* localization,
    foundation::ITrackingManager* tracking, std::function<int()> playerLevel, OpenToast openToast)
    : m_IsFeatureEnabled(isFeatureEnabled),
      m_SectionConfigs(std::move(sections)),
      m_Record(record),
      m_Save(std::move(save)),
      m_TaskFactory(taskFactory),
      m_DateTimeProvider(dateTimeProvider),
      m_Localization(localization),
      m_Tracking(tracking),
      m_PlayerLevel(std::move(playerLevel)),
      m_OpenToast(std::move(openToast)) {}

void AchievementsManager::Initialize() {
  // A disabled feature leaves the sections empty and the stored record untouched.
  if (!m_IsFeatureEnabled) return;
  const bool hadSections = !m_Record.m_AchievementsSections.empty();
  m_Sections.clear();
  for (const AchievementSectionConfig& config : m_SectionConfigs) {
    AchievementsSection section;
    // Points into m_SectionConfigs, which is not changed after construction; altering that vector
    // later would leave the sections with dangling pointers.
    section.m_SectionConfig = &config;
    for (const AchievementConfig& a : config.m_Configs) {
      // A setting for which the factory returns no task is left out, so a section can hold fewer
      // achievements than its configuration lists.
      if (auto task = m_TaskFactory.CreateTask(a.m_TaskSetting, 1.0f)) {
        section.m_Achievements.push_back(std::make_unique<Achievement>(a, std::move(task)));
      }
    }
    m_Sections.push_back(std::move(section));
  }
  // Only a first run writes immediately. A merged record is not saved here, so entries that the
  // configuration dropped stay in it until the next SaveAchievements.
  if (!hadSections) {
    SaveAchievements();
  } else {
    ReplaceBySaved();
  }
}

void AchievementsManager::ReplaceBySaved() {
  // What the save lacks keeps its fresh state; saved entries the configuration lacks are dropped.
  bool loadedAny = false;
  for (const SerializableSection& saved : m_Record.m_AchievementsSections) {
    auto section = std::find_if(m_Sections.begin(), m_Sections.end(), [&](const AchievementsSection& s) {
      return s.m_SectionConfig->m_Section == saved.AchievementSectionsType;
    });
    // One unknown section is logged and skipped, so the remaining sections still load.
    if (section == m_Sections.end()) {
      engine::log::Error("section type not found {}", static_cast<int>(saved.AchievementSectionsType));
      continue;
    }
    for (const SerializedAchievement& a : saved.Achievements) {
      // Matched by id and not by position, so the configuration can be reordered. If an id occurs
      // twice in the save, the later usable entry wins.
      auto current = std::find_if(section->m_Achievements.begin(), section->m_Achievements.end(),
                                  [&](const auto& c) { return c->Id() == a.AchievementID; });
      if (current == section->m_Achievements.end()) continue;
      std::unique_ptr<foundation::TaskBase> task = m_TaskFactory.CreateTask(a.SerializableTask);
      // When the saved task cannot be recreated, the fresh achievement stays, with its flags and
      // date unset.
      if (!task) continue;
      // Combines the current configuration with the saved task. The constructor copies the
      // configuration, which is needed because the old achievement that owns it is freed when the
      // new one takes its place.
      auto rebuilt = std::make_unique<Achievement>((*current)->Config(), std::move(task));
      rebuilt->IsPresented = a.IsPresented;
      rebuilt->IsNotified = a.IsNotified;
      rebuilt->UnlockDate = a.UnlockDate;
      *current = std::move(rebuilt);
      loadedAny = true;
    }
  }
  if (!loadedAny) engine::log::Error("No stored achievements found");
}

// Replaces the record's entire content with the live sections. It must therefore not run before
// Initialize: with no sections yet, it would overwrite the stored progress with an empty list.
void AchievementsManager::SaveAchievements() {
  m_Record.m_AchievementsSections.clear();
  for (const AchievementsSection& section : m_Sections) {
    SerializableSection saved;
    saved.AchievementSectionsType = section.m_SectionConfig->m_Section;
    for (const auto& a : section.m_Achievements) {
      SerializedAchievement entry;
      entry.AchievementID = a->Id();
      entry.SerializableTask.OverrideValues(a->Task());
      entry.IsPresented = a->IsPresented;
      entry.UnlockDate = a->UnlockDate;
      entry.IsNotified = a->IsNotified;
      saved.Achievements.push_back(std::move(entry));
    }
    m_Record.m_AchievementsSections.push_back(std::move(saved));
  }
  // Without a save function the shared record is still up to date in memory.
  if (m_Save) m_Save(m_Record);
}

// Announces at most one achievement per call and leaves the others for later calls. With three new
// completions, the first call opens a toast for one and reports 3 unseen; the next opens a toast
// for the second and still reports 3 if none has been presented.
void AchievementsManager::CheckCompletedAchievements() {
  if (!m_IsFeatureEnabled) return;
  bool toastShown = false;
  int unseen = 0;
  for (AchievementsSection& section : m_Sections) {
    int completed = 0;
    for (auto& a : section.m_Achievements) {
      if (!a->Task().IsComplete()) continue;
      // Stamped once and kept by later checks. The date is that of the check which first finds the
      // task complete, not of the moment it was completed.
      if (a->UnlockDate.empty()) {
        a->UnlockDate = foundation::FormatDateTime(m_DateTimeProvider.Now(), "M/d/yyyy");
      }
      ++completed;
      // Presented achievements count as completed for the header, but neither as unseen nor for a
      // toast.
      if (a->IsPresented) continue;
      ++unseen;
      // Tested after the unseen count, so achievements waiting for their toast, or already
      // notified, are still reported.
      if (toastShown || a->IsNotified) continue;
      // Set even when there is no toast function, so the announcement is used up and the next call
      // moves on to another achievement.
      a->IsNotified = true;
      const std::string name = GetAchievementName(a->Config(), m_Localization);
      engine::log::Info("Achievement unlocked: {} ({})", name, a->Id());
      if (m_OpenToast) m_OpenToast(*a, name);
      if (m_Tracking) {
        m_Tracking->TrackCustomEvent(
            "achievement_unlocked",
            {{"achievement_id", std::to_string(a->Id())},
             {"player_level", std::to_string(m_PlayerLevel ? m_PlayerLevel() : 0)}});
      }
      toastShown = true;
    }
    section.m_CompletedAchievements = completed;
  }
  // Raised before the save, so changes that listeners make to achievements are included in it. A
  // count of 0 is not reported, so listeners do not learn here that the last unseen one was
  // presented.
  if (unseen > 0) OnAchievementUnlocked.Invoke(unseen);
  SaveAchievements();
}

// The achievement should be one from this manager's sections, since the save below writes only
// those. Repeated calls leave the mark as it is but are tracked and saved again.
void AchievementsManager::AchievementPresented(Achievement& achievement) {
  achievement.IsPresented = true;
  if (m_Tracking) {
    m_Tracking->TrackCustomEvent("achievement_details_view ",
                                 {{"achievement_id", std::to_string(achievement.Id())}});
  }
  SaveAchievements();
}

void AchievementsManager::AchievementsScreenOpened() {
  if (m_Tracking) m_Tracking->TrackCustomEvent("achievement_list_view", {});
  // Listeners are told whether or not tracking is available.
  OnAchievementScreenOpened.Invoke();
}

}  // namespace season
