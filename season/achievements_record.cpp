/*
 * Loads the saved achievements from JSON, takes over the list of another record, and turns the
 * designer's JSON into section configs. Loading and merging both end in m_Data, which stays as it
 * was when the input is of a foreign type or does not read. The config reader never touches the
 * record; it drops unknown sections and unreadable achievements and keeps the rest.
 */
#include "season/achievements_record.h"

#include <exception>

#include "engine/log/log.h"
#include "season/missions_config.h"

namespace season {

void AchievementsRecord::MergeWith(foundation::BaseData& other) {
  // A record of another type fails the cast and changes nothing. Otherwise the list is replaced,
  // not combined achievement by achievement.
  if (auto* copy = dynamic_cast<AchievementsRecord*>(&other)) {
    m_Data.m_AchievementsSections = copy->m_Data.m_AchievementsSections;
  }
}

void AchievementsRecord::PopulateFromJson(const nlohmann::ordered_json& json) {
  if (!json.contains("m_AchievementsSections")) return;
  // Parsed aside first: a member of the wrong type throws and leaves the record as it was.
  AchievementsData read = AchievementsData::FromJson(nlohmann::json::parse(json.dump()));
  m_Data = std::move(read);
}

std::vector<AchievementSectionConfig> ReadAchievementsConfigContainer(const nlohmann::json& json) {
  std::vector<AchievementSectionConfig> sections;
  for (const nlohmann::json& entry : json.value("m_Sections", nlohmann::json::array())) {
    AchievementSectionConfig section;
    // A missing m_Section reads as -1 and faces the same range check as a wrong number. That check
    // takes its bounds from Battle and Events, so a new section type must lie between them.
    const int type = entry.value("m_Section", -1);
    if (type < static_cast<int>(EAchievementSections::Battle) ||
        type > static_cast<int>(EAchievementSections::Events)) {
      engine::log::Error("An achievements section of unknown type {} is left out", type);
      continue;
    }
    section.m_Section = static_cast<EAchievementSections>(type);
    section.m_SectionNameKey = entry.value("m_SectionNameKey", "");
    for (const nlohmann::json& a : entry.value("m_Configs", nlohmann::json::array())) {
      // The try sits inside the loop, so a missing Id or m_TaskSetting, for which at() throws,
      // costs one achievement and not its section.
      try {
        AchievementConfig config;
        config.Id = a.at("Id").get<std::int32_t>();
        if (const auto visual = a.find("m_AchievementVisualSettings"); visual != a.end()) {
          AchievementVisualSettings& v = config.m_AchievementVisualSettings;
          v.m_NameKey = visual->value("m_NameKey", "");
          v.m_DescriptionKey = visual->value("m_DescriptionKey", "");
          v.m_BadgeSprite = visual->value("m_BadgeSprite", "");
          v.m_Prefab3D = visual->value("m_Prefab3D", "");
          v.m_OverrideUiShadowScale = visual->value("m_OverrideUiShadowScale", 1.0f);
        }
        config.m_TaskSetting = ReadTaskSetting(a.at("m_TaskSetting"));
        config.m_SingleCommit = a.value("m_SingleCommit", false);
        section.m_Configs.push_back(std::move(config));
      } catch (const std::exception& e) {
        engine::log::Error("An achievement does not read and is left out: {}", e.what());
      }
    }
    // A section is kept even when none of its achievements could be read.
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace season
