/*
 * Builds the list of seasons from JSON, then finds the season for a date and lays the remote
 * values over it. Mission pools are read through the daily missions' reader and then given one
 * reward amount per pool, while reward tiers are read here. A season's position in the list is its
 * month, so loading keeps incomplete seasons in place. Remote changes are written into the stored
 * seasons, not into a copy, and later lookups see them. The event's start and end days travel as
 * text and are parsed when asked for.
 */
#include "season/season_config.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

#include "engine/log/log.h"
#include "season/missions_config.h"

namespace season {

namespace {

// The position is the DayOfWeek value: parsing casts an index to the enum and AsConfiguration
// casts back, so the order must follow the enum.
constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

// The premium argument is just the default for m_Premium; a value in the JSON wins. Throws when
// m_Reward is missing or does not read, which makes the caller leave out the whole tier.
SeasonRewardConfig ReadReward(const nlohmann::json& json, bool premium,
                              const SeasonRewardReader& readReward) {
  SeasonRewardConfig config;
  config.m_Premium = json.value("m_Premium", premium);
  config.m_Icon = json.value("m_Icon", "");
  const nlohmann::json& reward = json.at("m_Reward");
  config.m_Reward = readReward(reward);
  if (!config.m_Reward) throw std::runtime_error("the reward does not read");
  // The identity is the value's JSON text, so a string keeps its quotes. When both keys are
  // present m_Type replaces m_CardId, since it is written last. Equals compares this text.
  if (reward.contains("m_CardId")) config.m_Identity = reward["m_CardId"].dump();
  if (reward.contains("m_Type")) config.m_Identity = reward["m_Type"].dump();
  return config;
}

SeasonsConfigMissionsContainer ReadPool(const nlohmann::json& json, const std::string& what,
                                        const SeasonRewardReader& readReward) {
  SeasonsConfigMissionsContainer pool;
  pool.m_RewardAmount = json.value("m_RewardAmount", 0);
  pool.m_CanMissionBeSkipped = json.value("m_CanMissionBeSkipped", false);
  pool.m_AmountOfMissionsPerRotation = json.value("m_AmountOfMissionsPerRotation", 3);
  pool.m_ShouldMissionsRotate = json.value("m_ShouldMissionsRotate", false);
  pool.m_RotationInDays = json.value("m_RotationInDays", 1.0f);
  // Written as a negation so that NaN is refused along with zero and negative periods.
  if (pool.m_ShouldMissionsRotate && !(pool.m_RotationInDays > 0.0f)) {
    engine::log::Error("The {} missions rotate every {} days: refused, they do not rotate", what,
                       pool.m_RotationInDays);
    pool.m_ShouldMissionsRotate = false;
  }
  // The missions read as the daily missions' settings do.
  nlohmann::json wrapper = {{"m_MissionsConfig", {{{"m_MissionConfigs", json.value("m_Missions", nlohmann::json::array())}}}}};
  MissionsConfigContainer read = ReadMissionsConfigContainer(wrapper, readReward);
  // The wrapper holds a single configuration, so the pool's missions are those at index 0.
  // Missions that do not read have already been logged and dropped.
  if (!read.m_MissionsConfig.empty()) pool.m_Missions = std::move(read.m_MissionsConfig[0].m_MissionConfigs);
  // Has to follow the move above, as it walks m_Missions. The pool's amount, 0 when the JSON gives
  // none, is applied over what the missions' own rewards were read with.
  pool.ApplyRewardAmount();
  return pool;
}

}  // namespace

// Names must match exactly, including case. Numbers from 0 to 6 are taken as well: "5" and "05"
// both give Friday, while "7" and "friday" give nothing.
std::optional<DayOfWeek> ParseDayOfWeek(const std::string& text) {
  for (std::size_t i = 0; i < kDayNames.size(); ++i) {
    if (text == kDayNames[i]) return static_cast<DayOfWeek>(i);
  }
  // The limit of two digits keeps a long number from making std::stoi throw.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      text.size() <= 2) {
    const int n = std::stoi(text);
    if (n >= 0 && n <= 6) return static_cast<DayOfWeek>(n);
  }
  return std::nullopt;
}

// Writes the days as names because SeasonsConfiguration stores text. A value outside the seven
// days gets the same fallback that the day accessors use for unreadable text.
SeasonsConfiguration SeasonsCheatConfiguration::AsConfiguration() const {
  auto name = [](DayOfWeek day, const char* fallback) {
    const int i = static_cast<int>(day);
    return i >= 0 && i < static_cast<int>(kDayNames.size()) ? std::string(kDayNames[static_cast<std::size_t>(i)])
                                                             : std::string(fallback);
  };
  SeasonsConfiguration c;
  c.m_IsEventEnabled = m_IsEventEnabled;
  c.m_EventStartDayOfWeek = name(m_EventStartDayOfWeek, "Friday");
  c.m_EventStartMonthDay = m_EventStartMonthDay;
  c.m_EventStartHour = m_EventStartHour;
  c.m_AnticipationTimeInHours = m_AnticipationTimeInHours;
  c.m_EventEndDayOfWeek = name(m_EventEndDayOfWeek, "Sunday");
  return c;
}

// One side is taken whole; the two configurations are never merged field by field.
SeasonsConfiguration SeasonsConfigurationInForce(const SeasonsCheatConfiguration& cheat,
                                                 const SeasonsConfiguration& remote) {
  return cheat.ShouldOverrideQuorinTune() ? cheat.AsConfiguration() : remote;
}

DayOfWeek SeasonsConfiguration::EventStartDayOfWeek() const {
  return ParseDayOfWeek(m_EventStartDayOfWeek).value_or(DayOfWeek::Friday);
}

DayOfWeek SeasonsConfiguration::EventEndDayOfWeek() const {
  return ParseDayOfWeek(m_EventEndDayOfWeek).value_or(DayOfWeek::Sunday);
}

SeasonsConfigMissionsContainer& SeasonConfigMissions::GetConfigForType(
    SeasonMissionsContainerType containerType) {
  switch (containerType) {
    case SeasonMissionsContainerType::Daily:
      return m_DailyMissionsPool;
    case SeasonMissionsContainerType::Weekly:
      return m_WeeklyMissionsPool;
    case SeasonMissionsContainerType::Seasonal:
      return m_SeasonalMissionsPool;
  }
  throw std::out_of_range("containerType");
}

const SeasonsConfigMissionsContainer& SeasonConfigMissions::GetConfigForType(
    SeasonMissionsContainerType containerType) const {
  // The other overload selects a pool and writes nothing, so dropping const here modifies no
  // object. A write added there would reach const callers too.
  return const_cast<SeasonConfigMissions*>(this)->GetConfigForType(containerType);
}

void SeasonsConfigMissionsContainer::ApplyRewardAmount() {
  for (MissionSetting& setting : m_Missions) {
    if (setting.m_Reward) setting.m_Reward->OverrideAmount(m_RewardAmount);
  }
}

// Storing the new amounts does not by itself reach the missions; the ApplyRewardAmount calls pass
// them on to the reward objects and so come last.
void SeasonConfigMissions::OverrideRewards(std::int32_t dailyReward, std::int32_t weeklyReward,
                                           std::int32_t seasonalReward) {
  m_DailyMissionsPool.m_RewardAmount = dailyReward;
  m_WeeklyMissionsPool.m_RewardAmount = weeklyReward;
  m_SeasonalMissionsPool.m_RewardAmount = seasonalReward;
  m_DailyMissionsPool.ApplyRewardAmount();
  m_WeeklyMissionsPool.ApplyRewardAmount();
  m_SeasonalMissionsPool.ApplyRewardAmount();
}

// Identity counts for cards and power-ups alone. Two rewards of another shared type are equal
// whatever their icon, premium flag or content.
bool SeasonRewardConfig::Equals(const SeasonRewardConfig& other) const {
  if (RewardType() != other.RewardType()) return false;
  const game::ERewardConfigType type = RewardType();
  if (type == game::ERewardConfigType::Cards || type == game::ERewardConfigType::PowerUps) {
    return m_Identity == other.m_Identity;
  }
  return true;
}

void SeasonRewardListConfig::OverrideTiers(const std::vector<std::int32_t>& tierPoints) {
  // Matched by position, not by m_Tier. Two values for five steps change the first two, and
  // surplus values are ignored.
  for (std::size_t i = 0; i < tierPoints.size() && i < m_SeasonSteps.size(); ++i) {
    m_SeasonSteps[i].OverridePoints(tierPoints[i]);
  }
}

// Tiers count from 1. With steps of 5, 8 and 10 points, tiers 0 and 1 give 5, tier 3 gives 10, and
// tier 4 or higher gives 12. The empty case returns first, since back() and the clamp need at
// least one step.
std::int32_t SeasonConfig::GetSeasonPoints(std::int32_t tier) const {
  const auto& steps = m_RewardListConfig.m_SeasonSteps;
  if (steps.empty()) return 0;
  const auto n = static_cast<std::int32_t>(steps.size());
  if (tier > n) return steps.back().m_Points + 2;
  return steps[static_cast<std::size_t>(std::clamp(tier - 1, 0, n - 1))].m_Points;
}

void SeasonConfig::ApplyRemoteChanges(const SeasonRemoteConfig& remoteConfig) {
  m_SeasonConfigMissions.OverrideRewards(remoteConfig.DailyMissionsReward,
                                         remoteConfig.WeeklyMissionsReward,
                                         remoteConfig.SeasonalMissionsReward);
  // Without a list of tier points the tiers keep theirs.
  m_RewardListConfig.OverrideTiers(remoteConfig.TierPoints);
}

// March reads index 2; the year plays no part. Throws when the list is too short for the month.
// The reference points into m_Seasons, so it lasts until that vector reallocates or is destroyed.
SeasonConfig& SeasonsManagerSettings::GetSeasonForDate(foundation::LocalDateTime startingTime,
                                                       const SeasonRemoteConfig& remote) {
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(startingTime)};
  const int month = ymd.ok() ? static_cast<int>(static_cast<unsigned>(ymd.month())) : 1;
  if (static_cast<std::size_t>(month) > m_Seasons.size()) {
    throw std::out_of_range("no season configured for month " + std::to_string(month));
  }
  SeasonConfig& season = m_Seasons[static_cast<std::size_t>(month - 1)];
  // Remote values for April leave a lookup in March untouched. Once applied they stay in the
  // stored season, even if a later call passes another remote configuration.
  if (remote.SeasonMonth == month) season.ApplyRemoteChanges(remote);
  return season;
}

SeasonsManagerSettings ReadSeasonsManagerSettings(const nlohmann::json& json,
                                                  const SeasonRewardReader& readReward) {
  SeasonsManagerSettings settings;
  int index = 0;
  for (const nlohmann::json& entry : json.value("m_Seasons", nlohmann::json::array())) {
    ++index;
    SeasonConfig season;
    if (const auto v = entry.find("m_VisualConfig"); v != entry.end()) {
      season.m_VisualConfig.m_Artwork = v->value("m_Artwork", "");
      season.m_VisualConfig.m_IconBig = v->value("m_IconBig", "");
      season.m_VisualConfig.m_IconSmall = v->value("m_IconSmall", "");
      season.m_VisualConfig.m_SeasonPassBackground = v->value("m_SeasonPassBackground", "");
      season.m_VisualConfig.m_IconParticleMaterial = v->value("m_IconParticleMaterial", "");
      season.m_VisualConfig.m_SeasonKey = v->value("m_SeasonKey", "");
    }
    const std::string name = "season " + std::to_string(index);
    // Without this section the pools keep their member defaults. With it, an absent pool is read
    // from an empty object and gets ReadPool's defaults, such as three missions per rotation.
    if (const auto m = entry.find("m_SeasonConfigMissions"); m != entry.end()) {
      season.m_SeasonConfigMissions.m_DailyMissionsPool =
          ReadPool(m->value("m_DailyMissionsPool", nlohmann::json::object()), name + " daily", readReward);
      season.m_SeasonConfigMissions.m_WeeklyMissionsPool =
          ReadPool(m->value("m_WeeklyMissionsPool", nlohmann::json::object()), name + " weekly", readReward);
      season.m_SeasonConfigMissions.m_SeasonalMissionsPool = ReadPool(
          m->value("m_SeasonalMissionsPool", nlohmann::json::object()), name + " seasonal", readReward);
    }
    const nlohmann::json rewards = entry.value("m_RewardListConfig", nlohmann::json::object());
    for (const nlohmann::json& step : rewards.value("m_SeasonSteps", nlohmann::json::array())) {
      // Guards one tier at a time: if its points or either of its rewards fail, the tier is
      // dropped and the following ones move up.
      try {
        SeasonStepConfig s;
        s.Name = step.value("Name", "");
        // The default number counts the tiers kept so far: after two kept tiers the next is 3,
        // even if one between them was left out.
        s.m_Tier = step.value("m_Tier", static_cast<int>(season.m_RewardListConfig.m_SeasonSteps.size()) + 1);
        s.m_Points = step.at("m_Points").get<std::int32_t>();
        s.m_RewardConfig = ReadReward(step.at("m_RewardConfig"), false, readReward);
        s.m_PremiumRewardConfig = ReadReward(step.at("m_PremiumRewardConfig"), true, readReward);
        season.m_RewardListConfig.m_SeasonSteps.push_back(std::move(s));
      } catch (const std::exception& e) {
        engine::log::Error("A tier of {} does not read and is left out: {}", name, e.what());
      }
    }
    // Added whatever was left out of it, because a skipped season would shift the later ones to
    // the wrong month.
    settings.m_Seasons.push_back(std::move(season));
  }
  // A short list is still returned. With ten seasons, lookups work up to October and
  // GetSeasonForDate throws for November and December.
  if (settings.m_Seasons.size() < 12) {
    engine::log::Error("The season settings hold {} seasons instead of twelve", settings.m_Seasons.size());
  }
  return settings;
}

}  // namespace season
