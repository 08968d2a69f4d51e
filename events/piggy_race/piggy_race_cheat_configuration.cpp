/*
 * Builds the developer override settings from JSON and decides when a developer configuration may
 * accompany the race's requests. Both FromJson functions start from a default-constructed object
 * and overlay the fields that can be read; the race's version then repairs values its arithmetic
 * cannot work with, logging each repair. DebugConfig later combines the configuration in force,
 * the override asset and the build kind, and gives either an id with its text or nothing.
 */
#include "events/piggy_race/piggy_race_cheat_configuration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/log/log.h"

namespace events {

namespace {

using nlohmann::json;

// The index is the weekday's number, so the order must stay Sunday first: "Wednesday" sits at 3,
// the value std::chrono::weekday also uses for it.
constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

// Reads one field when present; a value of the wrong type is logged and leaves the field.
template <class T>
void Read(const json& asset, const char* assetName, const char* key, T& field) {
  const auto it = asset.find(key);
  // A missing or null key is not an error: the field silently keeps its default, so a partial
  // asset is fine.
  if (it == asset.end() || it->is_null()) return;
  try {
    // The value is built in full before it is assigned, so a table with one string among its
    // numbers throws here and leaves the old table whole. Numbers of another kind convert without
    // a throw: 2.7 read into an integer field becomes 2.
    field = it->get<T>();
  } catch (const std::exception& e) {
    engine::log::Error("{}: {} does not read ({}); it stays {}", assetName, key, e.what(), json(field).dump());
  }
}

// Replaces a negative or non-finite hour count by 0. There is no upper bound, so a start hour of
// 30 passes unchanged.
void RepairHours(float& hours, const char* key) {
  if (std::isfinite(hours) && hours >= 0.0f) return;
  engine::log::Error("{}: {} is {}; 0 is used", PiggyRaceCheatConfiguration::kAssetName, key, hours);
  hours = 0.0f;
}

}  // namespace

// The tables are copied from a default remote item, so a fresh asset starts with the same tiers
// and prizes as the remote defaults.
PiggyRaceCheatConfiguration::PiggyRaceCheatConfiguration() {
  const PiggyRaceRemoteItem defaults;
  m_BricksForTier = defaults.m_BricksForTier;
  m_CoinsAddedForTier = defaults.m_CoinsAddedForTier;
  m_StarsAddedForTier = defaults.m_StarsAddedForTier;
  m_PrizeShares = defaults.m_PrizeShares;
  m_StarsPrizeForPosition = defaults.m_StarsPrizeForPosition;
}

PiggyRaceCheatConfiguration PiggyRaceCheatConfiguration::FromJson(const json& asset) {
  PiggyRaceCheatConfiguration c;
  if (!asset.is_object()) {
    engine::log::Error("{}: the asset is not an object; a new asset is used", kAssetName);
    return c;
  }
  // Kept untouched beside the object being filled, because a rejected table has already
  // overwritten its default there and has to be restored from here.
  const PiggyRaceCheatConfiguration fresh;
  Read(asset, kAssetName, "m_ShouldOverrideQuorinTune", c.m_ShouldOverrideQuorinTune);
  Read(asset, kAssetName, "m_IsEventEnabled", c.m_IsEventEnabled);
  // Unlike in Read, a null counts as present here: it matches neither form, leaves day at -1 and
  // is logged.
  if (const auto it = asset.find("m_EventStartDayOfWeek"); it != asset.end()) {
    // The weekday by its number, Sunday 0 to Saturday 6, or its English name.
    int day = -1;
    if (it->is_number_integer()) day = it->get<int>();
    for (std::size_t i = 0; it->is_string() && i < kWeekdays.size(); ++i) {
      // The match is exact, so "wednesday" in lower case is refused.
      if (it->get<std::string>() == kWeekdays[i]) day = static_cast<int>(i);
    }
    // The range is tested before the conversion because std::chrono::weekday would accept 7 as
    // Sunday; here 7 is refused.
    if (day >= 0 && day <= 6) {
      c.m_EventStartDayOfWeek = std::chrono::weekday(static_cast<unsigned>(day));
    } else {
      engine::log::Error("{}: m_EventStartDayOfWeek {} names no weekday; Sunday is used", kAssetName, it->dump());
    }
  }
  Read(asset, kAssetName, "m_EventStartHour", c.m_EventStartHour);
  Read(asset, kAssetName, "m_AnticipationTimeInHours", c.m_AnticipationTimeInHours);
  Read(asset, kAssetName, "m_DurationInHours", c.m_DurationInHours);
  RepairHours(c.m_EventStartHour, "m_EventStartHour");
  RepairHours(c.m_AnticipationTimeInHours, "m_AnticipationTimeInHours");
  RepairHours(c.m_DurationInHours, "m_DurationInHours");
  Read(asset, kAssetName, "m_NumberOfParticipants", c.m_NumberOfParticipants);
  Read(asset, kAssetName, "m_InitialAverageBricksPerDay", c.m_InitialAverageBricksPerDay);
  if (c.m_NumberOfParticipants < 0 || c.m_InitialAverageBricksPerDay < 0) {
    // Logged before the clamp so that the message shows the values as read; -3 participants and
    // 200 bricks then become 0 and 200.
    engine::log::Error("{}: {} participants and {} bricks a day; a count below 0 is 0", kAssetName,
                       c.m_NumberOfParticipants, c.m_InitialAverageBricksPerDay);
    c.m_NumberOfParticipants = std::max(0, c.m_NumberOfParticipants);
    c.m_InitialAverageBricksPerDay = std::max(0, c.m_InitialAverageBricksPerDay);
  }
  Read(asset, kAssetName, "m_BricksForTier", c.m_BricksForTier);
  Read(asset, kAssetName, "m_CoinsAddedForTier", c.m_CoinsAddedForTier);
  Read(asset, kAssetName, "m_StarsAddedForTier", c.m_StarsAddedForTier);
  Read(asset, kAssetName, "m_PrizeShares", c.m_PrizeShares);
  Read(asset, kAssetName, "m_StarsPrizeForPosition", c.m_StarsPrizeForPosition);
  // The tier climb subtracts each tier's size until the bricks left are below it.
  const auto& bricks = c.m_BricksForTier;
  // One bad tier discards the whole table: in {10, 0, 30} the middle tier would take nothing off
  // the bricks left, so the climb could not progress through it.
  if (bricks.empty() || std::any_of(bricks.begin(), bricks.end(), [](std::int32_t b) { return b <= 0; })) {
    engine::log::Error("{}: the bricks table has a tier of 0 bricks or fewer, or none; the default table is used",
                       kAssetName);
    c.m_BricksForTier = fresh.m_BricksForTier;
  }
  const auto& shares = c.m_PrizeShares;
  // Each share is judged alone and the sum is not constrained: {0.6, 0.6} passes, and so does an
  // empty table.
  if (std::any_of(shares.begin(), shares.end(), [](float s) { return !std::isfinite(s) || s < 0.0f || s > 1.0f; })) {
    engine::log::Error("{}: a prize share lies outside 0 to 1; the default shares are used", kAssetName);
    c.m_PrizeShares = fresh.m_PrizeShares;
  }
  Read(asset, kAssetName, "m_BotMeanSpeedFactor", c.m_BotMeanSpeedFactor);
  Read(asset, kAssetName, "m_BotStandardDeviation", c.m_BotStandardDeviation);
  // The two values are reset as a pair, so a mean of 1.5 with a deviation of -0.1 becomes 0 and 0.
  // A negative mean alone is accepted.
  if (!std::isfinite(c.m_BotMeanSpeedFactor) || !std::isfinite(c.m_BotStandardDeviation) ||
      c.m_BotStandardDeviation < 0.0f) {
    engine::log::Error("{}: the rivals' speed {} ± {} cannot be drawn; 0 ± 0 is used", kAssetName,
                       c.m_BotMeanSpeedFactor, c.m_BotStandardDeviation);
    c.m_BotMeanSpeedFactor = 0.0f;
    c.m_BotStandardDeviation = 0.0f;
  }
  Read(asset, kAssetName, "m_SlotsPerTier", c.m_SlotsPerTier);
  // Depends on the override flag read at the top; without the override, a count below 1 is kept as
  // it is.
  if (c.m_ShouldOverrideQuorinTune && c.m_SlotsPerTier < 1) {
    // The progress views divide a tier into slots: an overriding asset needs at least one.
    engine::log::Error("{}: {} slots per tier; {} are used", kAssetName, c.m_SlotsPerTier,
                       PiggyRaceConfiguration::SlotsPerTier);
    c.m_SlotsPerTier = PiggyRaceConfiguration::SlotsPerTier;
  }
  Read(asset, kAssetName, "m_ForceTimeSinceLastUpdate", c.m_ForceTimeSinceLastUpdate);
  Read(asset, kAssetName, "m_TimeSinceLastUpdateInMinutes", c.m_TimeSinceLastUpdateInMinutes);
  return c;
}

PiggyRaceBackendCheatConfiguration PiggyRaceBackendCheatConfiguration::FromJson(const json& asset) {
  PiggyRaceBackendCheatConfiguration c;
  if (!asset.is_object()) {
    engine::log::Error("{}: the asset is not an object; a new asset is used", kAssetName);
    return c;
  }
  Read(asset, kAssetName, "m_ShouldOverrideQuorinTune", c.m_ShouldOverrideQuorinTune);
  Read(asset, kAssetName, "m_IsFeatureEnabled", c.m_IsFeatureEnabled);
  Read(asset, kAssetName, "m_UseDebugConfig", c.m_UseDebugConfig);
  Read(asset, kAssetName, "m_DebugConfigID", c.m_DebugConfigID);
  if (const auto it = asset.find("m_DebugConfigJson"); it != asset.end() && !it->is_null()) {
    // The configuration may be written as a string holding JSON or directly as a nested value; a
    // nested one is serialised, so both forms end up as text.
    c.m_DebugConfigJson = it->is_string() ? it->get<std::string>() : it->dump();
  }
  return c;
}

void PiggyRaceBackendConfigurationProvider::Refuse(int reason, const char* why) const {
  // Each reason owns one bit, for example reason 2 sets 4, so a repeated request logs each refusal
  // once per provider. A new reason needs its own number, below the width of unsigned.
  const unsigned bit = 1u << reason;
  if (m_LoggedRefusals & bit) return;
  m_LoggedRefusals |= bit;
  engine::log::Warning("Piggy race: the debug configuration is not used: {}", why);
}

std::optional<PiggyRaceDebugConfig> PiggyRaceBackendConfigurationProvider::DebugConfig() const {
  // A switch that is off is the ordinary case and returns without a log line.
  if (!Config().UseDebugConfig()) return std::nullopt;
  // The order of these tests decides which refusal is logged: when several conditions fail, only
  // the first is reported.
  if (!m_Cheat.m_ShouldOverrideQuorinTune) {
    Refuse(0, "the remote switch asks for it, and only the override asset can");
    return std::nullopt;
  }
  if (!m_DeveloperBuild) {
    Refuse(1, "this is not a developer build");
    return std::nullopt;
  }
  std::optional<std::string> text = m_Cheat.DebugConfigJson();
  if (!text) {
    Refuse(2, "the override asset holds no configuration text");
    return std::nullopt;
  }
  return PiggyRaceDebugConfig{m_Cheat.DebugConfigID(), std::move(*text)};
}

}  // namespace events
