#pragma once
// The saved record of the achievements ("AchievementsData"): the sections with each
// achievement's task, presented and notified flags and unlock date. Another device's copy
// replaces the section list whole. The designer container of the achievements reads from JSON
// here too.

#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/save/base_data.h"
#include "season/achievements_manager.h"

namespace season {

class AchievementsRecord final : public foundation::Record<AchievementsRecord> {
 public:
  static constexpr const char* kTypeName = "AchievementsData";
  static constexpr const char* kFullTypeName = "Achievements.AchievementsData";

  AchievementsData& Data() { return m_Data; }
  const AchievementsData& Data() const { return m_Data; }

  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override { m_Data = {}; }
  nlohmann::ordered_json ToJson() const override { return m_Data.ToJson(); }
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

 private:
  AchievementsData m_Data;
};

// The sections of the designer container ({"m_Sections": [...]}), in display order. An
// achievement whose task does not read is logged and left out; so is a section of an unknown
// type.
std::vector<AchievementSectionConfig> ReadAchievementsConfigContainer(const nlohmann::json& json);

}  // namespace season
