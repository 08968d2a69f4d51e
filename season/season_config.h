#pragma once
// What shapes a season before any player data exists: the remote switch and calendar of the
// season pass, the remote override of one month's season, and the designer data of the twelve
// monthly seasons (their visuals, mission pools and tiers with two rewards each).
//
//   SeasonsManagerSettings settings = ReadSeasonsManagerSettings(json, readReward);
//   SeasonConfig& season = settings.GetSeasonForDate(startingTime, remote);  // that month's season
//   season.GetSeasonPoints(3);                                               // points of tier 3

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/clock/date_time.h"
#include "game/rewards/i_reward_config.h"
#include "season/mission.h"

namespace season {

enum class SeasonMissionsContainerType : int { Daily = 0, Weekly = 1, Seasonal = 2 };

// 0 Sunday .. 6 Saturday.
enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The remote switch and calendar of the season pass (off by default).
struct SeasonsConfiguration {
  static constexpr const char* kItemName = "SeasonsConfiguration";
  bool m_IsEventEnabled = false;
  std::string m_EventStartDayOfWeek = "Friday";
  std::int32_t m_EventStartMonthDay = 15;
  float m_EventStartHour = 20.0f;
  float m_AnticipationTimeInHours = 24.0f;
  std::string m_EventEndDayOfWeek = "Sunday";

  bool IsEventEnabled() const { return m_IsEventEnabled; }
  // An English weekday name (case as written) or its number; otherwise Friday / Sunday.
  DayOfWeek EventStartDayOfWeek() const;
  DayOfWeek EventEndDayOfWeek() const;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SeasonsConfiguration, m_IsEventEnabled,
                                              m_EventStartDayOfWeek, m_EventStartMonthDay,
                                              m_EventStartHour, m_AnticipationTimeInHours,
                                              m_EventEndDayOfWeek)
};

// The weekday a text names, or none.
std::optional<DayOfWeek> ParseDayOfWeek(const std::string& text);

// Developer override of the season pass's switch and calendar (weekdays as numbers, 0 Sunday):
// while its flag is set, the whole calendar comes from it instead of the remote item.
struct SeasonsCheatConfiguration {
  static constexpr const char* kAssetName = "SeasonsCheatConfiguration";
  bool m_ShouldOverrideQuorinTune = false;
  bool m_IsEventEnabled = false;
  DayOfWeek m_EventStartDayOfWeek = DayOfWeek::Friday;
  std::int32_t m_EventStartMonthDay = 15;
  float m_EventStartHour = 0.0f;
  float m_AnticipationTimeInHours = 0.0f;
  DayOfWeek m_EventEndDayOfWeek = DayOfWeek::Sunday;

  bool ShouldOverrideQuorinTune() const { return m_ShouldOverrideQuorinTune; }
  // The asset as the remote item's form.
  SeasonsConfiguration AsConfiguration() const;

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SeasonsCheatConfiguration, m_ShouldOverrideQuorinTune,
                                              m_IsEventEnabled, m_EventStartDayOfWeek,
                                              m_EventStartMonthDay, m_EventStartHour,
                                              m_AnticipationTimeInHours, m_EventEndDayOfWeek)
};

// The season pass's configuration in force: the asset while its flag is set, else the remote
// item.
SeasonsConfiguration SeasonsConfigurationInForce(const SeasonsCheatConfiguration& cheat,
                                                 const SeasonsConfiguration& remote);

// The remote override of the season of one month (0: of none).
struct SeasonRemoteConfig {
  static constexpr const char* kItemName = "SeasonRemoteConfig";
  std::int32_t SeasonMonth = 0;
  std::int32_t DailyMissionsReward = 0;
  std::int32_t WeeklyMissionsReward = 0;
  std::int32_t SeasonalMissionsReward = 0;
  std::vector<std::int32_t> TierPoints;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SeasonRemoteConfig, SeasonMonth, DailyMissionsReward,
                                              WeeklyMissionsReward, SeasonalMissionsReward,
                                              TierPoints)
};

struct SeasonVisualConfig {
  std::string m_Artwork;
  std::string m_IconBig;
  std::string m_IconSmall;
  std::string m_SeasonPassBackground;
  std::string m_IconParticleMaterial;
  std::string m_SeasonKey;
};

// One pool of season missions.
struct SeasonsConfigMissionsContainer {
  std::int32_t m_RewardAmount = 0;
  bool m_CanMissionBeSkipped = false;
  std::int32_t m_AmountOfMissionsPerRotation = 3;
  bool m_ShouldMissionsRotate = false;
  float m_RotationInDays = 1.0f;
  std::vector<MissionSetting> m_Missions;

  // Every mission of the pool pays the pool's amount: the pool's settings hold rewards of
  // their own (read for this pool), so another pool's amounts stay as they are.
  void ApplyRewardAmount();
};

struct SeasonConfigMissions {
  SeasonsConfigMissionsContainer m_DailyMissionsPool;
  SeasonsConfigMissionsContainer m_WeeklyMissionsPool;
  SeasonsConfigMissionsContainer m_SeasonalMissionsPool;

  // Throws std::out_of_range ("containerType") for a value outside 0..2.
  SeasonsConfigMissionsContainer& GetConfigForType(SeasonMissionsContainerType containerType);
  const SeasonsConfigMissionsContainer& GetConfigForType(SeasonMissionsContainerType containerType) const;
  void OverrideRewards(std::int32_t dailyReward, std::int32_t weeklyReward, std::int32_t seasonalReward);
};

// One reward of a tier.
struct SeasonRewardConfig {
  bool m_Premium = false;
  std::string m_Icon;
  std::shared_ptr<game::IRewardConfig> m_Reward;
  // What tells two rewards of one kind apart: the card of a card reward, the power-up type of a
  // power-up reward; empty for every other kind.
  std::string m_Identity;

  game::ERewardConfigType RewardType() const {
    return m_Reward ? m_Reward->RewardType() : game::ERewardConfigType::None;
  }
  // Same kind (and same card / power-up); amounts are never compared.
  bool Equals(const SeasonRewardConfig& other) const;
};

struct SeasonStepConfig {
  std::string Name;
  std::int32_t m_Tier = 1;
  std::int32_t m_Points = 0;
  SeasonRewardConfig m_RewardConfig;
  SeasonRewardConfig m_PremiumRewardConfig;
  void OverridePoints(std::int32_t tierPoint) { m_Points = tierPoint; }
};

struct SeasonRewardListConfig {
  std::vector<SeasonStepConfig> m_SeasonSteps;
  // Step i takes tierPoints[i] while both last; the rest is kept or ignored.
  void OverrideTiers(const std::vector<std::int32_t>& tierPoints);
};

struct SeasonConfig {
  SeasonVisualConfig m_VisualConfig;
  SeasonConfigMissions m_SeasonConfigMissions;
  SeasonRewardListConfig m_RewardListConfig;

  // The base points of tier t: past the last step the last step's points plus 2; a tier of 0
  // or less reads the first step. A season without steps costs nothing.
  std::int32_t GetSeasonPoints(std::int32_t tier) const;
  void ApplyRemoteChanges(const SeasonRemoteConfig& remoteConfig);
};

struct SeasonsManagerSettings {
  // One season per calendar month, January first.
  std::vector<SeasonConfig> m_Seasons;

  // The season of the month of `startingTime`, with the remote override applied when it names
  // that month. Throws std::out_of_range when the list lacks the month.
  SeasonConfig& GetSeasonForDate(foundation::LocalDateTime startingTime,
                                 const SeasonRemoteConfig& remote);
};

using SeasonRewardReader = std::function<std::shared_ptr<game::IRewardConfig>(const nlohmann::json&)>;

// The designer settings ({"m_Seasons": [twelve seasons]}). A mission or reward that does not read
// is logged and left out; a rotating pool with a rotation of 0 days or less is refused (logged:
// it would never stop catching up) and keeps its missions without rotating. Fewer than twelve
// seasons is logged.
SeasonsManagerSettings ReadSeasonsManagerSettings(const nlohmann::json& json,
                                                  const SeasonRewardReader& readReward);

}  // namespace season
