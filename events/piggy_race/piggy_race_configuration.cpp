/*
 * Builds the race's default tables, turns a remote item into values the race can loop over, and
 * looks up single entries in those tables. An item passes through the configuration's constructor
 * once: the weekday text is parsed, then hours, tables and counts are checked in place against a
 * freshly built default item. The accessors afterwards return the checked values without testing
 * them again. The table lookups hold no state and take the table from the caller, so they serve a
 * table from another source just as well.
 */
#include "events/piggy_race/piggy_race_configuration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"

namespace events {

namespace {

// The index of a name is its weekday number, Sunday being 0 as in std::chrono::weekday, so the
// order must not change.
constexpr std::array<std::string_view, 7> kWeekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};

template <class T>
T Clamped(const std::vector<T>& table, std::int32_t index) {
  // This must come before the clamp: an empty table would make last -1, and std::clamp is
  // undefined when its upper bound lies below its lower one.
  if (table.empty()) return T{};
  const std::int32_t last = static_cast<std::int32_t>(table.size()) - 1;
  // With 50 entries, index 57 reads entry 49 and index -1 reads entry 0.
  return table[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// A float field the calendar turns into a span: finite and not negative, else the default.
void RepairHours(float& value, float fallback, const char* name) {
  // The finite test is needed beside the comparison because positive infinity would pass value >=
  // 0. Zero hours is accepted.
  if (std::isfinite(value) && value >= 0.0f) return;
  engine::log::Error("Piggy race configuration: {} is {}; {} is used", name, value, fallback);
  value = fallback;
}

}  // namespace

// Fills 50 entries per table. The share rule is the static function of PiggyRaceConfiguration, so
// the default table and that rule cannot drift apart.
PiggyRaceRemoteItem::PiggyRaceRemoteItem() {
  for (std::int32_t t = 0; t < MaxTier; ++t) {
    // Integer division makes steps of five tiers: tiers 0 to 4 take 1000 bricks, tiers 45 to 49
    // take 10000. Likewise stars rise every second tier, 1, 1, 2, 2 and so on up to 25.
    m_BricksForTier.push_back(1000 * (t / 5 + 1));
    m_CoinsAddedForTier.push_back(100 * (t + 1));
    m_StarsAddedForTier.push_back(t / 2 + 1);
  }
  constexpr std::array<std::int32_t, 5> podium{200, 150, 100, 75, 50};
  for (std::int32_t p = 1; p <= MaxTier; ++p) {
    m_PrizeShares.push_back(PiggyRaceConfiguration::GetPrizeShareForPosition(p));
    // Past the podium the stars fall by one a place: position 6 gets 51 - 6 = 45, position 50 gets
    // 1.
    m_StarsPrizeForPosition.push_back(p <= 5 ? podium[static_cast<std::size_t>(p - 1)] : 51 - p);
  }
}

// The weekday is parsed from m_Item, not from the moved-from parameter, which works because m_Item
// is declared before m_StartDay.
PiggyRaceConfiguration::PiggyRaceConfiguration(PiggyRaceRemoteItem item, std::int32_t rivalPoolSize)
    : m_Item(std::move(item)), m_StartDay(ParseWeekday(m_Item.m_EventStartDayOfWeek)) {
  const PiggyRaceRemoteItem defaults;
  RepairHours(m_Item.m_EventStartHour, defaults.m_EventStartHour, "m_EventStartHour");
  RepairHours(m_Item.m_AnticipationTimeInHours, defaults.m_AnticipationTimeInHours, "m_AnticipationTimeInHours");
  RepairHours(m_Item.m_DurationInHours, defaults.m_DurationInHours, "m_DurationInHours");
  // The tier climb subtracts each tier's size until the bricks left are below it.
  const auto& bricks = m_Item.m_BricksForTier;
  // One bad entry discards the whole table, since default tiers mixed into a custom climb would
  // fit neither. An empty table is refused too, because its lookups would give tiers of 0 bricks.
  if (bricks.empty() || std::any_of(bricks.begin(), bricks.end(), [](std::int32_t b) { return b <= 0; })) {
    engine::log::Error("Piggy race configuration: the bricks table has {} entries, some of 0 or fewer bricks; "
                       "the default table is used",
                       bricks.size());
    m_Item.m_BricksForTier = defaults.m_BricksForTier;
  }
  auto& shares = m_Item.m_PrizeShares;
  // An empty share table passes this test and is kept; lookups on it then give 0.
  if (std::any_of(shares.begin(), shares.end(), [](float s) { return !std::isfinite(s) || s < 0.0f || s > 1.0f; })) {
    engine::log::Error("Piggy race configuration: a prize share lies outside 0 to 1; the default shares are used");
    shares = defaults.m_PrizeShares;
  }
  if (m_Item.m_InitialAverageBricksPerDay < 0) {
    engine::log::Error("Piggy race configuration: {} bricks per day; {} is used", m_Item.m_InitialAverageBricksPerDay,
                       defaults.m_InitialAverageBricksPerDay);
    m_Item.m_InitialAverageBricksPerDay = defaults.m_InitialAverageBricksPerDay;
  }
  // Rivals are distinct slots of the pool: more than the pool holds can never be drawn.
  std::int32_t& count = m_Item.m_NumberOfParticipants;
  // The negative count is replaced before the cap so that the default is capped as well: -3 with a
  // pool of 30 becomes 49, then 30.
  if (count < 0) {
    engine::log::Error("Piggy race configuration: {} participants; {} is used", count, DefaultNumberOfParticipants);
    count = DefaultNumberOfParticipants;
  }
  // A pool size of 0 means no cap is known, and the count stays as asked.
  if (rivalPoolSize > 0 && count > rivalPoolSize) {
    engine::log::Error("Piggy race configuration: {} rivals asked, the rival pool holds {}; the race runs with {}",
                       count, rivalPoolSize, rivalPoolSize);
    count = rivalPoolSize;
  }
}

PiggyRaceConfiguration PiggyRaceConfiguration::FromRemote(const foundation::IRemoteConfigReader& reader,
                                                          std::int32_t rivalPoolSize) {
  return PiggyRaceConfiguration(reader.GetItemOrDefault<PiggyRaceRemoteItem>(), rivalPoolSize);
}

// Over positions 1 to 50 the shares add up to the whole pot: 0.32 for the first four, then 0.18,
// 0.20, 0.15, 0.10 and 0.05 for the groups that follow. Changing one step means balancing another.
float PiggyRaceConfiguration::GetPrizeShareForPosition(std::int32_t p) {
  if (p == 1) return 0.10f;
  if (p == 2) return 0.09f;
  if (p == 3) return 0.08f;
  if (p == 4) return 0.05f;
  if (p >= 5 && p <= 10) return 0.03f;
  if (p >= 11 && p <= 20) return 0.02f;
  if (p >= 21 && p <= 30) return 0.015f;
  if (p >= 31 && p <= 40) return 0.01f;
  return 0.005f;
}

std::chrono::weekday PiggyRaceConfiguration::ParseWeekday(const std::string& text) {
  for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
    if (text == kWeekdayNames[i]) return std::chrono::weekday(static_cast<unsigned>(i));
  }
  // The digit test keeps std::stoi from throwing and the length limit keeps it from overflowing.
  // "05" is read as 5, Friday; "7" passes here but fails the range test below.
  if (!text.empty() && text.size() <= 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int number = std::stoi(text);
    if (number >= 0 && number <= 6) return std::chrono::weekday(static_cast<unsigned>(number));
  }
  if (text != "Friday") {
    engine::log::Warning("Piggy race configuration: '{}' names no weekday; the race starts on Friday", text);
  }
  return std::chrono::Friday;
}

std::int32_t PiggyRaceTables::GetBricksForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex) {
  return Clamped(table, tierIndex);
}
std::int32_t PiggyRaceTables::GetCoinsAddedForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex) {
  return Clamped(table, tierIndex);
}
std::int32_t PiggyRaceTables::GetStarsAddedForTier(const std::vector<std::int32_t>& table, std::int32_t tierIndex) {
  return Clamped(table, tierIndex);
}
// Position 1 reads entry 0. A position past the table repeats the last share, unlike the stars
// lookup, which gives 0 there.
float PiggyRaceTables::GetPrizeShareForPosition(const std::vector<float>& table, std::int32_t participantPosition) {
  return Clamped(table, participantPosition - 1);
}
// The result holds count entries even when the table is shorter: 52 positions on a table of 50
// repeat its last share twice. A count of 0 or less gives an empty list.
std::vector<float> PiggyRaceTables::GetPrizeShareForPositions(const std::vector<float>& table, std::int32_t count) {
  std::vector<float> shares;
  for (std::int32_t p = 1; p <= count; ++p) shares.push_back(GetPrizeShareForPosition(table, p));
  return shares;
}
// No clamping here, so a place beyond the table earns no stars instead of the last entry's.
std::int32_t PiggyRaceTables::GetStarsForPosition(const std::vector<std::int32_t>& table,
                                                   std::int32_t participantPosition) {
  if (participantPosition < 1 || participantPosition > static_cast<std::int32_t>(table.size())) return 0;
  return table[static_cast<std::size_t>(participantPosition - 1)];
}

}  // namespace events
