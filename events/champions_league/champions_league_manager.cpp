/*
 * Keeps a local copy of the user's league neighbourhood and brings it in line with the server.
 * Start-up loads it from the preferences and syncs; collected stars re-rank it locally at once and
 * then ask the server for the real ranking. Sync and acknowledgement replies replace it whole,
 * save it and raise OnCacheUpdated. The position last shown is kept apart from the cache, and the
 * difference between the two decides whether there is progress to show. Each coroutine holds a
 * weak reference to m_Alive and must test it after a wait before touching a member.
 */
#include "events/champions_league/champions_league_manager.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/routine/task.h"

namespace events {

namespace {

// Takes 64 bits so that a step of one at the 32-bit limits is computed before it is clamped:
// 2147483647 + 1 stays 2147483647, and 0 - 1 stays 0.
std::int32_t ClampPosition(std::int64_t position) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(position, 0, std::numeric_limits<std::int32_t>::max()));
}

// Highest points first; players with equal points keep their relative order.
void SortByPoints(std::vector<LeaguePlayerData>& players) {
  std::stable_sort(players.begin(), players.end(),
                   [](const LeaguePlayerData& a, const LeaguePlayerData& b) { return a.Points > b.Points; });
}

// Rethrowing is the way to reach the message inside an exception_ptr. A null pointer or an
// exception not derived from std::exception gives the fallback text.
std::string What(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

ChampionsLeagueManager::ChampionsLeagueManager(Dependencies d)
    : m_Definitions(d.definitions),
      m_Backend(d.backend),
      m_StarsManager(d.stars),
      m_Prefs(d.prefs),
      m_Tasks(d.tasks),
      m_ConfigurationId(std::move(d.configurationId)),
      m_EquipName(std::move(d.equipName)) {}

ChampionsLeagueManager::~ChampionsLeagueManager() { Dispose(); }

void ChampionsLeagueManager::Initialize() {
  m_StartUp = StartUp();
  m_StartUp.Forget();
}

// May run twice, by the container and again from the destructor: the zeroed token stops a second
// removal. It is also zero when the feature was off at start-up and nothing was subscribed.
void ChampionsLeagueManager::Dispose() {
  if (m_StarsToken != 0) m_StarsManager.onStarsCollected.Remove(m_StarsToken);
  m_StarsToken = 0;
  m_Alive = std::make_shared<bool>(true);  // outstanding replies and waits now find it gone
}

engine::Task<void> ChampionsLeagueManager::StartUp() {
  if (!IsFeatureEnabled()) co_return;
  std::weak_ptr<bool> alive = m_Alive;
  m_StarsToken = m_StarsManager.onStarsCollected.Add([this](game::EStarsSource, std::int32_t) {
    OnStarCollected();
  });
  LoadCache();
  if (IsDataReady()) {
    // Taken before the sync so that the cached position is the baseline. Cached at 12 and synced
    // to 9, the user has progress to show.
    UpdateLastAnimatedPlayerData();
    engine::Task<void> sync = SyncResults();
    co_await sync;
    co_return;
  }
  // Each round waits first and then syncs, so the limit of 10 means ten syncs, and the eleventh
  // pass only gives up. Here the baseline is taken from the first data received, so that data does
  // not count as progress.
  for (int tries = 0;; ++tries) {
    // The sync awaited at the end of the previous round may have returned because the manager was
    // disposed.
    if (alive.expired()) co_return;
    if (IsDataReady() || tries >= InitialSyncRetryLimit) {
      UpdateLastAnimatedPlayerData();
      if (!IsDataReady()) {
        engine::log::Warning("Champions league: no league data after {} tries; none is asked for until the next start",
                             tries);
      }
      co_return;
    }
    // Named awaiters: GCC 12 mishandles temporaries with destructors inside co_await.
    std::function<bool()> online = [this, alive] { return alive.expired() || IsOnline(); };
    auto untilOnline = m_Tasks.WaitUntil(online);
    co_await untilOnline;
    auto delay = m_Tasks.Delay(kRetryDelaySeconds, /*unscaled=*/true);
    co_await delay;
    if (alive.expired()) co_return;
    engine::Task<void> sync = SyncResults();
    co_await sync;
  }
}

ChampionsLeagueRequestData ChampionsLeagueManager::BuildChampionsLeagueRequestData() const {
  ChampionsLeagueRequestData data;
  data.ConfigId = m_ConfigurationId;
  data.PlayerScore = m_StarsManager.Stars();
  data.MaxTopScores = 0;
  data.MaxAheadScores = m_Definitions.m_SyncAheadPlayersCount;
  data.MaxBehindScores = m_Definitions.m_SyncBehindPlayersCount;
  return data;
}

// Syncs and acknowledgements share one numbering. If call 3 has been applied, a late reply to call
// 2 is dropped. Failed calls and replies without data do not get here, so they do not block an
// older reply that is still on its way.
bool ChampionsLeagueManager::AcceptReply(std::uint64_t serial, const char* call) {
  if (serial < m_AppliedSerial) {
    engine::log::Info("Champions league: the {} reply to call {} came after call {}'s and is dropped", call,
                      serial, m_AppliedSerial);
    return false;
  }
  m_AppliedSerial = serial;
  return true;
}

engine::Task<void> ChampionsLeagueManager::SyncResults() {
  if (!IsOnline() || !IsFeatureEnabled()) co_return;
  std::weak_ptr<bool> alive = m_Alive;
  const std::uint64_t serial = ++m_RequestSerial;
  const ChampionsLeagueSyncReq request{BuildChampionsLeagueRequestData()};
  engine::Task<ChampionsLeagueSyncResp> call = m_Backend.ChampionsLeagueSyncAsync(request);
  ChampionsLeagueSyncResp reply;
  // The error is carried out of the catch block so that the disposal check comes first for success
  // and failure alike.
  std::exception_ptr error;
  try {
    reply = co_await call;
  } catch (...) {
    error = std::current_exception();
  }
  if (alive.expired()) co_return;
  if (error) {
    engine::log::Warning("Champions league: sync failed: {}", What(error));
    co_return;
  }
  m_NakamaDisabled = !reply.Enabled;
  if (m_NakamaDisabled) engine::log::Info("Champions league: switched off by the server");
  if (!reply.Data) {
    engine::log::Warning("Champions league: sync reply without data");
    co_return;
  }
  if (!AcceptReply(serial, "sync")) co_return;
  // Names are mapped before the save, so the stored cache already holds the mapped names and
  // LoadCache does not map them again.
  for (LeaguePlayerData& p : reply.Data->AheadPlayers) {
    if (m_EquipName) p.DisplayName = m_EquipName(p.DisplayName);
  }
  for (LeaguePlayerData& p : reply.Data->BehindPlayers) {
    if (m_EquipName) p.DisplayName = m_EquipName(p.DisplayName);
  }
  m_CachedData = std::move(*reply.Data);
  SaveCache();
  // Cleared only once a reply has been applied; a failed or dropped sync leaves the request
  // standing.
  m_SyncRequired = false;
  if (const LeaguePlayerData* user = GetPlayerData()) {
    engine::log::Info("Champions league: league {} position {} of {} with {} stars ({})",
                      m_CachedData->LeagueData.LeagueId, user->PositionInRanking,
                      m_CachedData->LeagueData.NumParticipants, user->Points,
                      ChampionsLeagueUserStateName(m_CachedData->State));
  }
  OnCacheUpdated.Invoke();
}

engine::Task<bool> ChampionsLeagueManager::AckPromotion() {
  if (!IsOnline() || !IsFeatureEnabled()) co_return false;
  std::weak_ptr<bool> alive = m_Alive;
  // Read before the call, because the reply overwrites the league id. It is -1 when nothing is
  // cached.
  const std::int32_t previous = m_CachedData ? m_CachedData->LeagueData.LeagueId : -1;
  const std::uint64_t serial = ++m_RequestSerial;
  const ChampionsLeagueAckReq request{BuildChampionsLeagueRequestData()};
  engine::Task<ChampionsLeagueAckResp> call = m_Backend.ChampionsLeagueAckAsync(request);
  ChampionsLeagueAckResp reply;
  std::exception_ptr error;
  try {
    reply = co_await call;
  } catch (...) {
    error = std::current_exception();
  }
  if (alive.expired()) co_return false;
  if (error) {
    engine::log::Warning("Champions league: promotion acknowledgement failed: {}", What(error));
    co_return false;
  }
  m_NakamaDisabled = !reply.Enabled;
  if (!reply.Data) {
    engine::log::Warning("Champions league: acknowledgement reply without data");
    co_return false;
  }
  if (!AcceptReply(serial, "acknowledgement")) co_return false;
  m_CachedData = std::move(*reply.Data);
  SaveCache();
  // Makes the position in the new league the baseline, so that it is not compared with a position
  // from the old one.
  UpdateLastAnimatedPlayerData();
  m_SyncRequired = false;
  m_PreviousLeagueId = previous;
  OnCacheUpdated.Invoke();
  OnPromoted.Invoke();
  // The call itself may succeed while the state still reads PROMOTED; the caller then gets false,
  // although both events were raised.
  const bool accepted = m_CachedData->State != ChampionsLeagueUserState::PROMOTED;
  if (accepted) {
    engine::log::Info("Champions league: promoted from league {} to league {}", previous,
                      m_CachedData->LeagueData.LeagueId);
  }
  co_return accepted;
}

// Re-ranks without waiting for the server. Only players ahead with strictly fewer points are
// overtaken; a tie keeps its order. With the user at 5 and rivals at 3 and 4 both passed, the user
// ends at 3 and they move to 4 and 5.
void ChampionsLeagueManager::OnStarCollected() {
  if (!m_CachedData || !m_CachedData->UserData) return;
  LeaguePlayerData& user = *m_CachedData->UserData;
  // Takes the current total instead of adding the event's amount, so a missed event cannot make
  // the points drift.
  user.Points = m_StarsManager.Stars();
  std::vector<LeaguePlayerData>& ahead = m_CachedData->AheadPlayers;
  std::vector<LeaguePlayerData> overtaken;
  for (auto it = ahead.begin(); it != ahead.end();) {
    if (it->Points < user.Points) {
      user.PositionInRanking = ClampPosition(std::int64_t{user.PositionInRanking} - 1);
      it->PositionInRanking = ClampPosition(std::int64_t{it->PositionInRanking} + 1);
      overtaken.push_back(std::move(*it));
      it = ahead.erase(it);
    } else {
      ++it;
    }
  }
  if (overtaken.empty()) return;  // the new points stay in memory only
  std::vector<LeaguePlayerData>& behind = m_CachedData->BehindPlayers;
  for (LeaguePlayerData& p : overtaken) behind.push_back(std::move(p));
  SortByPoints(ahead);
  SortByPoints(behind);
  // Set before the event and the sync, so listeners already see that the first place of a
  // promoting league awaits the server's word.
  if (m_CachedData->LeagueData.HasPromotion && user.PositionInRanking == 1) m_SyncRequired = true;
  SaveCache();
  OnCacheUpdated.Invoke();
  SyncResults().Forget();
}

// A pending promotion always counts. Otherwise the position must be a smaller number than the one
// last shown; without a baseline there is nothing to show.
bool ChampionsLeagueManager::HasProgressToShow() const {
  if (!IsFeatureEnabled() || !IsDataReady()) return false;
  if (m_CachedData->State == ChampionsLeagueUserState::PROMOTED) return true;
  return m_LastAnimatedPlayerData &&
         m_CachedData->UserData->PositionInRanking < m_LastAnimatedPlayerData->PositionInRanking;
}

// Does not move the baseline itself; that is left to UpdateLastAnimatedPlayerData.
engine::Task<void> ChampionsLeagueManager::TryShowProgress() {
  if (!HasProgressToShow() || !m_Presenter) co_return;
  co_await m_Presenter->ShowLeaderboardUpdate();
}

void ChampionsLeagueManager::UpdateLastAnimatedPlayerData() {
  m_LastAnimatedPlayerData = LastAnimatedPlayerData::From(GetPlayerData());
}

const LeaguePlayerData* ChampionsLeagueManager::GetPlayerData() const {
  return m_CachedData && m_CachedData->UserData ? &*m_CachedData->UserData : nullptr;
}

// Lists players from best to worst. The nearest rivals ahead sit at the end of their list, so with
// 15 ahead and a count of 3, indexes 12 to 14 are taken; those behind are taken from the front.
// The pointers lead into the cache and must not be kept across a sync or a star.
std::vector<const LeaguePlayerData*> ChampionsLeagueManager::GetOthersAroundPlayer(
    std::int32_t aheadCount, std::int32_t behindCount, bool includeSelf) const {
  std::vector<const LeaguePlayerData*> list;
  if (!IsDataReady()) return list;
  const auto& ahead = m_CachedData->AheadPlayers;
  const auto& behind = m_CachedData->BehindPlayers;
  // A negative count becomes 0 before the cast; cast directly it would turn huge and select the
  // whole list.
  const std::size_t aheadTake = std::min<std::size_t>(ahead.size(), static_cast<std::size_t>(std::max(0, aheadCount)));
  for (std::size_t i = ahead.size() - aheadTake; i < ahead.size(); ++i) list.push_back(&ahead[i]);
  if (includeSelf) list.push_back(&*m_CachedData->UserData);
  const std::size_t behindTake = std::min<std::size_t>(behind.size(), static_cast<std::size_t>(std::max(0, behindCount)));
  for (std::size_t i = 0; i < behindTake; ++i) list.push_back(&behind[i]);
  return list;
}

void ChampionsLeagueManager::LoadCache() {
  const std::string text = m_Prefs.GetString(kCacheKey);
  if (text.empty()) return;
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::runtime_error("the cache is not a JSON object");
    // Filled apart from the member, so a read that throws halfway leaves no partial data. The
    // cache is then empty and start-up takes the retry path.
    ChampionsLeagueData data;
    from_json(json, data);
    m_CachedData = std::move(data);
  } catch (const std::exception& e) {
    engine::log::Warning("Champions league: the cached league data does not read ({}); it is ignored", e.what());
    m_CachedData.reset();
  }
}

void ChampionsLeagueManager::SaveCache() {
  if (!m_CachedData) return;
  // Saving is best effort: the data in memory stays in use if it fails. dump throws, for one, on a
  // string that is not valid UTF-8.
  try {
    nlohmann::json json;
    to_json(json, *m_CachedData);
    m_Prefs.SetString(kCacheKey, json.dump());
    if (!m_Prefs.Save()) engine::log::Warning("Champions league: the league cache was not written");
  } catch (const std::exception& e) {
    engine::log::Warning("Champions league: the league cache was not written: {}", e.what());
  }
}

}  // namespace events
