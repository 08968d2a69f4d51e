/*
 * Plays attacks on the player's base from a saved queue of future ones, which land as the clock
 * passes their dates. LocalReceivedAttacksProvider loads the queue from the preferences on first
 * use, turns due entries into a broken shield or stolen resources, then tops the queue up with new
 * dates under a daily limit. Landing only records the outcome: PvpManager takes the records,
 * changes the shields and the base, and then marks them presented. The day window and latest date
 * are saved beside the queue, because new dates continue from them.
 */
#include "online/local_pvp.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/utils/random_source.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "online/i_player_shield_manager.h"
#include "online/i_pvp_update_manager.h"
#include "online/rivals_generator.h"

namespace online {

namespace {

// Ticks of 1970-01-01, the clock's epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A key never written gives none silently; text that does not parse gives none too, but is logged.
std::optional<foundation::LocalDateTime> ReadDate(const engine::prefs::IPlayerPrefs& prefs, const char* key) {
  const std::string text = prefs.GetString(key);
  if (text.empty()) return std::nullopt;
  auto date = foundation::ParseDateTime(text);
  if (!date) engine::log::Error("Local PvP: the stored date {} '{}' cannot be read", key, text);
  return date;
}

}  // namespace

// The clock counts microseconds and a tick is 100 ns, hence the factor 10: one second after the
// epoch is kUnixEpochTicks + 10,000,000.
std::int64_t ToTicks(foundation::LocalDateTime date) {
  return kUnixEpochTicks + date.time_since_epoch().count() * 10;
}

// The division drops what is finer than a microsecond, so a date made by ToTicks comes back
// exactly.
foundation::LocalDateTime FromTicks(std::int64_t ticks) {
  return foundation::LocalDateTime{std::chrono::microseconds((ticks - kUnixEpochTicks) / 10)};
}

LocalReceivedAttacksProvider::LocalReceivedAttacksProvider(const IPvpUpdateManager& tuning, RivalsGenerator& rivals,
                                                           const IPlayerShieldManager& shields,
                                                           const home::IDioramaProgress& progress,
                                                           foundation::IDateTimeProvider& clock,
                                                           engine::prefs::IPlayerPrefs& prefs,
                                                           foundation::IRandomSource& random)
    : m_Tuning(tuning),
      m_Rivals(rivals),
      m_Shields(shields),
      m_Progress(progress),
      m_Clock(clock),
      m_Prefs(prefs),
      m_Random(random) {}

// Runs once per object, since a second read would append the stored entries again and undo unsaved
// changes. Methods that touch the schedule or the day state call it first.
void LocalReceivedAttacksProvider::Load() {
  if (m_Loaded) return;
  m_Loaded = true;
  const std::string text = m_Prefs.GetString(NextScheduledAttacksKey);
  if (!text.empty()) {
    // With exceptions off, bad text yields a discarded value, which is not an array and so takes
    // the error branch.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
      engine::log::Error("Local PvP: the stored schedule cannot be read; a new one is made");
    } else {
      for (const nlohmann::json& entry : list) {
        const auto date = entry.is_object() ? foundation::ParseDateTime(entry.value("AttackDate", std::string()))
                                            : std::nullopt;
        // An entry without a readable date is dropped; GenerateNextScheduledAttacks fills the gap
        // at the end of the queue.
        if (!date) continue;
        m_NextScheduledAttacks.push_back({entry.value("RivalId", 0), ToTicks(*date)});
      }
    }
  }
  // The fallback is 1970-01-01. With an empty schedule it does not matter, as generation then
  // restarts both dates from the current time.
  m_LastDayAttackDate = ReadDate(m_Prefs, LastDayAttackDateKey).value_or(foundation::LocalDateTime{});
  m_LatestAttackDate = ReadDate(m_Prefs, LatestAttackDateKey).value_or(foundation::LocalDateTime{});
  m_LastDayAttackCount = m_Prefs.GetInt(LastDayAttackCountKey, 0);
}

void LocalReceivedAttacksProvider::SaveSchedule() {
  nlohmann::json list = nlohmann::json::array();
  for (const FutureReceivedAttackData& entry : m_NextScheduledAttacks) {
    list.push_back({{"RivalId", entry.RivalId},
                    {"AttackDate", foundation::ToRoundTripString(FromTicks(entry.AttackDateTicks))}});
  }
  m_Prefs.SetString(NextScheduledAttacksKey, list.dump());
  m_Prefs.Save();
}

void LocalReceivedAttacksProvider::SaveDay() {
  m_Prefs.SetString(LastDayAttackDateKey, foundation::ToRoundTripString(m_LastDayAttackDate));
  m_Prefs.SetString(LatestAttackDateKey, foundation::ToRoundTripString(m_LatestAttackDate));
  m_Prefs.SetInt(LastDayAttackCountKey, m_LastDayAttackCount);
  m_Prefs.Save();
}

// Shows the queue as it stands: unlike ReceivedAttacks, it neither lands due entries nor generates
// new ones.
const std::vector<FutureReceivedAttackData>& LocalReceivedAttacksProvider::Schedule() {
  Load();
  return m_NextScheduledAttacks;
}

foundation::LocalDateTime LocalReceivedAttacksProvider::LastDayAttackDate() {
  Load();
  return m_LastDayAttackDate;
}

// Counts attacks scheduled into the current 24-hour window, not attacks that have landed.
int LocalReceivedAttacksProvider::LastDayAttackCount() {
  Load();
  return m_LastDayAttackCount;
}

// More than a query: it lands due attacks, refills the queue and may write the preferences.
bool LocalReceivedAttacksProvider::ExistsNonProcessedAttacks() {
  UpdateReceivedAttacks();
  return !m_ReceivedAttackDatas.empty();
}

std::vector<ReceivedAttackData> LocalReceivedAttacksProvider::ReceivedAttacks() {
  UpdateReceivedAttacks();
  return m_ReceivedAttackDatas;
}

void LocalReceivedAttacksProvider::UpdateReceivedAttacks() {
  Load();
  // Working copies, so attacks landing in one pass share what is left. With 1 shield and 60
  // resources, the first breaks the shield, a second drawing 40 takes 40, a third drawing 30 takes
  // the last 20, and a fourth is skipped.
  int resources = m_Progress.SpentResourcesInCurrentDiorama();
  int shields = m_Shields.SavedShieldsCount();
  const foundation::LocalDateTime now = m_Clock.Now();
  bool landed = false;
  // Only the front is tested, so the loop stops at the first entry not yet due. An entry dated
  // exactly now waits for a later call.
  while (!m_NextScheduledAttacks.empty() && FromTicks(m_NextScheduledAttacks.front().AttackDateTicks) < now) {
    const FutureReceivedAttackData entry = m_NextScheduledAttacks.front();
    m_NextScheduledAttacks.erase(m_NextScheduledAttacks.begin());
    landed = true;
    // With nothing to break or steal the attack is used up without a record.
    if (shields <= 0 && resources <= 0) continue;
    ReceivedAttackData attack;
    attack.Rival = m_Rivals.GetRival(entry.RivalId);
    attack.BrokenShields = std::min(1, shields);
    if (attack.BrokenShields == 0) {
      const int drawn = m_Random.Range(m_Tuning.MinStolenResourcesPerReceivedAttack(),
                                       m_Tuning.MaxStolenResourcesPerReceivedAttack());
      attack.StolenResources = std::min(drawn, resources);
    }
    attack.AttackDateUnix = std::chrono::duration_cast<std::chrono::seconds>(
                                FromTicks(entry.AttackDateTicks).time_since_epoch())
                                .count();
    attack.AttackId = NewGuid();
    resources -= attack.StolenResources;
    shields -= attack.BrokenShields;
    m_ReceivedAttackDatas.push_back(std::move(attack));
  }
  // Needed besides the save in GenerateNextScheduledAttacks, which returns early on a full queue:
  // with a total of 10, a cheat's eleventh entry landing leaves exactly 10.
  if (landed) SaveSchedule();
  GenerateNextScheduledAttacks();
}

std::chrono::minutes LocalReceivedAttacksProvider::RandomGap() {
  return std::chrono::minutes(m_Random.Range(m_Tuning.MinReceivedAttackFrequencyInMinutes(),
                                             m_Tuning.MaxReceivedAttackFrequencyInMinutes()));
}

// Once the window has its daily maximum, moves it on 24 hours and restarts the count. With a limit
// of 5 and a window from Monday 10:00, a sixth attack falling at 20:00 is too early, so it becomes
// Tuesday 10:00 plus a fresh gap; one falling after Tuesday 10:00 keeps its date. The caller adds
// the new attack to the count.
foundation::LocalDateTime LocalReceivedAttacksProvider::NextAttackDate(foundation::LocalDateTime from) {
  const foundation::LocalDateTime t = from + RandomGap();
  if (m_LastDayAttackCount < m_Tuning.DailyMaxReceivedAttacksAmount()) return t;
  m_LastDayAttackCount = 0;
  m_LastDayAttackDate += std::chrono::hours(24);
  return t < m_LastDayAttackDate ? m_LastDayAttackDate + RandomGap() : t;
}

void LocalReceivedAttacksProvider::GenerateNextScheduledAttacks() {
  const int total = m_Tuning.TotalMaxReceivedAttacksAmount();
  if (static_cast<int>(m_NextScheduledAttacks.size()) == total) return;
  // An empty queue has no date to continue from, so the window and the chain of gaps start now.
  if (m_NextScheduledAttacks.empty()) {
    m_LastDayAttackDate = m_Clock.Now();
    m_LastDayAttackCount = 0;
    m_LatestAttackDate = m_LastDayAttackDate;
  }
  while (static_cast<int>(m_NextScheduledAttacks.size()) < total) {
    // Each date builds on the previous one, which keeps generated entries in the ascending order
    // the landing loop relies on.
    m_LatestAttackDate = NextAttackDate(m_LatestAttackDate);
    ++m_LastDayAttackCount;
    m_NextScheduledAttacks.push_back({m_Rivals.GetRandomRivalId(), ToTicks(m_LatestAttackDate)});
  }
  SaveDay();
  SaveSchedule();
}

void LocalReceivedAttacksProvider::CHEAT_TriggerOneAttack() {
  Load();
  // Goes to the front because landing looks there first. The date is the current time, so it lands
  // on the next update after the clock has moved on.
  m_NextScheduledAttacks.insert(m_NextScheduledAttacks.begin(), {m_Rivals.GetRandomRivalId(), ToTicks(m_Clock.Now())});
  SaveSchedule();
}

void LocalReceivedAttacksProvider::CHEAT_TriggerOneAttackInOneMinute() {
  Load();
  m_NextScheduledAttacks.insert(m_NextScheduledAttacks.begin(),
                                {m_Rivals.GetRandomRivalId(), ToTicks(m_Clock.Now() + std::chrono::minutes(1))});
  SaveSchedule();
}

// Works on a copy of the records, so the caller still gets them after they are marked as
// presented. A record with a broken shield has no stolen resources, so an attack costs the player
// one or the other.
std::vector<ReceivedAttackData> PvpManager::ProcessReceivedAttacks() {
  std::vector<ReceivedAttackData> attacks = m_Provider.ReceivedAttacks();
  for (const ReceivedAttackData& attack : attacks) {
    if (attack.BrokenShields > 0) {
      m_Shields.RemoveShields(attack.BrokenShields, IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
    }
    if (attack.StolenResources > 0) m_Diorama.AttackAndStealResourcesFromDiorama(attack.StolenResources);
  }
  m_Provider.MarkAttacksAsPresented();
  return attacks;
}

}  // namespace online
