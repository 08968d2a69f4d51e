// The race on the game server, with a scripted transport: the scheduler's placements from a
// sync, the join and sync handlers turning standings into participants, the claim only on a
// confirmed end, and the transport's own rules (requests, cache, failures).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "engine/log/log.h"
#include "events/piggy_race/piggy_race_cheat_configuration.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"
#include "piggy_race_fixture.h"

namespace events {
namespace {

using namespace test_support;

// Answers each request at once with the next scripted race, or fails when none is left.
struct ScriptedBackend final : IPiggyRaceBackendManager {
  // An entry without a value scripts one failure, and the replies behind it stay in line for later
  // requests.
  std::deque<std::optional<PiggyRaceServerData>> replies;
  // Replaced by an answered join or sync; a failed request or an end leaves it alone.
  std::optional<PiggyRaceServerData> cached;
  std::vector<std::string> calls;
  // Runs parallel to calls: entry i is the brick total held when request i was made.
  std::vector<std::int32_t> sentBricks;
  std::int32_t bricks = 0;
  bool online = false;

  std::int32_t TotalSpentBricks() const override { return bricks; }
  void SetTotalSpentBricks(std::int32_t b) override { bricks = b; }
  const std::optional<PiggyRaceServerData>& PiggyRaceCachedData() const override { return cached; }
  std::string PlayerUserID() const override { return cached && cached->Player ? cached->Player->UserId : ""; }
  std::int32_t PendingTime() const override { return cached ? cached->SecondsUntilAutofill : 0; }
  // Records the request first, so failed ones are counted too. On success the connection, cache
  // and queue are all updated before ok runs, because ok may send the next request at once, as a
  // join does with its sync; popping later would serve the same reply twice.
  void Answer(const char* what, Callback ok, Callback failed, bool keep) {
    calls.push_back(what);
    sentBricks.push_back(bricks);
    if (replies.empty() || !replies.front()) {
      // Only a scripted failure is taken off here; with an empty queue there is nothing to pop.
      if (!replies.empty()) replies.pop_front();
      online = false;
      if (failed) failed();
      return;
    }
    online = true;
    if (keep) cached = replies.front();
    replies.pop_front();
    if (ok) ok();
  }
  void JoinRace(Callback ok, Callback failed) override { Answer("join", ok, failed, true); }
  void SyncRace(Callback ok, Callback failed) override { Answer("sync", ok, failed, true); }
  // An answered end claims when it finds the race finished, as the server's first end call
  // does; `claims` false answers as the server does once another device claimed.
  void EndRace(Callback ok, Callback failed) override {
    // Looks at the reply before Answer pops it, so that LastEndResult is already filled when ok
    // runs. A failed end leaves both the result and the count of answered ends untouched, which
    // lets a caller tell no answer from an unclaimed one.
    if (!replies.empty() && replies.front()) {
      end = {claims && replies.front()->Status == PiggyRaceStatus::FINISHED, replies.front()->Status,
             replies.front()->RaceId};
      ++ends;
    }
    // The reply is not kept: after an end the cache still shows what the last join or sync
    // brought.
    Answer("end", ok, failed, false);
  }
  const PiggyRaceEndResult& LastEndResult() const override { return end; }
  std::int32_t AnsweredEndCalls() const override { return ends; }
  bool IsConnected() const override { return online; }
  bool IsDataReady() const override { return cached.has_value(); }
  bool IsPlayerInRace() const override { return cached && cached->Status == PiggyRaceStatus::RUNNING_WITH_PLAYER; }
  bool IsRaceStarted() const override { return false; }
  PiggyRaceEndResult end;
  std::int32_t ends = 0;
  bool claims = true;
};

// Every reply made here belongs to race 7 and has no player entry; times are in seconds.
PiggyRaceServerData Status(PiggyRaceStatus s, std::int32_t untilStart = 0, std::int32_t untilEnd = 0) {
  PiggyRaceServerData d;
  d.Status = s;
  d.RaceId = 7;
  d.SecondsUntilStart = untilStart;
  d.SecondsUntilEnd = untilEnd;
  return d;
}

PiggyRacePlayerData Entry(const char* id, std::int32_t points, std::int32_t position) {
  return {id, std::string("Name ") + id, "AvatarsMale_2", "DE", points, position};
}

// Builds three ranked entries and an end one hour away. With 9000 against 3000 the player is first
// and r1 second; with 0 against 3001 they swap, and r2 is third either way. Equal points put the
// player first, so a tie ranked otherwise has to be written out by hand.
PiggyRaceServerData Standings(PiggyRaceStatus s, std::int32_t playerPoints, std::int32_t rivalPoints) {
  PiggyRaceServerData d = Status(s, 0, 3600);
  const bool ahead = playerPoints >= rivalPoints;
  // Filled before the list, which copies it into the slot of its rank.
  d.Player = Entry("me", playerPoints, ahead ? 1 : 2);
  d.OrderedPlayers = {ahead ? *d.Player : Entry("r1", rivalPoints, 1), ahead ? Entry("r1", rivalPoints, 2) : *d.Player,
                      Entry("r2", 0, 3)};
  return d;
}

// Each case runs one placement on a record that already holds an older event, then compares start,
// length and state.
TEST(PiggyRaceBackendScheduler, PlacesTheOccurrenceFromTheServer) {
  const LocalDateTime now = At(2024, 3, 1, 12);
  // The start is either given by the reply or worked back from the end: with 10 hours left of 96,
  // it lies 86 hours ago. The cases at 30 and 20 hours before the start fall on either side of the
  // point where anticipation begins.
  const struct {
    const char* name;
    std::optional<PiggyRaceServerData> reply;
    LocalDateTime start;
    float hours;
    foundation::EventState state;
  } cases[] = {
      {"30 h before the start", Status(PiggyRaceStatus::EVENT_NOT_STARTED, 30 * 3600), now + hours(30), 96,
       foundation::EventState::NoEvent},
      {"20 h before the start", Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600), now + hours(20), 96,
       foundation::EventState::AnticipationTime},
      {"10 h before the end", Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 10 * 3600), now - hours(86), 96,
       foundation::EventState::AnticipationTime},
      {"no race", Status(PiggyRaceStatus::NO_EVENT), PiggyRaceManagerBackendScheduler::MaxDateTime(), 0,
       foundation::EventState::NoEvent},
      {"a race already at its end", Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 0),
       PiggyRaceManagerBackendScheduler::MaxDateTime(), 0, foundation::EventState::NoEvent},
      {"a failed sync", std::nullopt, PiggyRaceManagerBackendScheduler::MaxDateTime(), 0, foundation::EventState::NoEvent},
      {"matchmaking keeps the record", Status(PiggyRaceStatus::MATCHMAKING), At(2024, 2, 1), 12,
       foundation::EventState::PendingTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    clock.Set(now);
    PiggyRaceData data;
    // These seed values differ from what the other cases expect, so a record left alone, as under
    // matchmaking, can be told from one that was rewritten.
    data.SetStartingTime(At(2024, 2, 1));
    data.SetEventDurationInHours(12);
    data.SetState(foundation::EventState::PendingTime);
    const PiggyRaceConfiguration config;
    ScriptedBackend backend;
    backend.replies.push_back(c.reply);
    PiggyRaceManagerBackendScheduler scheduler(data, config, backend, clock.provider);
    // The scripted backend answers inside the call, so the task is already done here. It completes
    // successfully even for a failed sync, which shows in the record and not in the task.
    EXPECT_TRUE(scheduler.InitializeDateEventData().IsCompletedSuccessfully());
    EXPECT_EQ(data.StartingTime(), c.start);
    EXPECT_FLOAT_EQ(data.EventDurationInHours(), c.hours);
    EXPECT_EQ(data.State(), c.state);
  }
}

TEST(PiggyRaceBackendScheduler, AStaleAnswerDoesNotMakeEveryFrameAsk) {
  RaceFixture f;
  ScriptedBackend backend;
  // More replies than the frames below could use up, so a low call count comes from the manager
  // holding back and not from an empty script.
  for (int i = 0; i < 50; ++i) backend.replies.push_back(Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 0));
  f.backend = &backend;
  f.backendEnabled = true;
  f.clock.Set(At(2024, 3, 1, 12));
  PiggyRaceManager& race = f.Start();
  for (int i = 0; i < 20; ++i) f.Frame();
  // The single request is the one made at start-up. Its reply has zero seconds left, so it places
  // no event, and twenty frames later nothing further has been asked.
  EXPECT_EQ(backend.calls.size(), 1u);
  EXPECT_FALSE(race.ExistNonJoinedEvent());
  f.clock.Set(At(2024, 3, 1, 12, 2));  // after the back-off the next start-up asks again
  f.Start();
  EXPECT_EQ(backend.calls.size(), 2u);
}

// With ten tiers of 1000, a total exactly on a boundary still belongs to the tier it fills: 3000
// is tier 2 and 3001 is tier 3. Totals past the table stay in the last tier, 9, and an empty table
// gives 0.
TEST(PiggyRaceServerRace, TierOfBricks) {
  const std::vector<std::int32_t> table(10, 1000);
  EXPECT_EQ(PiggyRaceManager::TierOfBricks(table, 0), 0);
  EXPECT_EQ(PiggyRaceManager::TierOfBricks(table, 3000), 2);
  EXPECT_EQ(PiggyRaceManager::TierOfBricks(table, 3001), 3);
  EXPECT_EQ(PiggyRaceManager::TierOfBricks(table, 999999), 9);
  EXPECT_EQ(PiggyRaceManager::TierOfBricks({}, 50), 0);
}

// Starts each test with a race that is running but not joined. Start-up uses both queued replies,
// so a test queues exactly the answers its own calls will take, in the order they are asked for.
struct ServerRace : ::testing::Test {
  RaceFixture f;
  ScriptedBackend backend;
  PiggyRaceManager* race = nullptr;
  void SetUp() override {
    // The backend, the switch and the clock have to be set before Start, which already sends the
    // first requests.
    f.backend = &backend;
    f.backendEnabled = true;
    f.clock.Set(At(2024, 3, 1, 12));
    backend.replies.push_back(Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 50 * 3600));  // placement
    backend.replies.push_back(Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 50 * 3600));  // first sync
    race = &f.Start();
    // A fatal failure in SetUp keeps the test body from running on a race that never reached this
    // state.
    ASSERT_TRUE(race->ExistNonJoinedEvent());
    ASSERT_TRUE(race->UseBackend());
  }
};

// Both replies are queued before the join because the join is answered inside the call and goes
// straight on to a sync; for the same reason the listener is added first.
TEST_F(ServerRace, JoinedByTheServerWithItsStandings) {
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));     // join
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 3001));  // sync
  int synced = 0;
  auto sub = race->OnSyncComplete.Add([&] { ++synced; });
  race->JoinEvent();
  ASSERT_TRUE(race->IsPlayerOnEvent());
  EXPECT_EQ(synced, 1);
  // The server ranks three entries; the player's own is left out of the others, so r1 and r2
  // remain.
  ASSERT_EQ(race->OtherParticipants().size(), 2u);
  const PiggyRaceParticipant& leader = race->OtherParticipants()[0];
  EXPECT_EQ(leader.UserId, "r1");
  EXPECT_EQ(leader.CurrentProgress.Position, 1);
  // The sync's 3001 points replace the join's 0: three full tiers take 3000, which leaves tier 3
  // with 1 brick in it.
  EXPECT_EQ(leader.CurrentProgress.TierIndex, 3);
  EXPECT_EQ(leader.CurrentProgress.SpentBricksInTier, 1);
  EXPECT_EQ(leader.UserProfile->Name, "Name r1");
  EXPECT_EQ(f.data.PlayerParticipant().UserId, "me");
  EXPECT_TRUE(f.notificationsManager.Pending().empty()) << "the server race schedules no notification";

  // The player's bricks go with the next sync.
  f.diorama.SpendResources(2500);
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 2500, 3001));
  race->TrySyncRace();
  // The backend notes its total at the moment of the request, so this holds only if the manager
  // hands over the new total before it syncs.
  EXPECT_EQ(backend.sentBricks.back(), 2500);
  // The listener captures a local of this test by reference, while the race belongs to the fixture
  // and lives longer, so it is removed before the local goes.
  race->OnSyncComplete.Remove(sub);
}

// Goes through one race in order: finished, an end that fails, an end that is confirmed, and
// another end after that. Coins are compared after each end.
TEST_F(ServerRace, AClaimOnlyOnAConfirmedEndAndOnlyOnce) {
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
  race->JoinEvent();
  f.diorama.SpendResources(9000);
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));
  race->TrySyncRace();
  ASSERT_TRUE(race->ExistNonClaimedReward());
  // The last row of the result holds first place, which is the player with 9000 against 3000.
  EXPECT_EQ(race->RaceResult().back().Participant.CurrentProgress.Position, 1);

  // A failed end changes nothing and says so.
  int failed = 0;
  auto sub = race->OnRaceEndFail.Add([&] { ++failed; });
  // A reply without a value makes the end fail. The reward must survive this, or the player could
  // not try again.
  backend.replies.push_back(std::nullopt);
  race->TryEndRace();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(f.currency.Coins(), 0);
  EXPECT_TRUE(race->ExistNonClaimedReward());

  int completed = 0;
  auto done = race->OnRaceCompleted.Add([&] { ++completed; });
  // One TryEndRace takes all three replies: the confirmed end leads to a reset, which asks for the
  // next occurrence and then syncs.
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));  // end
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 3 * 24 * 3600));  // next placement
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 3 * 24 * 3600));  // its first sync
  race->TryEndRace();
  EXPECT_EQ(completed, 1);
  const auto coins = f.currency.Coins();
  EXPECT_GT(coins, 0);
  // A second end reply changes nothing, even while the cache still reads FINISHED.
  backend.cached = Standings(PiggyRaceStatus::FINISHED, 9000, 3000);
  // The backend would still confirm a claim for this reply, so it is the manager's own state that
  // keeps the prize from being paid again.
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));
  race->TryEndRace();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(f.currency.Coins(), coins);
  race->OnRaceEndFail.Remove(sub);
  race->OnRaceCompleted.Remove(done);
}

// Two devices of one account (or a restored data folder) both hold the finished race: the server
// claims it for the first end call only, and only what it says this call claimed is paid.
TEST(PiggyRaceServerClaim, TwoDevicesEndingOneRacePayOnlyTheOneTheServerClaimedFor) {
  // Each device has its own saved data, clock, currency and script, so nothing one of them does
  // can reach the other except through the replies the test writes.
  struct Device {
    RaceFixture f;
    ScriptedBackend backend;
    PiggyRaceManager* race = nullptr;
    // Brings a device to a finished but unclaimed race. The five replies are taken in this order:
    // placement, first sync, join, the sync after the join, and the sync that finds the race
    // finished with the player first.
    void ToTheResult() {
      f.backend = &backend;
      f.backendEnabled = true;
      f.clock.Set(At(2024, 3, 1, 12));
      backend.replies.push_back(Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 50 * 3600));
      backend.replies.push_back(Status(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 0, 50 * 3600));
      race = &f.Start();
      backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
      backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
      race->JoinEvent();
      f.diorama.SpendResources(9000);
      backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));
      race->TrySyncRace();
    }
  };
  Device first;
  Device second;
  first.ToTheResult();
  second.ToTheResult();
  // Both must hold an unclaimed reward before either ends the race; otherwise the zero coins
  // checked later would prove nothing.
  ASSERT_TRUE(first.race->ExistNonClaimedReward());
  ASSERT_TRUE(second.race->ExistNonClaimedReward());

  // The first device's backend keeps claims at true, so a FINISHED reply makes the end result a
  // claimed one.
  first.backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));  // end: claimed
  first.backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600));
  first.backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600));
  first.race->TryEndRace();
  EXPECT_GT(first.f.currency.Coins(), 0);

  // The server answers the second device's end with the race it has gone on to, unclaimed.
  second.backend.claims = false;
  // The end result becomes unclaimed with race 8 and a status of not started, while the device
  // still holds race 7 as finished.
  PiggyRaceServerData next = Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600);
  next.RaceId = 8;
  // The first copy answers the end, the other two the placement and first sync that follow the
  // reset.
  second.backend.replies.push_back(next);  // end: not claimed
  second.backend.replies.push_back(next);
  second.backend.replies.push_back(next);
  int notConfirmed = 0;
  auto sub = second.race->OnRaceEndNotConfirmed.Add([&] { ++notConfirmed; });
  second.race->TryEndRace();
  EXPECT_EQ(second.f.currency.Coins(), 0) << "the prize was paid on the other device";
  // An end that was answered without a claim has its own event, apart from the one for an end that
  // got no answer: the first closes the race, the second leaves it open for another try.
  EXPECT_EQ(notConfirmed, 1);
  EXPECT_FALSE(second.race->ExistNonClaimedReward()) << "nothing is left to claim";
  second.race->OnRaceEndNotConfirmed.Remove(sub);
}

// The race after a claimed one is announced at once: the claim's reset asks the server for it
// instead of waiting out the back-off of the sync that found the race finished.
TEST_F(ServerRace, TheNextRaceIsAnnouncedRightAfterAClaim) {
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
  backend.replies.push_back(Standings(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 0));
  race->JoinEvent();
  f.diorama.SpendResources(9000);
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));
  race->TrySyncRace();
  ASSERT_TRUE(race->ExistNonClaimedReward());
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 9000, 3000));  // end
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600));  // next placement
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 20 * 3600));
  // Taken just before the end, so the checks below do not depend on how many requests came
  // earlier.
  const std::size_t before = backend.calls.size();
  race->TryEndRace();
  // Fatal, because the next two lines index the end and the request after it.
  ASSERT_GT(backend.calls.size(), before + 1);
  EXPECT_EQ(backend.calls[before], "end");
  EXPECT_EQ(backend.calls[before + 1], "sync");
  f.Frame();
  EXPECT_TRUE(race->IsAnticipationPeriod());
  // 20 hours after noon on 1 March, so 08:00 the next day; that is near enough for the
  // anticipation checked above.
  EXPECT_EQ(f.data.StartingTime(), At(2024, 3, 1, 12) + std::chrono::hours(20));
}

// Players level on bricks are ranked by the server (the one who got there first leads). The
// device keeps that order to the claim: breaking the tie in the player's favour on every device
// would pay the first prize to each of them.
TEST_F(ServerRace, ATieStaysAsTheServerRankedItToTheClaim) {
  PiggyRaceServerData tie = Status(PiggyRaceStatus::RUNNING_WITH_PLAYER, 0, 3600);
  tie.Player = Entry("me", 2000, 2);
  tie.OrderedPlayers = {Entry("r1", 2000, 1), *tie.Player, Entry("r2", 0, 3)};
  backend.replies.push_back(tie);  // join
  backend.replies.push_back(tie);  // its sync
  race->JoinEvent();
  // The device's own count matches the server's 2000, so both sides see a true tie.
  f.diorama.SpendResources(2000);
  PiggyRaceServerData ended = tie;
  ended.Status = PiggyRaceStatus::FINISHED;
  backend.replies.push_back(ended);
  race->TrySyncRace();
  ASSERT_TRUE(race->ExistNonClaimedReward());
  for (const auto& row : race->RaceResult()) {
    // The expected places are r1 first, the player second and r2 third, exactly as the server
    // listed them.
    EXPECT_EQ(row.Participant.CurrentProgress.Position, row.Participant.IsPlayer ? 2 : (row.Participant.UserId == "r1" ? 1 : 3))
        << row.Participant.UserId;
  }
  // Read before the end, since the claim resets the race and the pot with it.
  const std::int32_t pot = race->CurrentRacePrize();
  backend.replies.push_back(ended);                                                   // end
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 3 * 24 * 3600));  // next placement
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 3 * 24 * 3600));  // its first sync
  race->TryEndRace();
  // Second place takes 0.09 of the pot, about 90 coins from a pot of 1000; a tie broken for the
  // player would pay the first prize instead.
  EXPECT_EQ(f.currency.Coins(), PiggyRaceManager::RoundToCount(0.09f * static_cast<float>(pot)))
      << "the second place's share";
  // Exactly one such event must exist, or the loop below could pass without checking a position.
  ASSERT_EQ(f.tracking.Count("event_finish"), 1);
  for (const auto& sent : f.tracking.sent) {
    if (sent.name == "event_finish") {
      EXPECT_EQ(sent.properties.at("position"), "2");
    }
  }
}

// The join is answered with matchmaking, so the player waits instead of entering. When the wait is
// over the race turns out to be finished already, and it is ended without a prize.
TEST_F(ServerRace, MatchmakingWaitsAndARaceEndedMeanwhileIsDropped) {
  PiggyRaceServerData matchmaking = Status(PiggyRaceStatus::MATCHMAKING);
  // Comes back as the longest pending time: the manager reports these 40 seconds through
  // PendingMaxTime.
  matchmaking.SecondsUntilAutofill = 40;
  backend.replies.push_back(matchmaking);
  int waiting = 0;
  auto sub = race->OnMatchmaking.Add([&] { ++waiting; });
  race->JoinEvent();
  EXPECT_TRUE(race->IsPendingPeriod());
  EXPECT_EQ(race->PendingMaxTime(), 40);
  EXPECT_EQ(waiting, 1);
  // The queue is empty at this point, so a request made by this press fails at once.
  race->JoinEvent();  // a second press while pending asks again
  backend.replies.push_back(Standings(PiggyRaceStatus::FINISHED, 0, 0));
  backend.replies.push_back(Status(PiggyRaceStatus::EVENT_NOT_STARTED, 3 * 24 * 3600));
  race->PendingMatchmakingIsOver();
  // Looks for an end anywhere among the calls, not at a fixed place, so extra syncs around it do
  // not matter.
  EXPECT_NE(std::find(backend.calls.begin(), backend.calls.end(), "end"), backend.calls.end());
  EXPECT_FALSE(race->IsPendingPeriod());
  EXPECT_EQ(f.currency.Coins(), 0);
  race->OnMatchmaking.Remove(sub);
}

// The transport itself, over a server whose calls answer at once.
struct RpcServer final : online::INakamaServer {
  // Path and parsed body of each call, including those that fail.
  std::vector<std::pair<std::string, nlohmann::json>> calls;
  std::vector<std::string> bodies;  // as sent
  std::deque<std::string> answers;
  online::NakamaLog log;
  std::string DeviceId() const override { return "dev"; }
  std::string UserId() const override { return "me"; }
  bool IsUserAuthenticated() const override { return true; }
  bool IsInternetReachable() const override { return true; }
  online::NakamaLog& Log() override { return log; }
  void HandleException(const online::ApiResponseException&) override {}
  void WriteStorageObjects(std::vector<online::WriteStorageObject>,
                           std::function<void(std::vector<foundation::StorageObjectAck>)>, OnError) override {}
  void ReadStorageObjects(std::vector<foundation::StorageObjectId>,
                          std::function<void(std::vector<foundation::StorageObject>)>, OnError) override {}
  // Parsing throws on a body that is not JSON, so a malformed request stops the test here. The
  // call is stored before the answer is looked up, which lets tests count refused requests as
  // well.
  void CallRpc(const std::string& path, const std::string& body, std::function<void(const std::string&)> ok,
               OnError error) override {
    calls.emplace_back(path, nlohmann::json::parse(body));
    bodies.push_back(body);
    // No answer left stands for a lost connection: the error callback gets an exception and ok is
    // not called.
    if (answers.empty()) {
      error(std::make_exception_ptr(std::runtime_error("offline")));
      return;
    }
    // Copied and popped before ok runs, because ok may send the next call from inside, as a pinned
    // configuration does with the race request.
    const std::string answer = answers.front();
    answers.pop_front();
    ok(answer);
  }
};

// Follows one set of preferences through several managers: requests and cache in the first, the
// kept reply in a restarted one, and an unreadable text in the last. The two lambdas supply the
// configuration id and the UTC offset that the requests carry.
TEST(PiggyRaceBackendManager, RequestsCacheAndFailures) {
  RpcServer server;
  engine::prefs::MemoryPlayerPrefs prefs;
  PiggyRaceBackendManager backend(server, prefs, [] { return std::string("cfg"); }, [] { return 5; });
  EXPECT_EQ(backend.PlayerUserID(), "");
  EXPECT_EQ(backend.PendingTime(), 0);

  // No race known: the end fails through its callback, without a request.
  int failures = 0;
  // The backend cannot name a race before a reply has been cached, so this call never reaches the
  // server.
  backend.EndRace([] { FAIL() << "no race to end"; }, [&] { ++failures; });
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(server.calls.empty());

  backend.SetTotalSpentBricks(1200);
  server.answers.push_back(
      R"({"data": {"player": {"user_id": "me", "points": 1200, "position_in_ranking": 1}, "ordered_players": [],
          "status": 4, "race_id": 12, "seconds_until_end": 100}, "status": 4})");
  int ok = 0;
  backend.SyncRace([&] { ++ok; }, [&] { ++failures; });
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(backend.IsConnected());
  EXPECT_EQ(server.calls.back().first, "/v2/piggy_race/sync");
  EXPECT_EQ(server.calls.back().second["current_race_bricks"], 1200);
  // The body is built before the reply arrives, so it still names race 0; race 12 is known only
  // afterwards.
  EXPECT_EQ(server.calls.back().second["race_id"], 0);
  EXPECT_EQ(server.calls.back().second["utc_offset"], 5);
  EXPECT_EQ(backend.PlayerUserID(), "me");

  // A reply with a status outside the list fails and keeps the cache.
  server.answers.push_back(R"({"data": {"status": 9}})");
  backend.SyncRace([&] { ++ok; }, [&] { ++failures; });
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(backend.IsConnected());
  // The connection and the cache are separate: the failed reply drops the first, while status 4
  // from the earlier reply still counts the player as in the race.
  EXPECT_TRUE(backend.IsPlayerInRace());

  // The kept reply is there at the next start, its race id first of all.
  PiggyRaceBackendManager restarted(server, prefs, [] { return std::string("cfg"); }, [] { return 0; });
  server.answers.push_back(R"({"data": {"status": 5, "race_id": 12}})");
  restarted.EndRace([&] { ++ok; }, [&] { ++failures; });
  // This manager has made no sync of its own, so 12 can only have come from the preferences the
  // first one wrote.
  EXPECT_EQ(server.calls.back().second["race_id"], 12);
  // Counts the first manager's sync and this end.
  EXPECT_EQ(ok, 2);

  // Only "claimed": true says the end call claimed the prize.
  for (const auto& [reply, claimed] : std::vector<std::pair<std::string, bool>>{
           {R"({"data": {"status": 5, "race_id": 12}, "claimed": true})", true},
           {R"({"data": {"status": 5, "race_id": 12}, "claimed": false})", false},
           {R"({"data": {"status": 5, "race_id": 12}})", false},
           {R"({"data": {"status": 5, "race_id": 12}, "claimed": "yes"})", false}}) {
    SCOPED_TRACE(reply);
    server.answers.push_back(reply);
    restarted.EndRace([&] { ++ok; }, [&] { ++failures; });
    EXPECT_EQ(restarted.LastEndResult().Claimed, claimed);
    EXPECT_EQ(restarted.LastEndResult().RaceId, 12);
  }

  // A kept text that does not read leaves no cache.
  prefs.SetString(PiggyRaceBackendManager::CachePrefsKey, "{not json");
  PiggyRaceBackendManager broken(server, prefs, [] { return std::string(); }, [] { return 0; });
  // The broken text is treated as if nothing had been kept, and the constructor does not throw.
  EXPECT_FALSE(broken.IsDataReady());
}

// The developer configuration is pinned on the server and its id sent only from the override
// asset of a developer build with a text to send; a player's build, the remote item's switch
// and an asset without text keep to the ordinary path.
TEST(PiggyRaceBackendManager, TheDebugConfigurationOnlyFromADevelopersAsset) {
  engine::log::SetConsoleEnabled(false);
  const struct {
    const char* name;
    bool developerBuild;
    bool overrideFlag;
    bool remoteSwitch;
    bool assetSwitch;
    const char* text;
    bool debug;
  } cases[] = {
      {"the asset of a developer build", true, true, false, true, R"({"a": 1})", true},
      {"the same asset in a player's build", false, true, false, true, R"({"a": 1})", false},
      {"the remote item's switch", true, false, true, false, "", false},
      {"the remote switch with the asset's text", true, false, true, true, R"({"a": 1})", false},
      {"an asset without text", true, true, false, true, "", false},
      {"an asset whose switch is off", true, true, true, false, R"({"a": 1})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count at the end covers this case alone.
    engine::log::Capture log;
    PiggyRaceBackendConfiguration remote;
    remote.m_UseDebugConfig = c.remoteSwitch;
    PiggyRaceBackendCheatConfiguration asset;
    asset.m_ShouldOverrideQuorinTune = c.overrideFlag;
    asset.m_UseDebugConfig = c.assetSwitch;
    asset.m_DebugConfigID = "dbg-id";
    asset.m_DebugConfigJson = c.text;
    PiggyRaceBackendConfigurationProvider settings(asset, remote, c.developerBuild);
    RpcServer server;
    engine::prefs::MemoryPlayerPrefs prefs;
    PiggyRaceBackendManager backend(server, prefs, [] { return std::string("remote-cfg"); }, [] { return 0; },
                                    [&settings] { return settings.DebugConfig(); });
    // Two syncs show two things: an accepted configuration is sent again before each request, and
    // a refused one is logged the first time only.
    for (int sync = 0; sync < 2; ++sync) {
      if (c.debug) server.answers.push_back("{}");  // the configuration's call answers first
      server.answers.push_back(R"({"data": {"status": 3, "race_id": 4, "seconds_until_end": 60}})");
      int ok = 0;
      backend.SyncRace([&] { ++ok; }, nullptr);
      EXPECT_EQ(ok, 1);
      // Drops anything left over, so one round cannot feed the next.
      server.answers.clear();
    }
    // Two calls per sync with the configuration, one without: four or two in all.
    ASSERT_EQ(server.calls.size(), c.debug ? 4u : 2u);
    if (c.debug) {
      EXPECT_EQ(server.calls[0].first, PiggyRaceBackendManager::DebugConfigPath);
      EXPECT_EQ(server.calls[0].second["config_id"], "dbg-id");
      EXPECT_EQ(server.calls[0].second["config_json"], c.text);
    }
    EXPECT_EQ(server.calls.back().first, PiggyRaceBackendManager::SyncPath);
    EXPECT_EQ(server.calls.back().second["config_id"], c.debug ? "dbg-id" : "remote-cfg");
    // An end request can be built because the syncs cached race 4; it has to name the same
    // configuration as the sync did.
    EXPECT_EQ(backend.BuildPiggyRaceEndRequest().value()["config_id"], c.debug ? "dbg-id" : "remote-cfg");
    // The override flag decides whose switch counts. With the flag off and the remote switch on,
    // the configuration was asked for and its refusal is logged; with the flag on and the asset's
    // switch off it was not asked for, so nothing is logged even though the remote switch is on.
    const bool asked = (c.overrideFlag ? c.assetSwitch : c.remoteSwitch);
    EXPECT_EQ(log.Count("the debug configuration is not used"), asked && !c.debug ? 1u : 0u)
        << "a refusal is logged once";
  }
}

// The developer's early end asks the server to end the race the device knows, then hands over
// to the caller (the race's manager syncs there); a refusal is only logged.
TEST(PiggyRaceBackendManager, TheRequestsBodiesKeepTheirText) {
  engine::log::SetConsoleEnabled(false);
  RpcServer server;
  engine::prefs::MemoryPlayerPrefs prefs;
  PiggyRaceBackendManager backend(server, prefs, [] { return std::string("cfg"); }, [] { return -3; });
  // This total belongs in the sync's body only; the end and the forced end are sent without it.
  backend.SetTotalSpentBricks(1200);
  server.answers.push_back(R"({"data": {"status": 4, "race_id": 12}})");
  // Both callbacks are null, which the manager has to accept on success.
  backend.SyncRace(nullptr, nullptr);
  server.answers.push_back(R"({"data": {"status": 5, "race_id": 12}, "claimed": true})");
  backend.EndRace(nullptr, nullptr);
  server.answers.push_back(R"({})");
  backend.DebugForceEnd(nullptr);
  // The keys stand in alphabetical order. The race id is 0 before the first reply and 12 in the
  // two requests after it.
  EXPECT_EQ(server.bodies, (std::vector<std::string>{
                               R"({"config_id":"cfg","current_race_bricks":1200,"player_score":0,"race_id":0,"utc_offset":-3})",
                               R"({"config_id":"cfg","race_id":12,"utc_offset":-3})",
                               R"({"race_id":12})"}));

  // A developer configuration is pinned before the race request.
  RpcServer pinned;
  PiggyRaceBackendManager debug(pinned, prefs, [] { return std::string("cfg"); }, [] { return 0; },
                                [] { return PiggyRaceDebugConfig{"dbg-id", R"({"a":1})"}; });
  // The only answer goes to the configuration's call, so the join behind it fails; the check is on
  // the first body alone.
  pinned.answers.push_back(R"({})");
  debug.JoinRace(nullptr, nullptr);
  ASSERT_FALSE(pinned.bodies.empty());
  // The configuration travels as a string with escaped quotes, not as a nested object, so its text
  // arrives unchanged.
  EXPECT_EQ(pinned.bodies.front(), R"({"config_id":"dbg-id","config_json":"{\"a\":1}"})");
}

// The sync makes race 31 known, and the forced end then has to name it. The callback runs when the
// server answers and stays silent when it does not.
TEST(PiggyRaceBackendManager, TheDevelopersEarlyEndNamesTheKnownRace) {
  engine::log::SetConsoleEnabled(false);
  RpcServer server;
  engine::prefs::MemoryPlayerPrefs prefs;
  PiggyRaceBackendManager backend(server, prefs, [] { return std::string("cfg"); }, [] { return 0; });
  server.answers.push_back(R"({"data": {"status": 4, "race_id": 31}})");
  backend.SyncRace(nullptr, nullptr);
  int ended = 0;
  server.answers.push_back(R"({"race_id": 31, "ended_at": 100})");
  backend.DebugForceEnd([&] { ++ended; });
  EXPECT_EQ(server.calls.back().first, PiggyRaceBackendManager::DebugEndPath);
  EXPECT_EQ(server.calls.back().second["race_id"], 31);
  EXPECT_EQ(ended, 1);

  // Started only now, so the message can come from the refused call alone.
  engine::log::Capture log;
  backend.DebugForceEnd([&] { ++ended; });  // no answer: the server refuses
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.Contains("the server did not end the race"));
  EXPECT_EQ(backend.PiggyRaceCachedData()->RaceId, 31) << "the race the device knows stays";
}

// The configuration has to be accepted before the race request goes out; otherwise the player
// could be placed in a race under other settings.
TEST(PiggyRaceBackendManager, ADebugConfigurationTheServerRefusesFailsTheRequest) {
  engine::log::SetConsoleEnabled(false);
  RpcServer server;  // no answers: every call fails
  engine::prefs::MemoryPlayerPrefs prefs;
  PiggyRaceBackendManager backend(server, prefs, [] { return std::string("remote-cfg"); }, [] { return 0; },
                                  [] { return PiggyRaceDebugConfig{"dbg-id", "{}"}; });
  int failed = 0;
  backend.JoinRace([] { FAIL() << "no race without the configuration"; }, [&] { ++failed; });
  // The failure of the configuration's call reaches the caller through the join's own failure
  // callback, exactly once.
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(server.calls.size(), 1u) << "the join is not sent";
  EXPECT_EQ(server.calls[0].first, PiggyRaceBackendManager::DebugConfigPath);
  EXPECT_FALSE(backend.IsConnected());
}

}  // namespace
}  // namespace events
