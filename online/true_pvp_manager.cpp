/*
 * Runs attacks between players: it caches per device what the server last sent, replays received
 * attacks on the local base and records the outcome of attacks the player makes. Changes to
 * shields, base progress or selected cards trigger a sync, which sends waiting results and
 * acknowledgements and replaces the cached server data with the answer. An outgoing attack is
 * first prepared as gameplay attack data; OnGameplayStart then stores a provisional result for it
 * and OnGameplayEnd completes that result. Initialize has to run before ticks and game events have
 * an effect.
 */
#include "online/true_pvp_manager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/utils/random_source.h"
#include "game/economy/i_stars_manager.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "online/i_nakama_server.h"
#include "online/i_player_shield_manager.h"
#include "online/player_profile_manager.h"
#include "online/received_attack_checks.h"
#include "online/rival_card_data.h"
#include "online/rivals_generator.h"
#include "online/rpc/nakama_http_client.h"

namespace online {

namespace {

using rpc::ZyrPvpAttackResult;
using rpc::ZyrPvpReceivedAttackStatus;

const char* ResultName(ZyrPvpAttackResult result) { return rpc::EnumName(result).data(); }
const char* StatusName(ZyrPvpReceivedAttackStatus status) { return rpc::EnumName(status).data(); }

// An exception_ptr can be inspected only by rethrowing it. A null pointer, or a thrown object that
// is not a std::exception, ends at the generic text.
std::string ErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// The highest id and level among the unlocked cards of a type, each at least 0.
rpc::ZyrPvpUnit UnitOf(const collection::IArmoryManager* armory, game::CardType type) {
  rpc::ZyrPvpUnit unit;
  if (!armory) return unit;
  // The selected card sets Id and Level, while the two maxima come from the unlocked cards, so
  // they may belong to different cards. With nothing selected, Id and Level keep their defaults.
  if (const game::ICardData* selected = armory->GetSelectedCard(type)) {
    unit.Id = selected->Id();
    unit.Level = selected->Level();
  }
  for (const game::ICardData* card : armory->GetUnlockedCards(type)) {
    if (!card) continue;
    unit.OverallMaxUnlockedId = std::max(unit.OverallMaxUnlockedId, card->Id());
    unit.OverallMaxAvailableLevel = std::max(unit.OverallMaxAvailableLevel, card->Level());
  }
  return unit;
}

// A server player's avatar id names no picture of its own; the avatar service finds it (or its
// fallback, the first generic avatar).
std::string AvatarPicture(const AvatarSpriteService* avatars, const std::string& avatarId) {
  return avatars ? avatars->GetAvatarSprite(avatarId) : avatarId;
}

}  // namespace

// ---- records ----

std::string CacheToJson(const TruePvpCachedData& cache) {
  // These key names are the stored format that CacheFromJson reads back; renaming one would lose
  // that part of the caches already on devices.
  nlohmann::json j = nlohmann::json::object();
  j["ZyrPvpData"] = cache.ZyrPvpData;
  j["m_ProcessedAttackIds"] = cache.m_ProcessedAttackIds;
  nlohmann::json results = nlohmann::json::array();
  for (const rpc::ZyrPvpBattleResult& r : cache.m_BattleResults) results.push_back(r);
  j["m_BattleResults"] = std::move(results);
  return j.dump();
}

// Throws on malformed JSON and on a root that is not an object, which LoadCache turns into an
// empty cache. Entries in the processed list that are not strings are skipped.
TruePvpCachedData CacheFromJson(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text);
  if (!j.is_object()) throw std::invalid_argument("the PvP cache is not a JSON object");
  TruePvpCachedData cache;
  rpc::Get(j, "ZyrPvpData", cache.ZyrPvpData);
  if (auto it = j.find("m_ProcessedAttackIds"); it != j.end() && it->is_array()) {
    for (const nlohmann::json& id : *it) {
      if (id.is_string()) cache.m_ProcessedAttackIds.insert(id.get<std::string>());
    }
  }
  rpc::Get(j, "m_BattleResults", cache.m_BattleResults);
  return cache;
}

// Flattens a server attack for display. For example, SUCCESSFUL with 120 bricks gives 120 stolen
// resources and 0 broken shields, while DEFENDED_WITH_SHIELD gives 0 and 1 whatever StolenBricks
// says.
ReceivedAttackData ToReceivedAttackData(const rpc::ZyrPvpReceivedAttack& attack,
                                        const AvatarSpriteService* avatars) {
  ReceivedAttackData data;
  // Both levels are optional; when either is absent the rival's identity fields keep their
  // defaults and the attack itself is still converted.
  if (attack.AttackerPlayerData && attack.AttackerPlayerData->PlayerData_) {
    const rpc::PlayerData& player = *attack.AttackerPlayerData->PlayerData_;
    data.Rival.UserId = player.UserId;
    data.Rival.Name = player.DisplayName;
    data.Rival.AvatarId = player.AvatarId;
    data.Rival.CountryCode = player.CountryCode;
    data.Rival.Avatar = AvatarPicture(avatars, player.AvatarId);
    data.Rival.Flag = player.CountryCode.empty() ? "International" : player.CountryCode;
  }
  data.Rival.IsPlayer = false;
  data.BrokenShields = attack.Result == ZyrPvpAttackResult::DEFENDED_WITH_SHIELD ? 1 : 0;
  data.StolenResources = attack.Result == ZyrPvpAttackResult::SUCCESSFUL ? attack.StolenBricks : 0;
  // Any negative time collapses to -1, so readers have a single value to test for.
  data.AttackDateUnix = attack.CreatedAtUnix < 0 ? -1 : attack.CreatedAtUnix;
  data.AttackId = attack.Id;
  data.AttackedBack = attack.Status == ZyrPvpReceivedAttackStatus::REVENGED;
  return data;
}

// ---- the manager ----

TruePvpManager::TruePvpManager(std::vector<level::ChunkLink> attackChunks, Dependencies dependencies)
    : m_AttackChunks(std::move(attackChunks)), m_Deps(std::move(dependencies)) {}

TruePvpManager::~TruePvpManager() {
  *m_Alive = false;
  // The event handlers capture this, so they have to be removed before the object is gone.
  Dispose();
}

// The configuration is fetched on first use and then kept, so later changes at the source are not
// picked up here. Without a source the default configuration applies.
const TruePvpConfig& TruePvpManager::Config() const {
  if (!m_Config) m_Config = m_Deps.Config ? m_Deps.Config() : TruePvpConfig{};
  return *m_Config;
}

// Once the server has switched the feature off, Sync sends nothing more, so no later answer can
// switch it back on for this object. A missing or empty configuration id also disables it.
bool TruePvpManager::IsFeatureEnabled() const {
  if (m_NakamaDisabled) return false;
  if (!Config().Enabled) return false;
  return m_Deps.ConfigurationId && !m_Deps.ConfigurationId().empty();
}

void TruePvpManager::Initialize() {
  // A second call would subscribe every handler twice, and each event would then cause two syncs
  // or count resources double.
  if (m_Initialized) return;
  m_Initialized = true;
  if (IPlayerShieldManager* shields = m_Deps.Shields) {
    const auto token = shields->OnShieldCountUpdated.Add([this](int) {
      // The shield a received attack breaks is reported by the sync that follows the replay.
      if (!m_IsProcessingAttacks) Sync();
    });
    // Each subscription is stored as a closure that removes it again. The closure holds the raw
    // publisher pointer, so the publishers must still exist when Dispose runs.
    m_Unsubscribe.push_back([shields, token] { shields->OnShieldCountUpdated.Remove(token); });
  }
  if (home::IDioramaProgress* progress = m_Deps.Progress) {
    const auto token = progress->OnDioramaCompleted.Add([this](const game::IDioramaProgressData*) { Sync(); });
    m_Unsubscribe.push_back([progress, token] { progress->OnDioramaCompleted.Remove(token); });
  }
  if (collection::IArmoryManager* armory = m_Deps.Armory) {
    const auto token = armory->OnCardSelected.Add([this](const game::ICardData&) { Sync(); });
    m_Unsubscribe.push_back([armory, token] { armory->OnCardSelected.Remove(token); });
  }
  if (home::IDioramaResourceCollection* resources = m_Deps.Resources) {
    const auto token = resources->onResourceCollected.Add(
        [this](const home::OnResourceCollectedEvent& e) { OnResourceCollected(e); });
    m_Unsubscribe.push_back([resources, token] { resources->onResourceCollected.Remove(token); });
  }
  // Resetting the deadline lets the Tick below pass its time check, so the cache is loaded and
  // pruned before the first sync.
  m_NextExpiryCheck = 0.0;
  Tick();
  Sync();
}

// Clearing the list makes a repeated call harmless, and resetting the flag lets Initialize
// subscribe afresh.
void TruePvpManager::Dispose() {
  for (auto& unsubscribe : m_Unsubscribe) unsubscribe();
  m_Unsubscribe.clear();
  m_Initialized = false;
}

void TruePvpManager::Tick() {
  if (!m_Initialized) return;
  const double now = m_Deps.Seconds ? m_Deps.Seconds() : 0.0;
  if (now < m_NextExpiryCheck) return;
  // Work is limited to about once a second: a tick that runs at 10.2 sets the next one to 11.2,
  // and calls in between return early.
  m_NextExpiryCheck = now + 1.0;
  // Called for its side effect: it notices a changed device id and loads that device's cache.
  Cache();
  CheckExpiry();
}

// ---- cache ----

TruePvpCachedData& TruePvpManager::Cache() {
  // The cache belongs to one device id. A different id replaces the whole content, so a reference
  // taken earlier then shows the other account's data.
  const std::string device = m_Deps.Server ? m_Deps.Server->DeviceId() : std::string();
  if (!m_CachedData || device != m_CacheDeviceId) {
    // The id is stored before loading because LoadCache builds its preference key from it.
    // CheckExpiry reads m_CachedData directly, which keeps it from calling back into this method.
    m_CacheDeviceId = device;
    LoadCache();
    CheckExpiry();
  }
  return *m_CachedData;
}

const TruePvpCachedData& TruePvpManager::CachedData() { return Cache(); }

void TruePvpManager::LoadCache() {
  // Starting with an empty cache means that each early return below still leaves a value for Cache
  // to dereference.
  m_CachedData.emplace();
  if (!m_Deps.Prefs) return;
  const std::string text = m_Deps.Prefs->GetString(kCacheKeyPrefix + m_CacheDeviceId);
  if (text.empty()) return;
  try {
    m_CachedData = CacheFromJson(text);
  } catch (const std::exception& e) {
    engine::log::Error("PvP: the cached PvP data cannot be read, an empty cache is used: {}", e.what());
    m_CachedData.emplace();
  }
}

// Writes the whole cache under the current device's key. A failure is logged and not passed on, so
// the game continues with the copy in memory.
void TruePvpManager::WriteCache() {
  if (!m_Deps.Prefs || !m_CachedData) return;
  try {
    m_Deps.Prefs->SetString(kCacheKeyPrefix + m_CacheDeviceId, CacheToJson(*m_CachedData));
    if (!m_Deps.Prefs->Save()) engine::log::Error("PvP: the PvP cache was not saved");
  } catch (const std::exception& e) {
    engine::log::Error("PvP: the PvP cache was not written: {}", e.what());
  }
}

// Drops attacks that have passed their expiry, except those still RECEIVED, which may yet have to
// be replayed on the base. An attack expires at the exact second: with expiry 1000 it goes when
// now is 1000.
void TruePvpManager::CheckExpiry() {
  if (!m_CachedData) return;
  const std::int64_t now = m_Deps.NowUnix ? m_Deps.NowUnix() : 0;
  auto& attacks = m_CachedData->ZyrPvpData.ReceivedAttacks;
  const std::size_t before = attacks.size();
  std::erase_if(attacks, [now](const rpc::ZyrPvpReceivedAttack& a) {
    return a.Status != ZyrPvpReceivedAttackStatus::RECEIVED && now >= ExpiryUnix(a);
  });
  // Listeners are told only when something was removed. The shortened list is not written here; it
  // reaches the device with the next WriteCache.
  if (attacks.size() != before) OnReceivedAttacksDataUpdated();
}

// ---- received attacks ----

std::vector<ReceivedAttackData> TruePvpManager::GetProcessedAttacks() const {
  std::vector<ReceivedAttackData> out;
  // A const method cannot load the cache, so before the first load the result is empty rather than
  // an error.
  if (!m_CachedData) return out;
  for (const auto& attack : m_CachedData->ZyrPvpData.ReceivedAttacks) {
    if (m_CachedData->m_ProcessedAttackIds.contains(attack.Id))
      out.push_back(ToReceivedAttackData(attack, m_Deps.Avatars));
  }
  return out;
}

// Two tests are needed: the status excludes attacks the server has already moved on, and the local
// id set excludes those applied here but not yet acknowledged to it. The result holds copies, so
// callers may process them while the cache changes.
std::vector<rpc::ZyrPvpReceivedAttack> TruePvpManager::GetNonProcessedAttacks() const {
  std::vector<rpc::ZyrPvpReceivedAttack> out;
  if (!m_CachedData) return out;
  for (const auto& attack : m_CachedData->ZyrPvpData.ReceivedAttacks) {
    if (attack.Status == ZyrPvpReceivedAttackStatus::RECEIVED &&
        !m_CachedData->m_ProcessedAttackIds.contains(attack.Id)) {
      out.push_back(attack);
    }
  }
  return out;
}

// Applies one received attack to the base at most once, using the processed ids as the guard. A
// caller's older copy is replaced by the cached one when the id is found, and used as given
// otherwise.
void TruePvpManager::ProcessAttack(const rpc::ZyrPvpReceivedAttack& receivedAttack) {
  TruePvpCachedData& cache = Cache();
  if (cache.m_ProcessedAttackIds.contains(receivedAttack.Id)) return;
  // The cached copy is the server's latest word on the attack.
  const auto& attacks = cache.ZyrPvpData.ReceivedAttacks;
  const auto cached = std::find_if(attacks.begin(), attacks.end(),
                                   [&](const auto& a) { return a.Id == receivedAttack.Id; });
  const rpc::ZyrPvpReceivedAttack& attack = cached != attacks.end() ? *cached : receivedAttack;
  // An attack in a later state changes nothing and is not added to the processed ids.
  if (attack.Status != ZyrPvpReceivedAttackStatus::RECEIVED) {
    engine::log::Info("PvP: received attack {} is {} already; the base is left as it is", attack.Id,
                      StatusName(attack.Status));
    return;
  }
  // Removing a shield raises the shield-count event, whose handler would otherwise sync while this
  // attack is not yet among the processed ids and so could not be acknowledged.
  m_IsProcessingAttacks = true;
  int stolen = 0;
  if (attack.Result == ZyrPvpAttackResult::DEFENDED_WITH_SHIELD) {
    // With no shields left the count stays at 0, yet the attack is still recorded as processed
    // below.
    if (m_Deps.Shields && m_Deps.Shields->SavedShieldsCount() >= 1) {
      m_Deps.Shields->RemoveShields(1, IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
    }
  } else if (attack.Result == ZyrPvpAttackResult::SUCCESSFUL && attack.StolenBricks > 0) {
    stolen = attack.StolenBricks;
    if (m_Deps.Diorama) m_Deps.Diorama->AttackAndStealResourcesFromDiorama(stolen);
  }
  // Stored right after the base has changed, so that the same theft is not applied again after a
  // restart.
  cache.m_ProcessedAttackIds.insert(attack.Id);
  WriteCache();
  m_IsProcessingAttacks = false;
  engine::log::Info("PvP: received attack {} ({}) applied to the base, {} bricks stolen", attack.Id,
                    ResultName(attack.Result), stolen);
}

// ---- sync ----

rpc::ZyrPvpTroopData TruePvpManager::TroopData() const {
  rpc::ZyrPvpTroopData troops;
  troops.Cannon = UnitOf(m_Deps.Armory, game::CardType::Cannon);
  troops.Mob = UnitOf(m_Deps.Armory, game::CardType::Mob);
  return troops;
}

// Takes a snapshot of the player's state plus everything the server has not confirmed. Without a
// progress source the base fields keep their defaults.
rpc::ZyrPvpSyncReq TruePvpManager::BuildSyncRequest() {
  TruePvpCachedData& cache = Cache();
  rpc::ZyrPvpSyncReq request;
  if (const game::IDioramaProgressData* base = m_Deps.Progress ? m_Deps.Progress->Data() : nullptr) {
    request.PlayerData_.DioramaProgress = {base->DioramaIndex(), base->DioramaSegmentIndex(),
                                           base->DioramaSegmentSpentResources(), base->IsDamaged()};
  }
  request.PlayerData_.TroopData = TroopData();
  request.PlayerData_.Shields = m_Deps.Shields ? m_Deps.Shields->SavedShieldsCount() : 0;
  request.PlayerData_.MaxAvailableEmoji = m_Deps.HighestEmojiId;
  for (const rpc::ZyrPvpBattleResult& result : cache.m_BattleResults) {
    // Only results actually added count towards the limit. The rest stay in the cache and go with
    // a later sync, since a result is erased only when it is acknowledged.
    if (static_cast<int>(request.BattleResults.size()) >= kMaxBattleResultsPerSync) break;
    // The running level's result is final only when the level ends.
    if (m_RunningAttackId && result.AttackId == m_RunningAttackId) continue;
    request.BattleResults.push_back(result);
  }
  // The full set goes out each time; ids leave it once the server no longer lists their attacks.
  request.ReceivedAttackIdAcks.assign(cache.m_ProcessedAttackIds.begin(), cache.m_ProcessedAttackIds.end());
  request.ConfigId = m_Deps.ConfigurationId ? m_Deps.ConfigurationId() : std::string();
  request.PlayerScore = m_Deps.Stars ? m_Deps.Stars->Stars() : 0;
  request.ChampionsLeagueMaxAheadScores = 0;
  request.ChampionsLeagueMaxBehindScores = 0;
  return request;
}

// Offline or with the feature disabled, the call ends without noting anything. With a sync under
// way or no signed-in user, it sets m_SyncDue, and the request is repeated when that sync finishes
// or NotifySignedIn is called.
void TruePvpManager::Sync() {
  if (!m_Deps.Server || !m_Deps.Server->IsInternetReachable() || !IsFeatureEnabled()) return;
  if (m_SyncInFlight || !m_Deps.Server->IsUserAuthenticated()) {
    m_SyncDue = true;
    return;
  }
  SendSync();
}

void TruePvpManager::NotifySignedIn() {
  // A new sign-in replaces the connection's client, whose calls in flight never answer: the
  // sync in flight is given up (a late answer to it is dropped) and sent again.
  if (m_SyncInFlight) {
    // Raising the generation makes the old callbacks fail their comparison. A sync sent as 4 is
    // abandoned by moving to 5, the new one goes out as 6, and an answer carrying 4 is ignored.
    ++m_SyncGeneration;
    m_SyncInFlight = false;
    m_SyncDue = true;
  }
  if (m_SyncDue) Sync();
}

void TruePvpManager::SendSync() {
  // Building the request calls Cache, which may switch to another device id, so m_CacheDeviceId is
  // copied only afterwards.
  const rpc::ZyrPvpSyncReq request = BuildSyncRequest();
  const std::string deviceId = m_CacheDeviceId;
  // The flags are set before the call because NakamaPvpServerApi can report failure immediately,
  // from inside Sync. Set afterwards, m_SyncInFlight would stay true and block later syncs.
  m_SyncInFlight = true;
  m_SyncDue = false;
  std::weak_ptr<bool> alive = m_Alive;
  // Each callback keeps the number of its own sync and a weak pointer, so it does nothing once the
  // manager is gone or a newer sync has begun.
  const int generation = ++m_SyncGeneration;
  m_Deps.Server->Sync(
      request,
      [this, alive, deviceId, generation](const rpc::ZyrPvpSyncResp& response) {
        if (alive.expired() || generation != m_SyncGeneration) return;
        OnSyncAnswered(deviceId, response);
        OnSyncFinished();
      },
      [this, alive, generation](std::exception_ptr error) {
        if (alive.expired() || generation != m_SyncGeneration) return;
        // A failed sync changes nothing in the cache, so its results and acknowledgements are
        // included in the next request.
        engine::log::Error("PvP: the PvP sync failed: {}", ErrorText(error));
        OnSyncFinished();
      });
}

void TruePvpManager::OnSyncAnswered(const std::string& deviceId, const rpc::ZyrPvpSyncResp& response) {
  const std::string current = m_Deps.Server ? m_Deps.Server->DeviceId() : std::string();
  // The account may have changed while the request was travelling. Storing the answer would put
  // one account's attacks and opponents into the other's cache.
  if (deviceId != current) {
    engine::log::Warning("PvP: a sync answer for an earlier account was dropped");
    return;
  }
  TruePvpCachedData& cache = Cache();
  ++m_SyncAnswers;
  // The server's part is replaced as a whole, including the opponents and any status changed
  // locally. The battle results and processed ids lie outside it and survive.
  cache.ZyrPvpData = response.Data;
  // Other players' data: mended before anything stores, shows or applies it.
  CheckReceivedAttacks(cache.ZyrPvpData.ReceivedAttacks);
  // Removes results the server confirms having received; an id without a matching entry is
  // ignored.
  for (const std::string& id : response.AckedBattleResultIds) {
    auto it = std::find_if(cache.m_BattleResults.begin(), cache.m_BattleResults.end(),
                           [&](const rpc::ZyrPvpBattleResult& r) { return r.AttackId == id; });
    if (it != cache.m_BattleResults.end()) cache.m_BattleResults.erase(it);
  }
  m_NakamaDisabled = !response.Enabled;
  // Processed ids are kept only while their attack is still listed. With ids a and b processed and
  // the server listing b and c, only b remains, so the set does not grow without end.
  std::set<std::string> kept;
  for (const auto& attack : cache.ZyrPvpData.ReceivedAttacks) {
    if (cache.m_ProcessedAttackIds.contains(attack.Id)) kept.insert(attack.Id);
  }
  cache.m_ProcessedAttackIds = std::move(kept);
  // Written once after all the changes, so the stored copy does not mix new server data with old
  // local lists.
  WriteCache();
  std::string attacks;
  for (const auto& a : cache.ZyrPvpData.ReceivedAttacks) {
    attacks += fmt::format(" [{} {} {} {} bricks, emoji {}]", a.Id, StatusName(a.Status), ResultName(a.Result),
                           a.StolenBricks, a.Emoji);
  }
  engine::log::Info("PvP sync: {} received attack(s){}, {} opponent(s) proposed, {} result(s) acknowledged, "
                    "{} waiting{}",
                    cache.ZyrPvpData.ReceivedAttacks.size(), attacks, cache.ZyrPvpData.FutureOpponents.size(),
                    response.AckedBattleResultIds.size(), cache.m_BattleResults.size(),
                    response.Enabled ? "" : "; the server switched PvP off for this run");
  OnReceivedAttacksDataUpdated();
}

// The in-flight flag is cleared first, otherwise Sync would only mark itself due again. Several
// requests made during one sync lead to a single follow-up.
void TruePvpManager::OnSyncFinished() {
  m_SyncInFlight = false;
  if (m_SyncDue) {
    m_SyncDue = false;
    Sync();
  }
}

// Looks up one player on the server. When the request cannot be made the callback runs before this
// method returns; otherwise it runs with the answer, or not at all if the manager is destroyed
// first.
void TruePvpManager::GetPlayerData(const std::string& userId,
                                   std::function<void(std::optional<rpc::ZyrPlayerData>)> callback) {
  if (!callback) return;
  if (!m_Deps.Server || !m_Deps.Server->IsInternetReachable() || !IsFeatureEnabled()) {
    callback(std::nullopt);
    return;
  }
  rpc::ZyrGetPlayersDataReq request;
  request.UserIds = {userId};
  // Called without a null check because IsFeatureEnabled has already required the function to be
  // set.
  request.ConfigId = m_Deps.ConfigurationId();
  request.ChampionsLeagueMaxAheadScores = 5;
  request.ChampionsLeagueMaxBehindScores = 5;
  std::weak_ptr<bool> alive = m_Alive;
  m_Deps.Server->GetPlayersData(
      request,
      [alive, userId, callback](const rpc::ZyrGetPlayersDataResp& response) {
        if (alive.expired()) return;
        const auto it = response.PlayersData.find(userId);
        // An answer that lacks the requested user gives the same empty result as a failed request.
        callback(it == response.PlayersData.end() ? std::nullopt : std::optional(it->second));
      },
      [alive, callback](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Error("PvP: the player data request failed: {}", ErrorText(error));
        callback(std::nullopt);
      });
}

// ---- attacks ----

std::shared_ptr<const game::ICardData> TruePvpManager::OpponentCard(bool mob,
                                                                        const rpc::ZyrPvpUnit& unit) const {
  const game::CardType type = mob ? game::CardType::Mob : game::CardType::Cannon;
  if (!m_Deps.Armory) return nullptr;
  const std::vector<const game::ICardData*> configurations = m_Deps.Armory->GetCards(type);
  // Without a configuration there is nothing to build a card from, and the rival profile then
  // carries a null card.
  if (configurations.empty() || !configurations.front()) {
    engine::log::Error("PvP: there is no {} card configuration for the opponent", game::CardTypeName(type));
    return nullptr;
  }
  // The first configuration is the fallback when none matches the opponent's card id, for example
  // a card this client does not know.
  const game::ICardData* configuration = configurations.front();
  for (const game::ICardData* card : configurations) {
    if (card && card->Id() == unit.Id) {
      configuration = card;
      break;
    }
  }
  const game::ICardData* own = m_Deps.Armory->GetSelectedCard(type);
  const int s = own ? own->Level() : 1;
  const int r = Config().MaxCardLevelDifferenceRange;
  // Keeps the opponent's level near the player's own. With own level 5 and range 2, a level of 10
  // becomes 7 and a level of 1 becomes 3; with own level 1, a level of 0 is raised to 1. The inner
  // max keeps the upper bound from falling below the lower one when the range is negative, which
  // std::clamp does not allow.
  const int level = std::max(1, std::clamp(unit.Level, s - r, std::max(s - r, s + r)));
  return std::make_shared<RivalCardData>(*configuration, level);
}

// Builds the rival shown and fought in the level. Each part of the server's data is optional, and
// an absent one leaves defaults, such as league 0.
game::StarRankDioramaProgressPlayerProfile TruePvpManager::ToRivalProfile(const rpc::ZyrPlayerData& player) const {
  game::StarRankDioramaProgressPlayerProfile rival;
  if (player.PlayerData_) {
    rival.UserProfile.UserId = player.PlayerData_->UserId;
    rival.UserProfile.Name = player.PlayerData_->DisplayName;
    rival.UserProfile.AvatarId = player.PlayerData_->AvatarId;
    rival.UserProfile.CountryCode = player.PlayerData_->CountryCode;
    rival.UserProfile.Avatar = AvatarPicture(m_Deps.Avatars, player.PlayerData_->AvatarId);
    rival.UserProfile.Flag =
        player.PlayerData_->CountryCode.empty() ? "International" : player.PlayerData_->CountryCode;
  }
  rival.UserProfile.IsPlayer = false;
  // A player without PvP data is treated as having default progress, troops and shields, so the
  // lines below need no further checks.
  const rpc::ZyrPvpPlayerData pvp = player.PvpPlayerData.value_or(rpc::ZyrPvpPlayerData{});
  auto progress = std::make_shared<game::DioramaProgressRivalData>();
  progress->SetDioramaIndex(pvp.DioramaProgress.Index);
  progress->SetDioramaSegmentIndex(pvp.DioramaProgress.SegmentIndex);
  progress->SetDioramaSegmentSpentResources(pvp.DioramaProgress.SegmentSpentResources);
  progress->SetIsDamaged(pvp.DioramaProgress.Damaged);
  progress->SetDioramaType(game::kDioramaTypeNormal);
  rival.ProgressData = std::move(progress);
  rival.LeagueId = player.ChampionsLeagueData ? player.ChampionsLeagueData->LeagueId : 0;
  rival.HasShield = pvp.Shields > 0;
  rival.GameplayArmoryData.MobCardData = OpponentCard(true, pvp.TroopData.Mob);
  rival.GameplayArmoryData.CannonCardData = OpponentCard(false, pvp.TroopData.Cannon);
  return rival;
}

// Prepares the attack under a fresh id, which later ties the running level to its battle result.
// Attack data prepared earlier is replaced.
void TruePvpManager::StartAttack(const rpc::ZyrPlayerData& player, TruePvpAttackType type,
                                 std::optional<std::string> associatedAttackId) {
  auto data = std::make_unique<TruePvpGameplayAttackData>();
  data->AttackType = type;
  data->UserId = player.PlayerData_ ? player.PlayerData_->UserId : std::string();
  data->AttackId = NewGuid();
  data->RivalData = ToRivalProfile(player);
  data->IsGeneratedPlayerAttack = false;
  data->AssociatedAttackId = std::move(associatedAttackId);
  m_GameplayAttackData = std::move(data);
  engine::log::Info("PvP: {} attack on {} prepared", static_cast<int>(type),
                    m_GameplayAttackData->RivalData.UserProfile.Name);
  // Comes last because the action may start the level, whose hooks read m_GameplayAttackData.
  if (m_StartGameplayAction) m_StartGameplayAction();
}

// Strikes back at the sender of a received attack. The attack is looked up by id, and false means
// it is no longer cached, perhaps because it expired or the server dropped it.
bool TruePvpManager::Attack(const ReceivedAttackData& receivedAttack) {
  const auto& attacks = Cache().ZyrPvpData.ReceivedAttacks;
  const auto it = std::find_if(attacks.begin(), attacks.end(),
                               [&](const auto& a) { return a.Id == receivedAttack.AttackId; });
  if (it == attacks.end()) return false;
  // An attack that succeeded is answered by a Revenge; one that was stopped, by a shield or
  // otherwise, by a CounterAttack. The two have separate costs and reward multipliers.
  const TruePvpAttackType type =
      it->Result == ZyrPvpAttackResult::SUCCESSFUL ? TruePvpAttackType::Revenge : TruePvpAttackType::CounterAttack;
  // Copies: starting the level may replace the cache.
  const rpc::ZyrPlayerData attacker = it->AttackerPlayerData.value_or(rpc::ZyrPlayerData{});
  const std::string id = it->Id;
  StartAttack(attacker, type, id);
  return true;
}

void TruePvpManager::Attack(const rpc::ZyrPlayerData& playerData, TruePvpAttackType attackType) {
  // Without an associated id, OnGameplayStart marks no received attack as REVENGED.
  StartAttack(playerData, attackType, std::nullopt);
}

int TruePvpManager::GetRewardMultiplier(TruePvpAttackType attackType) const {
  switch (attackType) {
    case TruePvpAttackType::Revenge: return Config().RevengeRewardMultiplier;
    case TruePvpAttackType::CounterAttack: return Config().CounterAttackRewardMultiplier;
    default: return 1;
  }
}

int TruePvpManager::GetAttackCost(TruePvpAttackType attackType) const {
  // A missing league counts as league 0, so the player pays the base cost once.
  const int league = m_Deps.LeagueId ? m_Deps.LeagueId().value_or(0) : 0;
  int cost = 0;
  switch (attackType) {
    case TruePvpAttackType::DirectAttack: cost = Config().DirectAttackCost; break;
    case TruePvpAttackType::Revenge: cost = Config().RevengeCost; break;
    case TruePvpAttackType::CounterAttack: cost = Config().CounterAttackCost; break;
    default: return 0;
  }
  // The cost grows in a straight line with the league: a base cost of 50 is 50 in league 0 and 150
  // in league 2. Types not listed above cost nothing.
  return (league + 1) * cost;
}

// Picks one chunk at random and returns it as a list of one. Without a random source it is the
// first chunk, and without chunks the list is empty.
std::vector<level::ChunkLink> TruePvpManager::GetAttackChunks() {
  if (m_AttackChunks.empty()) return {};
  const int count = static_cast<int>(m_AttackChunks.size());
  const int index = m_Deps.Random ? m_Deps.Random->Range(0, count) : 0;
  return {m_AttackChunks[static_cast<std::size_t>(index)]};
}

// Reads the cache without loading it, so the answer is false until something has called Cache.
bool TruePvpManager::HasNextOpponent() const {
  return m_CachedData && !m_CachedData->ZyrPvpData.FutureOpponents.empty();
}

// Takes the first opponent off the server's list and prepares a RandomBattle against them. An
// empty list returns a default profile and leaves earlier attack data in place. Unlike
// StartAttack, it does not start the level.
game::StarRankDioramaProgressPlayerProfile TruePvpManager::PopNextOpponent() {
  auto& opponents = Cache().ZyrPvpData.FutureOpponents;
  if (opponents.empty()) return {};
  // Copied before the erase below, which destroys the element.
  const rpc::ZyrPlayerData player = opponents.front().OpponentPlayerData.value_or(rpc::ZyrPlayerData{});
  opponents.erase(opponents.begin());
  // Saved at once so that a restart does not offer the same opponent again from the stored list.
  WriteCache();
  auto data = std::make_unique<TruePvpGameplayAttackData>();
  data->AttackType = TruePvpAttackType::RandomBattle;
  data->UserId = player.PlayerData_ ? player.PlayerData_->UserId : std::string();
  data->AttackId = NewGuid();
  data->RivalData = ToRivalProfile(player);
  m_GameplayAttackData = std::move(data);
  engine::log::Info("PvP: the server's opponent {} is met", m_GameplayAttackData->RivalData.UserProfile.Name);
  return m_GameplayAttackData->RivalData;
}

// Prepares a battle against a locally generated rival without touching the cache. The generated
// flag later reaches the server as FallbackFlow in the battle result.
game::StarRankDioramaProgressPlayerProfile TruePvpManager::GenerateOfflineOpponent() {
  if (!m_Deps.Rivals) return {};
  auto data = std::make_unique<TruePvpGameplayAttackData>();
  data->RivalData = m_Deps.Rivals->GetRandomDioramaProgressRival();
  data->AttackType = TruePvpAttackType::RandomBattle;
  data->UserId = data->RivalData.UserProfile.UserId;
  data->AttackId = NewGuid();
  data->IsGeneratedPlayerAttack = true;
  m_GameplayAttackData = std::move(data);
  return m_GameplayAttackData->RivalData;
}

// Changes the prepared attack only; the new name is also the one passed on when the emoji choice
// is offered.
void TruePvpManager::RenameOpponent(const std::string& name) {
  if (m_GameplayAttackData) m_GameplayAttackData->RivalData.UserProfile.Name = name;
}

// ---- the level's hooks ----

void TruePvpManager::OnGameplayStart() {
  // A level without attack data is not a PvP battle, so nothing is recorded.
  TruePvpGameplayAttackData* data = m_GameplayAttackData.get();
  if (!data) return;
  TruePvpCachedData& cache = Cache();
  // Set before the result is stored, so that a sync started during the level finds the id and
  // holds the unfinished result back.
  m_RunningAttackId = data->AttackId;
  const bool known = std::any_of(cache.m_BattleResults.begin(), cache.m_BattleResults.end(),
                                 [&](const rpc::ZyrPvpBattleResult& r) { return r.AttackId == data->AttackId; });
  if (known) {
    // One attack, one result: a level played again on the same attack data finalises it.
    engine::log::Warning("PvP: attack {} is played again; it keeps its one result", data->AttackId);
    return;
  }
  // The result starts as a retreat and is overwritten only if the level reaches another outcome.
  rpc::ZyrPvpBattleResult provisional;
  provisional.Troops = TroopData();
  provisional.AttackId = data->AttackId;
  provisional.OpponentId = data->UserId;
  provisional.FallbackFlow = data->IsGeneratedPlayerAttack;
  provisional.StolenBricks = data->StolenResources;
  provisional.Result = ZyrPvpAttackResult::RETREATED;
  provisional.AssociatedAttackId = data->AssociatedAttackId;
  provisional.Emoji = -1;
  cache.m_BattleResults.push_back(std::move(provisional));
  // The received attack counts as answered as soon as the level begins, even if the player then
  // leaves. GetProcessedAttacks reports it as AttackedBack from here on.
  if (data->AssociatedAttackId) {
    for (auto& attack : cache.ZyrPvpData.ReceivedAttacks) {
      if (attack.Id == *data->AssociatedAttackId) attack.Status = ZyrPvpReceivedAttackStatus::REVENGED;
    }
  }
  // Kept on the device at once, so that a level cut short by a crash still reports RETREATED.
  WriteCache();
}

void TruePvpManager::OnGameplayEnd(int endGameReason) {
  // A level that ends without its end-of-level sequence's own end still closes the offer.
  OnEndLevelSequenceEnded();
  // From now on a sync may include this result.
  m_RunningAttackId.reset();
  TruePvpGameplayAttackData* data = m_GameplayAttackData.get();
  if (!data) return;
  TruePvpCachedData& cache = Cache();
  if (cache.m_BattleResults.empty()) return;
  // The entry is found by attack id, not by position, since a sync during the level may have
  // removed other results.
  const auto it = std::find_if(cache.m_BattleResults.begin(), cache.m_BattleResults.end(),
                               [&](const rpc::ZyrPvpBattleResult& r) { return r.AttackId == data->AttackId; });
  if (it == cache.m_BattleResults.end()) {
    engine::log::Error("PvP: the level's battle result {} is gone; its outcome is not reported", data->AttackId);
    return;
  }
  constexpr int kFail = 1;
  constexpr int kGoHome = 2;
  // Leaving for home keeps the entry stored at the start as it is; only the attack data records
  // the retreat.
  if (endGameReason == kGoHome) {
    data->AttackResult = ZyrPvpAttackResult::RETREATED;
  } else {
    // A failure outranks a broken shield. Any reason other than the two constants counts as a win,
    // which becomes DEFENDED_WITH_SHIELD if the opponent's shield was broken and SUCCESSFUL if
    // not.
    data->AttackResult = endGameReason == kFail ? ZyrPvpAttackResult::FAILED
                         : data->ShieldBroken  ? ZyrPvpAttackResult::DEFENDED_WITH_SHIELD
                                               : ZyrPvpAttackResult::SUCCESSFUL;
    // Starting from the stored entry preserves the ids and FallbackFlow set at the start, while
    // troops, bricks, result and emoji take their final values.
    rpc::ZyrPvpBattleResult final = *it;
    final.Troops = TroopData();
    final.StolenBricks = data->StolenResources;
    final.Result = data->AttackResult;
    final.Emoji = data->SelectedEmojiId;
    *it = std::move(final);
  }
  // The outcome is saved but not sent from here; it travels with the next sync.
  WriteCache();
  engine::log::Info("PvP: attack {} on {} ended {}, {} bricks taken", data->AttackId, data->UserId,
                    ResultName(data->AttackResult), data->StolenResources);
}

// Offers the emoji choice at most once until it is closed, and only after a PvP level that is not
// a boss level.
void TruePvpManager::OnEndLevelSequenceStarted(bool bossLevel) {
  if (!m_GameplayAttackData || bossLevel || m_EmojiChoiceOffered) return;
  m_EmojiChoiceOffered = true;
  OnEmojiChoiceOffered.Invoke(m_GameplayAttackData->RivalData.UserProfile.Name);
}

void TruePvpManager::OnEndLevelSequenceEnded() {
  if (!m_EmojiChoiceOffered) return;
  // Cleared before the event, so OnGameplayEnd can call this again without a second notification.
  m_EmojiChoiceOffered = false;
  OnEmojiChoiceOver.Invoke();
}

// The choice waits in the attack data until OnGameplayEnd copies it into the result, so a
// selection made after that is not reported.
void TruePvpManager::SelectEmoji(int emojiId) {
  if (!m_GameplayAttackData) return;
  m_GameplayAttackData->SelectedEmojiId = emojiId;
  engine::log::Info("PvP: emoji {} goes with attack {}", emojiId, m_GameplayAttackData->AttackId);
}

// Only remembers the fact; OnGameplayEnd decides what it means once the outcome is known.
void TruePvpManager::OnOpponentShieldBroken() {
  if (m_GameplayAttackData) m_GameplayAttackData->ShieldBroken = true;
}

void TruePvpManager::OnResourceCollected(const home::OnResourceCollectedEvent& event) {
  // Bricks count as loot only when they come from the attacked base's obstacles during a prepared
  // attack; income from other sources is ignored. Amounts add up, so 30 and then 20 are reported
  // as 50.
  if (!m_GameplayAttackData || event.CollectionSource != home::ResourceCollectionSource::DioramaObstacle) return;
  m_GameplayAttackData->StolenResources += event.Amount;
}

// ---- the server's calls ----

std::string NakamaPvpServerApi::DeviceId() const { return m_Server.DeviceId(); }
bool NakamaPvpServerApi::IsInternetReachable() const { return m_Server.IsInternetReachable(); }
bool NakamaPvpServerApi::IsUserAuthenticated() const { return m_Server.IsUserAuthenticated(); }

void NakamaPvpServerApi::Sync(const rpc::ZyrPvpSyncReq& request,
                              std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess, OnFail onFail) {
  // The client is requested for every call instead of being stored, because a new sign-in replaces
  // it.
  rpc::NakamaHttpClient* client = m_Client ? m_Client() : nullptr;
  if (!client) {
    // Reported through onFail before this method returns, so callers need a single failure path
    // but must have their own state ready before calling.
    onFail(std::make_exception_ptr(std::runtime_error("no game-server connection")));
    return;
  }
  client->Call<rpc::ZyrPvpSyncReq, rpc::ZyrPvpSyncResp>(engine::net::HttpMethod::Post, rpc::kZyrPvpSyncPath,
                                                        request, std::move(onSuccess), std::move(onFail));
}

void NakamaPvpServerApi::GetPlayersData(const rpc::ZyrGetPlayersDataReq& request,
                                        std::function<void(const rpc::ZyrGetPlayersDataResp&)> onSuccess,
                                        OnFail onFail) {
  // A missing connection is handled as in Sync, and GetPlayerData turns the failure into an empty
  // result.
  rpc::NakamaHttpClient* client = m_Client ? m_Client() : nullptr;
  if (!client) {
    onFail(std::make_exception_ptr(std::runtime_error("no game-server connection")));
    return;
  }
  client->Call<rpc::ZyrGetPlayersDataReq, rpc::ZyrGetPlayersDataResp>(
      engine::net::HttpMethod::Post, rpc::kZyrPlayerDataPath, request, std::move(onSuccess), std::move(onFail));
}

}  // namespace online
