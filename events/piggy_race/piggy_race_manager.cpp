/*
 * Runs one race at a time for the player, either simulated on the device or mirrored from the game
 * server. The saved record, reached through Data(), is the lasting truth; the runtime participants
 * are working copies built from it by BuildRuntimeParticipants and written back by
 * PersistParticipants, so each replacement of the saved lists needs a rebuild. On the device,
 * rivals advance by elapsed time whenever UpdateParticipants runs, and the player advances by
 * bricks spent. On the server, join, sync and end are requests whose replies drive the state, and
 * the standings received replace the local ones. Either way the payout goes through ClaimEvent.
 */
#include "events/piggy_race/piggy_race_manager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/log/log.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/i_diorama_manager.h"
#include "online/i_player_profile_manager.h"

namespace events {

namespace {

using foundation::LocalDateTime;

// Hours from the start to a moment, as the race measures them: total days × 24 in single
// precision.
float HoursSince(LocalDateTime start, LocalDateTime t) {
  // Fractions of a day are kept: 36 hours are 1.5 days and come back as 36.0. A moment before the
  // start gives a negative number.
  const double days = std::chrono::duration<double, std::ratio<86400>>(t - start).count();
  return static_cast<float>(days) * 24.0f;
}

// The rival's noisy race position after h hours.
float NoisyPosition(float h, float v, float d) {
  // The trend is h times v, and d only shifts the phase of the waves, so rivals of equal speed
  // still differ. The amplitudes add up to 3.6, so the position stays within 3.6 of the trend, but
  // it can move backwards for a while.
  const float x = h * v;
  const float p = x + d;
  return x + 0.8f * std::sin(-0.7f * p) + 1.7f * std::sin(-0.5436563f * p) + 1.1f * std::sin(1.2566371f * p);
}

// Sums are built in 64 bits and narrowed here, so an oversized total stops at the end of the range
// instead of wrapping to the other sign.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The base class and both schedulers work on the same record and clock, so a state change made
// through one is seen by the others.
PiggyRaceManager::PiggyRaceManager(Dependencies deps)
    : EventManagerBase(deps.Data, deps.Clock),
      m_Tracker(deps.Tracking),
      m_RivalsGenerator(deps.Rivals),
      m_ProfileManager(deps.ProfileManager),
      m_CurrencyManager(deps.Currency),
      m_DioramaManager(deps.Diorama),
      m_RewardsManager(deps.Rewards),
      m_EconomyTracking(deps.EconomyTracking),
      m_Config(deps.Config),
      m_LocalScheduler(deps.Data, deps.Config, deps.Clock),
      m_LocalNotifications(deps.Notifications),
      m_DeltaTime(std::move(deps.DeltaTime)),
      m_Random(deps.Seed),
      m_PiggyRaceBackendManager(deps.Backend),
      m_BackendEnabled(deps.BackendEnabled) {
  // The server scheduler exists only with a transport, which is why Scheduler() tests for it
  // before use.
  if (m_PiggyRaceBackendManager) {
    m_BackendScheduler.emplace(deps.Data, deps.Config, *m_PiggyRaceBackendManager, deps.Clock);
  }
  // The callback captures this, so the subscription must end with the manager; Dispose drops it
  // earlier. Bricks reported before start-up has finished are ignored, because OnBricksSpent
  // checks m_IsInitialized.
  m_BricksSubscription = engine::ScopedSubscription<void(int)>(m_DioramaManager.OnResourcesSpent,
                                                               [this](int bricks) { OnBricksSpent(bricks); });
}

PiggyRaceManager::~PiggyRaceManager() = default;

// Turns a computed amount into a count: 2.5 becomes 2 and 3.5 becomes 4. NaN and infinity become 0
// and larger values stop at the int32 limits, since casting such values to an integer is undefined
// in C++. The widening to double makes the range test exact, as a float cannot hold the largest
// int32.
std::int32_t PiggyRaceManager::RoundToCount(float value) {
  if (!std::isfinite(value)) {
    engine::log::Error("Piggy race: an amount of {} was counted as 0", value);
    return 0;
  }
  const double rounded = std::nearbyint(static_cast<double>(value));  // the default mode: halves to even
  if (rounded > std::numeric_limits<std::int32_t>::max() || rounded < std::numeric_limits<std::int32_t>::min()) {
    engine::log::Error("Piggy race: an amount of {} lies beyond the counts; its nearest end is used", value);
    return rounded > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

// Bricks are the difference between two positions on one fixed curve, so the result depends on the
// times and not on chance, and the waves even out over a long race. With velocity 1, 24 hours and
// 1000 bricks a day the trend gives 1000, and the waves shift that by at most 7.2 / 24 × 1000 =
// 300. A stretch where the curve runs backwards yields 0: bricks are not taken away.
std::int32_t PiggyRaceManager::RivalBricksBetween(float velocity, float offset, float fromHours, float toHours,
                                                  std::int32_t averageBricksPerDay) {
  const float gained = (NoisyPosition(toHours, velocity, offset) - NoisyPosition(fromHours, velocity, offset)) /
                       24.0f * static_cast<float>(averageBricksPerDay);
  return std::max(0, RoundToCount(gained));
}

// Adds bricks and climbs as many tiers as they fill. With tiers of 100 and 200, a participant at
// 50 in tier 0 who gains 130 holds 180, pays 100 for tier 0 and stands at 80 in tier 1, a progress
// of 0.4. A tier filled exactly moves on with 0 bricks.
void PiggyRaceManager::UpdateParticipantProgress(PiggyRaceParticipantProgress& progress, std::int32_t bricks,
                                                 const std::vector<std::int32_t>& bricksForTier) {
  if (bricks <= 0) return;
  progress.SpentBricksInTier = ClampToInt32(static_cast<std::int64_t>(progress.SpentBricksInTier) + bricks);
  std::int32_t size = PiggyRaceTables::GetBricksForTier(bricksForTier, progress.TierIndex);
  // A stored table may hold a size the configuration would have refused; never loop on it.
  if (size <= 0) {
    engine::log::Error("Piggy race: tier {} holds {} bricks; the tier climb stops", progress.TierIndex, size);
    return;
  }
  // Each pass takes off a positive size, so the loop ends. The size is read again after each step
  // because tiers differ, and the division below is reached only with a size above 0.
  while (progress.SpentBricksInTier >= size) {
    progress.SpentBricksInTier -= size;
    ++progress.TierIndex;
    size = PiggyRaceTables::GetBricksForTier(bricksForTier, progress.TierIndex);
    if (size <= 0) {
      engine::log::Error("Piggy race: tier {} holds {} bricks; the tier climb stops", progress.TierIndex, size);
      return;
    }
  }
  progress.TierProgress = static_cast<float>(progress.SpentBricksInTier) / static_cast<float>(size);
}

// --- Setting up an occurrence ------------------------------------------------------------

void PiggyRaceManager::InitializeNewEventData(bool eventWasNotShown, bool) {
  // Copies the tuning into the record, so a race keeps the tables it started with even when the
  // remote configuration changes before it ends.
  PiggyRaceData& data = Data();
  // The simulation counts from this moment, so the first UpdateParticipants credits rivals with
  // everything since the start, however late it runs.
  data.SetLastParticipantsUpdate(data.StartingTime());
  // Must be compared before the setters below overwrite the old values. It covers the average and
  // the two tables that ComputeForecasts works with; stars and prize shares do not enter the
  // forecasts.
  const bool tuningUnchanged = data.AverageBricksPerDay() == m_Config.InitialAverageBricksPerDay() &&
                               data.BricksForTier() == m_Config.BricksForTier() &&
                               data.CoinsAddedForTier() == m_Config.CoinsAddedForTier();
  data.SetAverageBricksPerDay(m_Config.InitialAverageBricksPerDay());
  data.SetBricksForTier(m_Config.BricksForTier());
  data.SetCoinsAddedForTier(m_Config.CoinsAddedForTier());
  data.SetStarsAddedForTier(m_Config.StarsAddedForTier());
  data.SetPrizeShares(m_Config.PrizeShares());
  data.SetStarsPrizeForPosition(m_Config.StarsPrizeForPosition());
  // Read before the flag is replaced: participants left by a server race have no simulated speed
  // and cannot serve as rivals on the device.
  const bool previousOnServer = data.IsUsingBackend;
  data.IsUsingBackend = m_BackendEnabled && m_PiggyRaceBackendManager;
  if (data.IsUsingBackend) {
    // The server's field is unknown until the first standings: a generous forecast.
    data.SetExpectedPrize(500000);
    data.Save();
    return;
  }
  // Rivals are kept only if the last setup was for the device, the flag passed in is false and
  // their number still fits. Otherwise a new field is drawn, and the player's entry with it.
  const bool rivalsStay = !previousOnServer && !eventWasNotShown &&
                          static_cast<std::int32_t>(data.OtherParticipants().size()) == RivalCount();
  if (!rivalsStay) DrawRivals();
  // With the same rivals and the same tuning the stored forecasts are left as they are.
  if (!rivalsStay || !tuningUnchanged) ComputeForecasts();
  data.Save();
}

std::int32_t PiggyRaceManager::RivalCount() const {
  // Counts rivals only; the player comes on top. A pool that reports a negative size counts as
  // empty, so 0 is possible.
  return std::min<std::int32_t>(m_Config.NumberOfParticipants(), std::max(m_RivalsGenerator.PoolSize(), 0));
}

// Picks distinct pool slots and replaces all saved participants. The runtime copies are untouched,
// so BuildRuntimeParticipants has to follow before the new field is used.
void PiggyRaceManager::DrawRivals() {
  // The set cannot grow past the pool, so never ask for more than it holds.
  const int pool = m_RivalsGenerator.PoolSize();
  const std::int32_t wanted = RivalCount();
  if (wanted < m_Config.NumberOfParticipants()) {
    engine::log::Error("Piggy race: {} rivals asked, the rival pool holds {}; the race runs with {}",
                       m_Config.NumberOfParticipants(), pool, wanted);
  }
  // A set drops repeated draws, so no rival appears twice; it also hands the slots out in
  // ascending order, not in the order drawn.
  std::set<std::int32_t> slots;
  // Random draws first; a pool that keeps repeating itself is completed in slot order.
  for (std::int64_t attempt = 0; static_cast<std::int32_t>(slots.size()) < wanted && attempt < 100LL * wanted; ++attempt) {
    // Bounded at 100 tries per wanted rival, 900 for a field of 9, so a source that repeats itself
    // cannot hold the game here.
    const int slot = m_RivalsGenerator.GetRandomRivalId();
    if (slot >= 0 && slot < pool) slots.insert(slot);
  }
  // Inserting a slot already present changes nothing and the loop goes on to the next. As wanted
  // is no larger than the pool, slot stays inside it.
  for (std::int32_t slot = 0; static_cast<std::int32_t>(slots.size()) < wanted; ++slot) slots.insert(slot);
  std::vector<SerializedPiggyRaceParticipant> rivals;
  for (std::int32_t slot : slots) rivals.push_back(NewSimulatedParticipant(false, slot));
  Data().SetOtherParticipants(std::move(rivals));
  // The player starts afresh together with the rivals; -1 marks an entry that belongs to no pool
  // slot.
  Data().SetPlayerParticipant(NewSimulatedParticipant(true, -1));
}

// Box-Muller: two uniform draws make one normal value. If u1 is about 0.6065 the root is 1, and
// with u2 at 0.25 the sine is 1, so the result is the mean plus one standard deviation. The value
// has no practical limits and can be negative.
float PiggyRaceManager::NextGaussian(float mean, float standardDeviation) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // 1 - [0, 1) lies in (0, 1]: the logarithm never sees 0.
  const double u1 = 1.0 - uniform(m_Random);
  const double u2 = uniform(m_Random);
  const double normal = std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * 3.14159265358979323846 * u2);
  return mean + standardDeviation * static_cast<float>(normal);
}

// The order of the draws matters for a given seed: two for the speed, then one for the offset in
// [0, 1). The player gets a speed too, but UpdateParticipants skips player entries. Position 1
// only holds the place until UpdatePositions ranks the field.
SerializedPiggyRaceParticipant PiggyRaceManager::NewSimulatedParticipant(bool isPlayer, std::int32_t rivalId) {
  SerializedPiggyRaceParticipant p;
  p.IsPlayer = isPlayer;
  p.RivalId = rivalId;
  p.Velocity = NextGaussian(m_Config.BotMeanSpeedFactor(), m_Config.BotStandardDeviation());
  p.VelocityOffset = static_cast<float>(std::uniform_real_distribution<double>(0.0, 1.0)(m_Random));
  p.Position = 1;
  return p;
}

// Plays one average participant through the race and through half of it, counting tiers filled.
// With 240 bricks a day, 48 hours and tiers of 100, total is 480 and mid 240; the loop ends with i
// at 2 and j at 3. At 10 coins a tier and 5 participants the middle forecast is tier 0 alone, 50
// coins, and the expected prize is tiers 0 to 2, 150 coins.
void PiggyRaceManager::ComputeForecasts() {
  PiggyRaceData& data = Data();
  const float average = static_cast<float>(m_Config.InitialAverageBricksPerDay());
  const float duration = data.EventDurationInHours();
  float total = duration / 24.0f * average;
  float mid = duration * 0.5f / 24.0f * average;
  std::int32_t i = 0;
  // Holds the last tier filled, so -1 means none yet; i is a count of tiers instead. That is why
  // the two are offset differently at the end.
  std::int32_t j = -1;
  while (true) {
    const std::int32_t t = j + 1;
    const float b = static_cast<float>(PiggyRaceTables::GetBricksForTier(data.BricksForTier(), t));
    // Written as a negation so that a NaN total also ends the loop. A size of 0 or less ends it
    // too, as subtracting it would make no headway.
    if (!(total > b) || b <= 0.0f) break;
    if (mid > b) {
      ++i;
      mid -= b;
    }
    j = t;
    total -= b;
  }
  // Includes lastTier itself; a negative lastTier gives 0, which covers races too short to fill
  // the first tiers.
  auto coinsBelow = [&](std::int32_t lastTier) {
    std::int64_t sum = 0;
    for (std::int32_t t = 0; t <= lastTier; ++t) sum += PiggyRaceTables::GetCoinsAddedForTier(data.CoinsAddedForTier(), t);
    return sum * m_Config.NumberOfParticipants();
  };
  data.SetMidEventPotAmount(ClampToInt32(coinsBelow(i - 2)));
  data.SetExpectedPrize(ClampToInt32(coinsBelow(j - 1)));
}

// --- Start-up and the runtime participants ---------------------------------------------

void PiggyRaceManager::InitializeEventDataInternal() {
  // Comes first because UpdateParticipants and PlayerTotalBricks work on the runtime copies.
  BuildRuntimeParticipants();
  if (OnServer()) {
    // Set before the request goes out, so bricks spent while the reply is on its way are already
    // counted.
    m_IsInitialized = true;
    TrySyncRace();
    return;
  }
  // Catches the rivals up on the time the game was closed; it does nothing unless the player is in
  // the race or has a result waiting.
  UpdateParticipants();
  const foundation::EventState state = Data().State();
  if (UseBackend()) {
    // The server places the races and announces none on the device.
  } else if (state == foundation::EventState::NoEvent || state == foundation::EventState::AnticipationTime) {
    // A start already passed (the first tick is about to move the state on) is not announced.
    if (Data().StartingTime() > DateTimeProvider().Now()) m_LocalNotifications.ScheduleEventStart(Data().StartingTime());
  } else if (state == foundation::EventState::PlayerInEvent) {
    SchedulePlayerNotifications();
  }
  m_IsInitialized = true;
}

std::optional<game::UserProfile> PiggyRaceManager::PlayerProfile() const {
  if (!m_ProfileManager) return std::nullopt;
  return m_ProfileManager->PlayerProfile();
}

// Discards the old copies, so progress not yet saved by PersistParticipants is lost. The rivals
// keep the order of the saved list, which PersistParticipants and RebuildParticipantsFromServer
// rely on to match entries by index.
void PiggyRaceManager::BuildRuntimeParticipants() {
  m_OtherParticipants.clear();
  for (const SerializedPiggyRaceParticipant& saved : Data().OtherParticipants()) {
    // Server participants carry the profile the server gave them.
    if (!saved.UserId.empty()) {
      m_OtherParticipants.emplace_back(saved, saved.UserProfile);
    } else {
      m_OtherParticipants.emplace_back(saved, m_RivalsGenerator.GetRival(saved.RivalId));
    }
  }
  m_PlayerParticipant.emplace(Data().PlayerParticipant(), PlayerProfile());
}

void PiggyRaceManager::UpdateParticipants() {
  const foundation::EventState state = Data().State();
  if (state != foundation::EventState::PlayerInEvent && state != foundation::EventState::ExistRewardNotClaimed) return;
  // A server race's standings are the server's: nobody there is simulated, and re-ranking them
  // here would break every tie in the player's favour, so each tied player would claim the
  // better place.
  if (Data().IsUsingBackend) return;
  PiggyRaceData& data = Data();
  // Capped at the end of the race. Once the end has been stored as the last update, further calls
  // cover no time and add no bricks, so RaceResult and ClaimEvent can both call this and see the
  // same standings.
  const LocalDateTime now = std::min(DateTimeProvider().Now(), EndingTime());
  const float lastHours = HoursSince(data.StartingTime(), data.LastParticipantsUpdate());
  float nowHours = HoursSince(data.StartingTime(), now);
  // The forced step replaces the real time: with 30 minutes configured, each call moves the rivals
  // on by 0.5 hours.
  if (m_Config.ForceTimeSinceLastUpdate()) {
    nowHours = lastHours + static_cast<float>(m_Config.TimeSinceLastUpdateInMinutes()) / 60.0f;
  }
  for (PiggyRaceParticipant& rival : m_OtherParticipants) {
    if (rival.IsPlayer) continue;
    const std::int32_t bricks =
        RivalBricksBetween(rival.Velocity, rival.VelocityOffset, lastHours, nowHours, data.AverageBricksPerDay());
    UpdateParticipantProgress(rival.CurrentProgress, bricks, data.BricksForTier());
  }
  // A forced step is stored as the moment it reached, not as the real time, so the next call
  // carries on from there.
  data.SetLastParticipantsUpdate(m_Config.ForceTimeSinceLastUpdate() ? data.StartingTime() + foundation::HoursSpan(nowHours)
                                                                     : now);
  // Ranking comes before saving, so the record never holds new bricks beside old places from this
  // step.
  UpdatePositions();
  PersistParticipants();
}

// Sorts from last to first, then numbers backwards: of three participants, index 0 gets position 3
// and index 2 gets position 1. The player is added last and the sort is stable, so among equals
// the player lands behind them in the list and gets the better place.
void PiggyRaceManager::UpdatePositions() {
  std::vector<PiggyRaceParticipant*> all;
  for (auto& rival : m_OtherParticipants) all.push_back(&rival);
  if (m_PlayerParticipant) all.push_back(&*m_PlayerParticipant);
  std::stable_sort(all.begin(), all.end(),
                   [](const PiggyRaceParticipant* a, const PiggyRaceParticipant* b) { return a->CompareTo(*b) < 0; });
  const auto count = static_cast<std::int32_t>(all.size());
  for (std::int32_t k = 0; k < count; ++k) all[static_cast<std::size_t>(k)]->CurrentProgress.Position = count - k;
}

void PiggyRaceManager::PersistParticipants() {
  auto& saved = Data().MutableOtherParticipants();
  // The shorter length limits the copy, so lists of different size are not read past their end.
  const std::size_t n = std::min(saved.size(), m_OtherParticipants.size());
  for (std::size_t k = 0; k < n; ++k) saved[k].Override(m_OtherParticipants[k]);
  if (m_PlayerParticipant) Data().MutablePlayerParticipant().Override(*m_PlayerParticipant);
  Data().Save();
}

// --- The player's bricks ---------------------------------------------------------------

void PiggyRaceManager::OnBricksSpent(int spentBricks) {
  // Bricks count only during a race the player has joined; before start-up is finished, or once
  // the result waits, they leave the race alone.
  if (!m_IsInitialized || Data().State() != foundation::EventState::PlayerInEvent || !m_PlayerParticipant) return;
  if (spentBricks <= 0) return;
  UpdateParticipantProgress(m_PlayerParticipant->CurrentProgress, spentBricks, Data().BricksForTier());
  // Collected rather than reported one by one. The cooldown starts again with each spend, so a
  // burst of building becomes a single report from TickPlayerInEvent.
  m_PlayerSpentBricksToTrack = ClampToInt32(static_cast<std::int64_t>(m_PlayerSpentBricksToTrack) + spentBricks);
  m_TimeToTrackPlayerSpentBricks = CooldownToTrackPlayerSpentBricks;
  // Saved right away, so the bricks survive a sudden exit. Places are not recomputed here; that
  // waits for the next ranking.
  Data().MutablePlayerParticipant().Override(*m_PlayerParticipant);
  Data().Save();
}

void PiggyRaceManager::TickPlayerInEvent() {
  // A cleared total means nothing waits, so an idle player costs no ranking. With a cooldown of 3
  // seconds, spends of 10 and then 5 made 2 seconds later give one report of 15 shortly after
  // second 5.
  if (m_PlayerSpentBricksToTrack <= 0 || !m_PlayerParticipant) return;
  m_TimeToTrackPlayerSpentBricks -= m_DeltaTime ? m_DeltaTime() : 0.0f;
  if (m_TimeToTrackPlayerSpentBricks >= 0.0f) return;
  // Ranks again first, because OnBricksSpent leaves the place stale and the report includes it.
  UpdatePositions();
  m_Tracker.TrackEventProgression(Data().EventId(), m_PlayerSpentBricksToTrack,
                                  m_PlayerParticipant->CurrentProgress.TierIndex,
                                  m_PlayerParticipant->CurrentProgress.Position);
  m_PlayerSpentBricksToTrack = 0;
}

// --- Join, finish, claim, reset --------------------------------------------------------

void PiggyRaceManager::JoinEvent() {
  const foundation::EventState state = Data().State();
  // Joining is possible only ahead of the race or while it runs without the player, so a second
  // join cannot restart a race or overwrite a waiting result.
  const bool beforeTheRace = state == foundation::EventState::NoEvent || state == foundation::EventState::AnticipationTime ||
                             state == foundation::EventState::EventRunningWithoutPlayer || state == foundation::EventState::PendingTime;
  if (!beforeTheRace || !ExistNonJoinedEvent()) {
    engine::log::Warning("Piggy race: join refused in state {}", static_cast<std::int32_t>(state));
    return;
  }
  // Only a request on this path: the state changes when the reply arrives, to waiting in
  // OnJoinRequestComplete or to racing in OnSyncRequestComplete.
  if (OnServer()) {
    TryJoinRace();
    return;
  }
  // A game that kept running from the last reset into this race never set the occurrence up.
  if (Data().BricksForTier().empty() || Data().OtherParticipants().empty()) {
    // Passing true rules out keeping old rivals, so a fresh field is drawn. The runtime copies
    // must then be rebuilt, or the race would run with the former ones.
    InitializeNewEventData(true, false);
    BuildRuntimeParticipants();
  }
  EventManagerBase::JoinEvent();
  m_Tracker.TrackEventStart(Data().EventId(), true, static_cast<std::int32_t>(Data().OtherParticipants().size()));
  SchedulePlayerNotifications();
}

// Ends the race only while the player is in it, so a countdown that fires late or twice does not
// finish it again.
void PiggyRaceManager::FinishRace() {
  if (Data().State() != foundation::EventState::PlayerInEvent) {
    engine::log::Warning("Piggy race: finish ignored in state {}", static_cast<std::int32_t>(Data().State()));
    return;
  }
  FinishEvent();
}

// Pays the result and closes the race. In a server race it is reached through
// OnEndRequestComplete, after the server has confirmed the claim.
void PiggyRaceManager::ClaimEvent() {
  if (Data().State() != foundation::EventState::ExistRewardNotClaimed || !m_PlayerParticipant) {
    engine::log::Warning("Piggy race: claim refused in state {}", static_cast<std::int32_t>(Data().State()));
    return;
  }
  // Must precede the reads below: rivals' last bricks can change both the player's place and the
  // pot.
  UpdateParticipants();
  const std::int32_t position = m_PlayerParticipant->CurrentProgress.Position;
  const float share = PiggyRaceTables::GetPrizeShareForPosition(Data().PrizeShares(), position);
  const std::int32_t pot = CurrentRacePrize();
  // For a share of 0.4 and a pot of 1250 this is 500 coins. Position, pot and amounts are held in
  // locals, so the tracking and the events below use the figures that were paid.
  const std::int32_t coins = RoundToCount(share * static_cast<float>(pot));
  const std::int32_t potStars = RoundToCount(share * static_cast<float>(CurrentStarsPrize()));
  m_CurrencyManager.AddCoins(coins);
  if (m_EconomyTracking) {
    // Called after AddCoins, so the balance reported already includes the prize.
    m_EconomyTracking->TrackPiggyRacePrize(coins, m_CurrencyManager.Coins());
  }
  m_RewardsManager.GiveReward(game::StarsRewardConfig(potStars), game::EGameLocation::PiggyRace);
  // Separate from the share of the star pot above: a fixed amount by place, left out when the
  // table gives 0.
  const std::int32_t fixedStars = PiggyRaceTables::GetStarsForPosition(Data().StarsPrizeForPosition(), position);
  if (fixedStars > 0) {
    m_RewardsManager.GiveReward(game::StarsRewardConfig(fixedStars), game::EGameLocation::PiggyRace);
  }
  m_Tracker.TrackEventFinish(Data().EventId(), position, coins, pot);
  engine::log::Info("Piggy race: claimed at position {}: {} coins, {} stars", position, coins, potStars + fixedStars);
  // Comes after the payout and tracking, which still read the tables and the event id from the
  // record. Listeners are told last, once the claim is complete.
  EventManagerBase::ClaimEvent();
  OnRaceCompleted.Invoke();
  if (position == 1) OnRaceWon.Invoke();
}

void PiggyRaceManager::ResetEvent() {
  // The emptied lists are the sign of a race not set up: JoinEvent tests them and builds the next
  // occurrence, and IsDataAvailable reports false until then.
  Data().SetOtherParticipants({});
  Data().SetBricksForTier({});
  Data().SetCoinsAddedForTier({});
  Data().SetPrizeShares({});
  m_LocalNotifications.CancelAllNotifications();
  EventManagerBase::ResetEvent();
}

void PiggyRaceManager::Dispose() {
  // Goes first, so a server reply that arrives from now on finds the token expired and does not
  // touch the participants cleared below.
  m_Alive.reset();
  m_OtherParticipants.clear();
  m_PlayerParticipant.reset();
  m_BricksSubscription = {};
  EventManagerBase::Dispose();
}

// Plans the middle, the last day and the end. Moments already past are left out, so a call after a
// restart does not announce them late. In a race shorter than 24 hours the last-day moment lies
// before the start and is skipped once the race runs.
void PiggyRaceManager::SchedulePlayerNotifications() {
  if (OnServer()) return;  // the server race schedules none
  const LocalDateTime now = DateTimeProvider().Now();
  const LocalDateTime mid = Data().StartingTime() + foundation::HoursSpan(DurationInHours() * 0.5f);
  if (mid > now) {
    std::int64_t ownCoins = 0;
    const std::int32_t tier = m_PlayerParticipant ? m_PlayerParticipant->CurrentProgress.TierIndex : 0;
    // The forecast is raised by what the player has put in so far: with 10 coins a tier, a player
    // in tier 2 adds 20.
    for (std::int32_t t = 0; t < tier; ++t) ownCoins += GetCoinsAddedForTier(t);
    m_LocalNotifications.ScheduleMidEventPot(mid, ClampToInt32(Data().MidEventPotAmount() + ownCoins));
  }
  const LocalDateTime dayLeft = EndingTime() - std::chrono::hours(24);
  if (dayLeft > now) m_LocalNotifications.ScheduleEvent24HoursLeft(dayLeft);
  m_LocalNotifications.ScheduleEventEnd(EndingTime());
}

// --- Reading the race -------------------------------------------------------------------

std::vector<PiggyRaceParticipant> PiggyRaceManager::Participants() const {
  std::vector<PiggyRaceParticipant> all = m_OtherParticipants;
  if (m_PlayerParticipant) all.push_back(*m_PlayerParticipant);
  return all;
}

// Adds up, for each participant, the amounts of the tiers already completed; the tier in progress
// adds nothing. With amounts of 10 and 20, a player in tier 2 and rivals in tiers 1 and 0 give 30
// + 10 + 0 = 40. The previous flag applies to rivals only: the player counts with the current tier
// in both cases.
std::int32_t PiggyRaceManager::Pot(bool stars, bool previous) const {
  const auto& table = stars ? Data().StarsAddedForTier() : Data().CoinsAddedForTier();
  auto contribution = [&](std::int32_t tier) {
    std::int64_t sum = 0;
    for (std::int32_t t = 0; t < tier; ++t) sum += PiggyRaceTables::GetCoinsAddedForTier(table, t);
    return sum;
  };
  std::int64_t pot = m_PlayerParticipant ? contribution(m_PlayerParticipant->CurrentProgress.TierIndex) : 0;
  for (const auto& rival : m_OtherParticipants) {
    pot += contribution(previous ? rival.PreviousProgress.TierIndex : rival.CurrentProgress.TierIndex);
  }
  return ClampToInt32(pot);
}

std::int32_t PiggyRaceManager::CurrentRacePrize() const { return Pot(false, false); }
std::int32_t PiggyRaceManager::PreviousRacePrize() const { return Pot(false, true); }
std::int32_t PiggyRaceManager::CurrentStarsPrize() const { return Pot(true, false); }
std::int32_t PiggyRaceManager::PreviousStarsPrize() const { return Pot(true, true); }
// At least 1, so a caller can divide by it even when the forecast is 0.
std::int32_t PiggyRaceManager::ExpectedPrize() const { return std::max(1, Data().ExpectedPrize()); }

// Not const, because it first brings the standings up to date; all rows and both pots then
// describe the same moment. The player's row is the last one, and the rows are not sorted by
// place.
std::vector<PiggyRaceParticipantWithPrize> PiggyRaceManager::RaceResult() {
  UpdateParticipants();
  const std::int32_t coinsPot = CurrentRacePrize();
  const std::int32_t starsPot = CurrentStarsPrize();
  std::vector<PiggyRaceParticipantWithPrize> rows;
  for (const PiggyRaceParticipant& p : Participants()) {
    const std::int32_t position = p.CurrentProgress.Position;
    const float share = PiggyRaceTables::GetPrizeShareForPosition(Data().PrizeShares(), position);
    // In a server race the stars shown are a share of the star pot, in a race on the device they
    // come from the table by place.
    const std::int32_t stars = Data().IsUsingBackend
                                   ? RoundToCount(share * static_cast<float>(starsPot))
                                   : PiggyRaceTables::GetStarsForPosition(Data().StarsPrizeForPosition(), position);
    rows.push_back({p, share, RoundToCount(share * static_cast<float>(coinsPot)), stars});
  }
  return rows;
}

std::int32_t PiggyRaceManager::PlayerTierIndex() const {
  return m_PlayerParticipant ? m_PlayerParticipant->CurrentProgress.TierIndex : 0;
}

// Compares with the progress last stored by MarkProgressAnimationAsShown, so it stays true until
// that is called after a climb.
bool PiggyRaceManager::HasPlayerProgressedTier() const {
  return m_PlayerParticipant &&
         m_PlayerParticipant->CurrentProgress.TierIndex != m_PlayerParticipant->PreviousProgress.TierIndex;
}

// A race under way keeps the side it was set up on, so turning the switch between two starts does
// not move it. The current switch decides only when no race is open.
bool PiggyRaceManager::UseBackend() const {
  if (ExistNonClaimedReward() || ExistNonJoinedEvent() || IsPlayerOnEvent()) return Data().IsUsingBackend;
  return m_BackendEnabled && m_PiggyRaceBackendManager;
}

// Falls back to the local schedule when the record belongs to a server race but the scene has no
// transport. The choice is made at each call, so the result should not be kept across a state
// change.
foundation::IEventManagerScheduler& PiggyRaceManager::Scheduler() {
  if (UseBackend() && m_BackendScheduler) return *m_BackendScheduler;
  return m_LocalScheduler;
}

bool PiggyRaceManager::IsDataAvailable() const { return !Data().OtherParticipants().empty(); }

void PiggyRaceManager::MarkProgressAnimationAsShown() {
  // Updates the runtime copies only and does not save.
  for (auto& rival : m_OtherParticipants) rival.PreviousProgress = rival.CurrentProgress;
  if (m_PlayerParticipant) m_PlayerParticipant->PreviousProgress = m_PlayerParticipant->CurrentProgress;
}

std::int32_t PiggyRaceManager::GetCoinsAddedForTier(std::int32_t tierIndex) const {
  return PiggyRaceTables::GetCoinsAddedForTier(Data().CoinsAddedForTier(), tierIndex);
}
std::int32_t PiggyRaceManager::GetStarsAddedForTier(std::int32_t tierIndex) const {
  return PiggyRaceTables::GetStarsAddedForTier(Data().StarsAddedForTier(), tierIndex);
}
std::vector<float> PiggyRaceManager::GetPrizeShareForPositions(std::int32_t count) const {
  return PiggyRaceTables::GetPrizeShareForPositions(Data().PrizeShares(), count);
}

void PiggyRaceManager::TrackEventImpression() { m_Tracker.TrackEventImpression(Data().EventId()); }

// Before the start this reports the remaining wait in whole seconds; afterwards it reports a start
// with false for joined, where JoinEvent sends true.
void PiggyRaceManager::TrackLaunchScreenClosed() {
  if (IsAnticipationPeriod()) {
    const auto seconds = std::chrono::round<std::chrono::seconds>(AnticipationTime()).count();
    m_Tracker.TrackEventScreenShown(Data().EventId(), seconds);
  } else {
    m_Tracker.TrackEventStart(Data().EventId(), false, static_cast<std::int32_t>(Data().OtherParticipants().size()));
  }
}

}  // namespace events

namespace events {

// --- The server race ---------------------------------------------------------------------

std::int32_t PiggyRaceManager::TierOfBricks(const std::vector<std::int32_t>& bricksForTier, std::int32_t bricks) {
  // Finds the first tier whose running sum reaches the total. With tiers of 100 and 200, 150
  // bricks give tier 1, since 100 falls short and 300 does not. Totals beyond the table, such as
  // 400, stay in its last tier, and an empty table gives 0.
  std::int64_t sum = 0;
  for (std::size_t t = 0; t < bricksForTier.size(); ++t) {
    sum += bricksForTier[t];
    if (sum >= bricks) return static_cast<std::int32_t>(t);
  }
  return bricksForTier.empty() ? 0 : static_cast<std::int32_t>(bricksForTier.size()) - 1;
}

std::int32_t PiggyRaceManager::PendingMaxTime() const {
  return m_PiggyRaceBackendManager ? m_PiggyRaceBackendManager->PendingTime() : 0;
}

bool PiggyRaceManager::IsConnected() const {
  return m_PiggyRaceBackendManager && m_PiggyRaceBackendManager->IsConnected();
}

// Undoes the tier climb: 80 bricks in tier 1 after a first tier of 100 make 180. The server is
// sent this total.
std::int32_t PiggyRaceManager::PlayerTotalBricks() const {
  if (!m_PlayerParticipant) {
    engine::log::Error("Player is null");
    return 0;
  }
  std::int64_t total = m_PlayerParticipant->CurrentProgress.SpentBricksInTier;
  for (std::int32_t t = 0; t < m_PlayerParticipant->CurrentProgress.TierIndex; ++t) {
    total += PiggyRaceTables::GetBricksForTier(Data().BricksForTier(), t);
  }
  return ClampToInt32(total);
}

void PiggyRaceManager::TrySyncRace() {
  if (!m_PiggyRaceBackendManager) return;
  // Set before the request so the sync works with the current figure. It is the running total and
  // not the bricks since the last sync, so nothing has to be remembered about earlier ones.
  if (Data().State() == foundation::EventState::PlayerInEvent) m_PiggyRaceBackendManager->SetTotalSpentBricks(PlayerTotalBricks());
  // The callbacks hold a raw this, so each tests the token before touching it; Dispose lets the
  // token go. The test does not keep the manager alive, so replies have to arrive on the thread
  // that disposes of it.
  std::weak_ptr<bool> alive = m_Alive;
  m_PiggyRaceBackendManager->SyncRace([this, alive] { if (!alive.expired()) OnSyncRequestComplete(); },
                                      [this, alive] { if (!alive.expired()) OnSyncRequestFailed(); });
}

void PiggyRaceManager::TryJoinRace() {
  if (!m_PiggyRaceBackendManager) return;
  const foundation::EventState state = Data().State();
  // Stricter than a repeat of JoinEvent's test is needed for: it keeps a direct call from asking
  // for a second race while one is open.
  if (state == foundation::EventState::PlayerInEvent || state == foundation::EventState::ExistRewardNotClaimed) {
    engine::log::Warning("Piggy race: join refused in state {}", static_cast<std::int32_t>(state));
    return;
  }
  std::weak_ptr<bool> alive = m_Alive;
  // A failed join is reported like a failed sync, so a listener to OnSyncFail learns of both.
  m_PiggyRaceBackendManager->JoinRace([this, alive] { if (!alive.expired()) OnJoinRequestComplete(); },
                                      [this, alive] { if (!alive.expired()) OnSyncRequestFailed(); });
}

// Pays nothing by itself; the prize depends on the reply handled in OnEndRequestComplete.
void PiggyRaceManager::TryEndRace() {
  if (!m_PiggyRaceBackendManager) return;
  std::weak_ptr<bool> alive = m_Alive;
  m_PiggyRaceBackendManager->EndRace([this, alive] { if (!alive.expired()) OnEndRequestComplete(); },
                                     [this, alive] { if (!alive.expired()) OnEndRequestFailed(); });
}

void PiggyRaceManager::OnJoinRequestComplete() {
  const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData();
  // An empty cache counts as NO_EVENT and ends in the error branch, leaving the state as it was.
  const PiggyRaceStatus status = cached ? cached->Status : PiggyRaceStatus::NO_EVENT;
  if (status == PiggyRaceStatus::MATCHMAKING) {
    Data().SetState(foundation::EventState::PendingTime);
    engine::log::Info("Matchmaking, less than: {}", PendingMaxTime());
    OnMatchmaking.Invoke();
  } else if (status == PiggyRaceStatus::RUNNING_WITH_PLAYER) {
    // The join reply alone does not start the race here: the sync that follows fetches the
    // standings and moves the record to racing.
    TrySyncRace();
  } else {
    engine::log::Error("Unexpected join status: {}", ToString(status));
  }
}

void PiggyRaceManager::OnSyncRequestComplete() {
  // A function and not a stored value, so each test below sees the cache as it is after the steps
  // before it. An empty cache reads as NO_EVENT.
  auto status = [this] {
    const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData();
    return cached ? cached->Status : PiggyRaceStatus::NO_EVENT;
  };
  if (const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData()) {
    engine::log::Info("Piggy race: the server has race {} {} with {} players", cached->RaceId,
                      ToString(cached->Status), cached->OrderedPlayers.size());
  }
  if (status() == PiggyRaceStatus::RUNNING_WITH_PLAYER) {
    if (Data().State() != foundation::EventState::PlayerInEvent) {
      // Taken before the join and the rebuild, so the tracked number is what the record held, not
      // the field the server sent.
      const auto rivalsBefore = static_cast<std::int32_t>(Data().OtherParticipants().size());
      EventManagerBase::JoinEvent();
      m_Tracker.TrackEventStart(Data().EventId(), true, rivalsBefore);
    }
    RebuildParticipantsFromServer();
  }
  if (status() == PiggyRaceStatus::FINISHED) {
    if (Data().State() == foundation::EventState::PendingTime) {
      // The race ended while the player waited for matchmaking: nothing to claim.
      std::weak_ptr<bool> alive = m_Alive;
      // No failure callback: the state is then still PendingTime, and a later sync that reports
      // FINISHED comes through here again. This path returns without OnSyncComplete.
      m_PiggyRaceBackendManager->EndRace([this, alive] { if (!alive.expired()) ResetEvent(); }, nullptr);
      return;
    }
    if (Data().State() == foundation::EventState::PlayerInEvent) {
      // The final standings go in before the race is finished, so the waiting result is the
      // server's last word.
      RebuildParticipantsFromServer();
      FinishEvent();
    }
  }
  const PiggyRaceStatus s = status();
  // The server knows no running race, so one still open in the record is dropped, including a
  // result not yet claimed. OnSyncComplete follows, and its listeners see the reset state.
  if ((s == PiggyRaceStatus::NO_EVENT || s == PiggyRaceStatus::EVENT_NOT_STARTED) &&
      (IsPlayerOnEvent() || ExistNonJoinedEvent() || ExistNonClaimedReward())) {
    ResetEvent();
  }
  OnSyncComplete.Invoke();
}

void PiggyRaceManager::OnSyncRequestFailed() {
  engine::log::Warning("Sync Failed");
  OnSyncFail.Invoke();
}

void PiggyRaceManager::OnEndRequestComplete() {
  const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData();
  const PiggyRaceEndResult& end = m_PiggyRaceBackendManager->LastEndResult();
  // Only an end that the server says this call claimed pays, and only a result that waits: a
  // second reply, or another device of the account claiming first, pays nothing.
  if (!cached || cached->Status != PiggyRaceStatus::FINISHED || Data().State() != foundation::EventState::ExistRewardNotClaimed ||
      !end.Claimed) {
    // Tells a prize already taken from a reply that settles nothing. If the cache holds race 7 and
    // the reply names race 8, still running and unclaimed, race 7 is over and the record is reset.
    // A reply still naming race 7 leaves the result waiting. OnRaceEndNotConfirmed is raised in
    // both cases.
    if (cached && Data().State() == foundation::EventState::ExistRewardNotClaimed && !end.Claimed && end.Status &&
        *end.Status != PiggyRaceStatus::FINISHED && end.RaceId != cached->RaceId) {
      // The server has gone on to another race: this one's prize was claimed elsewhere.
      engine::log::Info("Piggy race: the prize of race {} was claimed on another device", cached ? cached->RaceId : 0);
      ResetEvent();
    }
    OnRaceEndNotConfirmed.Invoke();
    return;
  }
  // Pays before the event is raised, so listeners find the new balance.
  ClaimEvent();
  OnRaceEndComplete.Invoke();
}

void PiggyRaceManager::OnEndRequestFailed() {
  engine::log::Warning("Race ending failed");
  OnRaceEndFail.Invoke();
}

game::UserProfile PiggyRaceManager::ServerProfile(const PiggyRacePlayerData& entry) const {
  game::UserProfile profile;
  profile.UserId = entry.UserId;
  profile.Name = entry.DisplayName;
  profile.AvatarId = entry.AvatarId;
  profile.CountryCode = entry.CountryCode;
  return profile;
}

bool PiggyRaceManager::IsServerDataComplete() const {
  // Needs a transport; callers reach it from server replies only.
  const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData();
  // The extra 1 is the player. If the server's list lacks the player, every entry counts as a
  // rival and the sizes differ, so the data is rejected.
  return cached && cached->OrderedPlayers.size() == Data().OtherParticipants().size() + 1;
}

// Turns the server's ranking into saved participants and then into runtime copies. The server
// sends total points, which are split by the record's own tier table: with tiers of 100 and 200,
// 150 points become tier 1 with 50 bricks and a progress of 0.25.
void PiggyRaceManager::RebuildParticipantsFromServer() {
  const auto& cached = m_PiggyRaceBackendManager->PiggyRaceCachedData();
  if (!cached) {
    engine::log::Error("Backend Cached Data is null!");
    return;
  }
  const std::string playerId = m_PiggyRaceBackendManager->PlayerUserID();
  const auto& table = Data().BricksForTier();
  std::vector<SerializedPiggyRaceParticipant> others;
  for (const PiggyRacePlayerData& entry : cached->OrderedPlayers) {
    SerializedPiggyRaceParticipant p;
    // An unknown player id matches nobody, even an entry whose id is empty; the completeness check
    // below then stops the rebuild.
    p.IsPlayer = !playerId.empty() && entry.UserId == playerId;
    p.RivalId = 0;
    p.TierIndex = TierOfBricks(table, entry.Points);
    std::int64_t below = 0;
    for (std::int32_t t = 0; t < p.TierIndex; ++t) below += PiggyRaceTables::GetBricksForTier(table, t);
    p.SpentBricksInTier = ClampToInt32(std::max<std::int64_t>(0, entry.Points - below));
    p.Position = entry.PositionInRanking;
    const std::int32_t size = PiggyRaceTables::GetBricksForTier(table, p.TierIndex);
    p.TierProgress = size > 0 ? static_cast<float>(p.SpentBricksInTier) / static_cast<float>(size) : 0.0f;
    p.UserId = entry.UserId;
    // The player's own profile comes from the device, so a name or avatar changed there shows
    // without waiting for the server.
    p.UserProfile = p.IsPlayer ? PlayerProfile() : std::optional<game::UserProfile>(ServerProfile(entry));
    if (p.IsPlayer) {
      Data().SetPlayerParticipant(p);
    } else {
      others.push_back(std::move(p));
    }
  }
  // Stored before the check because IsServerDataComplete compares against this list. When the
  // check fails the runtime copies keep their former standings.
  Data().SetOtherParticipants(std::move(others));
  if (!IsServerDataComplete()) {
    engine::log::Error("Updating participants with no data available!");
    return;
  }
  BuildRuntimeParticipants();
  UpdatePositions();
  // The server's ranking stands: keep its positions.
  for (std::size_t k = 0; k < m_OtherParticipants.size(); ++k) {
    // Index k fits both lists because BuildRuntimeParticipants has just copied them in order.
    // Without this step tied players would keep the local order, which favours the player.
    m_OtherParticipants[k].CurrentProgress.Position = Data().OtherParticipants()[k].Position;
  }
  if (m_PlayerParticipant) m_PlayerParticipant->CurrentProgress.Position = Data().PlayerParticipant().Position;
  // Must follow the restored positions, or the local ranking would be written over the server's in
  // the record.
  PersistParticipants();
}

}  // namespace events
