// The level's analytics as the publisher receives them: the start and end contexts of a level
// in their key order, the chunk events, quitting, and the game-analytics events about first
// failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "platform/analytics/analytics_records.h"
#include "platform/analytics/gameplay_tracking.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"
#include "engine/scene/game_object.h"
#include "platform/channel/traz_sdk.h"
#include "tests/platform/channel/channel_world.h"

namespace platform {
namespace {

using level::EndGameReason;
using game::GameMode;

// An ordered_json iterates in insertion order, so the returned vector exposes the order in which
// the keys were written. Comparing two such vectors fails on a moved key as well as on a missing
// one.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Joins the tracking objects to a recorder that each test inspects. Members are built in
// declaration order, so `store` must stay ahead of `quorin`, and `quorin` and `prefs` ahead of the
// members that receive them. The lambda for the power-ups captures `this`, so a World must stay
// where it was constructed.
struct World {
  World() : quorin(store), tracking(quorin), handler(quorin, prefs) {
    engine::log::SetConsoleEnabled(false);
    quorin.SetAnalytics(&recorder);
    sources.dioramaIndex = [] { return 2; };
    sources.dioramaType = [] { return std::string("normal"); };
    // A quarter is exact in binary, so it prints as 0.25 in the dumped context, with no rounding
    // digits from a widened float.
    sources.flowMultiplier = [] { return 0.25f; };
    sources.selectedCards = [] {
      nlohmann::ordered_json cards;
      cards["card_cannon"] = "card_cannon_regular";
      cards["card_mob"] = "card_mob_ninja";
      return cards;
    };
    // Reads the field at call time, so a test can change `powerUps` after construction and see the
    // new amounts in later contexts.
    sources.powerUps = [this] { return powerUps; };
    sources.chargeSpeedLevel = [] { return 3; };
    sources.rewardCoins = [] { return 120; };
    sources.rewardBricks = [] { return 40; };
    sources.maxConcurrentMobs = [] { return 77; };
    gameplay = std::make_unique<GameplayTracking>(tracking, handler, sources);
  }
  // Runs the three start calls in the order the tests rely on: level, chunk names, then game
  // start. The chunk count is taken from the list, so the two cannot disagree. An empty `mode`
  // stands for a mode that is not recognised.
  void Start(const std::vector<std::string>& chunks, std::optional<GameMode> mode = GameMode::Normal) {
    gameplay->LevelStart("004");
    gameplay->OnLevelChunks(chunks);
    gameplay->OnGameStart("004", mode, static_cast<int>(chunks.size()));
  }
  std::vector<AnalyticsEvent> Custom(const std::string& name) const {
    return recorder.Find("custom_event", name);
  }

  engine::log::Capture log;
  RemoteConfigStore store;
  QuorinZemba quorin;
  AnalyticsRecorder recorder;
  engine::prefs::MemoryPlayerPrefs prefs;
  TrackingManager tracking;
  TarvikEventHandler handler;
  GameplayTrackingSources sources;
  // The four amounts differ, so a swapped pair would show in `inventory_items`, where they appear
  // in this order: 2, 0, 1, 5.
  PowerUpAmounts powerUps{2, 0, 1, 5};
  std::unique_ptr<GameplayTracking> gameplay;
};

// The start context of a one-chunk level. The two card keys come from the `selectedCards` source,
// and the end context begins with this same list before adding its own keys.
const std::vector<std::string> kStartKeys = {
    "attack_type", "chunks_number", "chunk_first", "level_difficulty_multiplier",
    "diorama_index", "diorama_type", "card_cannon", "card_mob", "inventory_items",
    "cannon_speed_boost_level"};

// Plays the level twice in one World. The first run is left without an end, and the second runs on
// a new tracker and is finished, so the recorder holds chunk events from both but a single
// `game_finished`.
TEST(GameplayTracking, AOneChunkLevelStartsAndEndsWithItsContextsInKeyOrder) {
  World w;
  w.Start({"chunk_alpha"});
  const auto started = w.recorder.Find("game_started");
  ASSERT_EQ(started.size(), 1u);
  const auto& start = started[0].body;
  EXPECT_EQ(start["level"], "004");
  EXPECT_EQ(start["gameMode"], "normal");
  EXPECT_EQ(Keys(start["context"]), kStartKeys);
  // Comparing the dumped text checks key order, number formatting and value types together, which
  // lookups by key would not.
  EXPECT_EQ(start["context"].dump(),
            R"({"attack_type":"none","chunks_number":1,"chunk_first":"chunk_alpha",)"
            R"("level_difficulty_multiplier":0.25,"diorama_index":2,"diorama_type":"normal",)"
            R"("card_cannon":"card_cannon_regular","card_mob":"card_mob_ninja",)"
            R"("inventory_items":"doublecannon:2,10xbooster:0,doublefirerate:1,supercharge:5",)"
            R"("cannon_speed_boost_level":3})");

  w.gameplay->OnChunkStarted();
  w.gameplay->OnChunkFinished();
  w.powerUps.Gate = 9;  // read again at the end
  w.sources.lastPowerUpUsed = [] { return std::optional<std::string>("FireRate"); };
  // The tracker is built again so that it works with the source assigned just above. It also
  // starts with fresh chunk progress, which is why `chunks_finished` is 1 below although two
  // chunks have been finished in this World.
  w.gameplay = std::make_unique<GameplayTracking>(w.tracking, w.handler, w.sources);
  w.Start({"chunk_alpha"});
  w.gameplay->OnChunkStarted();
  w.gameplay->OnChunkFinished();
  w.gameplay->OnGameFinished(EndGameReason::Success, 31, true);
  w.gameplay->LevelComplete(31, "004");

  const auto finished = w.recorder.Find("game_finished");
  ASSERT_EQ(finished.size(), 1u);
  const auto& end = finished[0].body;
  EXPECT_EQ(end["score"], 31);
  // A success gives a JSON null here, while a quit gives the text "quit".
  EXPECT_TRUE(end["gameEndReason"].is_null());
  EXPECT_EQ(end["status"], true);
  std::vector<std::string> endKeys = kStartKeys;
  for (const char* k : {"game_mode", "attack_outcome", "emoji_used", "chunks_finished",
                        "reward_coins", "reward_bricks", "reward_shields", "reward_boosterpacks",
                        "mobs_max_number", "is_base_shielded", "boosters_used"}) {
    endKeys.push_back(k);
  }
  // The 10 start keys come first and the 11 end keys follow, 21 in all, in exactly this order.
  EXPECT_EQ(Keys(end["context"]), endKeys);
  const auto& c = end["context"];
  EXPECT_EQ(c["inventory_items"], "doublecannon:2,10xbooster:9,doublefirerate:1,supercharge:5");
  EXPECT_EQ(c["game_mode"], "normal");
  EXPECT_EQ(c["attack_outcome"], "None");
  EXPECT_EQ(c["emoji_used"], "");
  EXPECT_EQ(c["chunks_finished"], 1);
  EXPECT_EQ(c["reward_coins"], 120);
  EXPECT_EQ(c["reward_bricks"], 40);
  EXPECT_EQ(c["reward_shields"], 0);
  EXPECT_EQ(c["mobs_max_number"], 77);
  EXPECT_EQ(c["is_base_shielded"], -1);  // no base obstacle
  // The last power-up used, "FireRate", is reported as a 1 under `doublefirerate`, and the other
  // three stay at 0.
  EXPECT_EQ(c["boosters_used"], "doublecannon:0,10xbooster:0,doublefirerate:1,supercharge:0");

  const auto chunkEvents = w.Custom("chunk_started");
  // One event comes from each of the two trackers, since both report to the same recorder.
  ASSERT_EQ(chunkEvents.size(), 2u);
  EXPECT_EQ(chunkEvents[0].body["context"].dump(),
            R"({"chunk_name":"chunk_alpha","level":"004","diorama_index":2,"diorama_type":"normal"})");
  EXPECT_EQ(chunkEvents[0].body["providers"].dump(), R"(["publisher","game_analytics"])");
}

TEST(GameplayTracking, AFiveChunkLevelNamesThreeChunksAndReportsChunksInOrder) {
  World w;
  const std::vector<std::string> chunks = {"c1", "c2", "c3", "c4", "c5"};
  w.Start(chunks, GameMode::Boss);
  const auto start = w.recorder.Find("game_started")[0].body;
  EXPECT_EQ(start["gameMode"], "boss");
  std::vector<std::string> keys = kStartKeys;
  // Index 3 is the place just after `attack_type`, `chunks_number` and `chunk_first`. The fourth
  // and fifth chunks get no key of their own, though `chunks_number` still counts all five.
  keys.insert(keys.begin() + 3, {"chunk_second", "chunk_third"});
  EXPECT_EQ(Keys(start["context"]), keys);
  EXPECT_EQ(start["context"]["chunks_number"], 5);
  EXPECT_EQ(start["context"]["chunk_third"], "c3");
  // The chunk calls take no name, so the tracker finds it from its own position in the list. Each
  // start is paired with a finish to move through c1 to c5.
  for (int i = 0; i < 5; ++i) {
    w.gameplay->OnChunkStarted();
    w.gameplay->OnChunkFinished();
  }
  const auto done = w.Custom("chunk_finished");
  // Must be fatal, because the loop after it indexes five entries.
  ASSERT_EQ(done.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(done[i].body["context"]["chunk_name"], chunks[i]);
}

// The sources describe a successful attack on a shielded base, so the neutral values in the end
// context show that quitting overrides them: the outcome is "None", the shield is -1 and the coins
// are 0 although the source offers 120.
TEST(GameplayTracking, QuittingSendsQuitWithoutRewardsAndCountsAsAFailure) {
  World w;
  w.sources.attackType = [] { return std::optional<std::string>("Revenge"); };
  w.sources.attackResult = [] { return std::optional<std::string>("SUCCESSFUL"); };
  w.sources.baseObstacleShielded = [] { return std::optional<bool>(true); };
  w.gameplay = std::make_unique<GameplayTracking>(w.tracking, w.handler, w.sources);
  w.Start({"c1", "c2"});
  // The source's "Revenge" is sent in lower case.
  EXPECT_EQ(w.recorder.Find("game_started")[0].body["context"]["attack_type"], "revenge");
  w.gameplay->OnChunkStarted();
  w.gameplay->OnGameFinished(EndGameReason::GoHome, 3, false);
  w.gameplay->LevelFailed(3, "004");
  const auto end = w.recorder.Find("game_finished")[0].body;
  EXPECT_EQ(end["gameEndReason"], "quit");
  EXPECT_EQ(end["status"], false);
  EXPECT_EQ(end["context"]["attack_outcome"], "None");
  EXPECT_EQ(end["context"]["reward_coins"], 0);
  EXPECT_EQ(end["context"]["is_base_shielded"], -1);  // not completed
  // The game-analytics handler saw a failure in the first chunk.
  EXPECT_EQ(w.Custom("PlayerKilled:c1").size(), 1u);
  EXPECT_EQ(w.Custom("FirstFail").size(), 1u);
}

// An empty mode falls back to "normal" and the attack "Sneaky" to "none". The start event is still
// sent, and each fallback leaves exactly one log line.
TEST(GameplayTracking, UnknownModesAndAttacksAreLoggedAndCountAsTheFirstMember) {
  World w;
  w.sources.attackType = [] { return std::optional<std::string>("Sneaky"); };
  w.gameplay = std::make_unique<GameplayTracking>(w.tracking, w.handler, w.sources);
  w.Start({"c1"}, std::nullopt);
  const auto start = w.recorder.Find("game_started")[0].body;
  EXPECT_EQ(start["gameMode"], "normal");
  EXPECT_EQ(start["context"]["attack_type"], "none");
  EXPECT_EQ(w.log.Count("Argument out of range: gameMode"), 1u);
  EXPECT_EQ(w.log.Count("Argument out of range: AttackType"), 1u);
}

TEST(TarvikEventHandler, AFirstFailureIsSentOnceAndTheNextStartSendsTheRetry) {
  World w;
  w.handler.LevelStart("001");
  w.handler.LevelFailed(0, "001", std::nullopt);
  EXPECT_EQ(w.Custom("FirstFail").size(), 1u);
  // First-failure events go to game analytics alone, unlike the chunk events, which list the
  // publisher as well.
  EXPECT_EQ(w.Custom("FirstFail")[0].body["providers"].dump(), R"(["game_analytics"])");
  w.handler.LevelStart("001");
  EXPECT_EQ(w.Custom("TryAfterFirstFail").size(), 1u);
  w.handler.LevelFailed(0, "001", std::nullopt);
  w.handler.LevelStart("001");
  EXPECT_EQ(w.Custom("FirstFail").size(), 1u);
  EXPECT_EQ(w.Custom("TryAfterFirstFail").size(), 1u);
  // The stored value is 2 once both the failure and the retry have been sent. The second
  // fail-and-start round above therefore adds no further event.
  EXPECT_EQ(w.prefs.GetInt(TarvikEventHandler::FIRST_FAIL_KEY), 2);

  // A level started twice without an end (closed during the first try) and then failed sends
  // no first failure: the attempts are 2.
  World fresh;
  fresh.handler.LevelStart("001");
  fresh.handler.LevelStart("001");
  fresh.handler.LevelFailed(0, "001", std::nullopt);
  EXPECT_TRUE(fresh.Custom("FirstFail").empty());
  // The level name is appended whole to the event name, so its own colon becomes part of the
  // result. After the completion the attempts read 0.
  fresh.handler.LevelComplete(0, "BONUS:002", true);
  EXPECT_EQ(fresh.Custom("BonusLevel:BONUS:002").size(), 1u);
  EXPECT_EQ(fresh.handler.CurrentAttempts(), 0);
  // The numbers are padded with zeros to different widths: 7 becomes the four-digit 0007 and 12
  // the three-digit 012.
  fresh.handler.OnIncremented("FireRate", 7, 12);
  EXPECT_EQ(fresh.Custom("IncrementationV2:Steps:FireRate:0007").size(), 1u);
  EXPECT_EQ(fresh.Custom("IncrementationV2:GameLevels:FireRate:012").size(), 1u);
}

TEST(TrackingManager, FeaturePropertiesTravelAsTheContextToBothProviders) {
  World w;
  w.tracking.TrackCustomEvent("daily_mission_claimed",
                              std::map<std::string, std::string>{{"mission_ids", "3,4"}});
  w.tracking.OnLowMemory();
  const auto claimed = w.Custom("daily_mission_claimed");
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed[0].body["context"].dump(), R"({"mission_ids":"3,4"})");
  // The map goes into `context`, and `properties` is still present as an empty object.
  EXPECT_EQ(claimed[0].body["properties"].dump(), "{}");
  const auto memory = w.Custom("HighMemoryWarning");
  ASSERT_EQ(memory.size(), 1u);
  EXPECT_EQ(memory[0].body["context"].dump(), "{}");
}

// A quit stops the channel's game timer here; a won or lost level leaves it to its result panel.
TEST(GameplayTracking, TheChannelGlueTimesEachGameFromItsFirstChunkToItsEnd) {
  test_support::ChannelWorld channel;
  engine::GameObject& go = channel.loop.Scenes().CreateGameObject("TrazSDK");
  // The object stays inactive while the component is added and injected, so the component has its
  // dependencies by the time the object becomes active.
  go.SetActive(false);
  TrazSDK& glue = go.AddComponent<TrazSDK>();
  channel.container.InjectGameObject(go);
  go.SetActive(true);
  World w;
  w.gameplay->SetChannelGlue(&channel.container.Resolve<TrazSDKInstance>());
  w.Start({"c1"});
  // Starting the level does not start the timer; the first chunk does.
  EXPECT_FALSE(glue.GameStart);
  w.gameplay->OnChunkStarted();
  EXPECT_TRUE(glue.GameStart);
  // These are the only frames run while a game is on, and they account for the `end_time` of about
  // 1.0 checked at the end.
  channel.Frames(60);
  // Kept to show that a lost game sends no channel event at this point.
  const std::size_t sent = channel.Sdk().SentEvents().size();
  w.gameplay->OnGameFinished(EndGameReason::Fail, 0, true);
  EXPECT_TRUE(glue.GameStart) << "the lose panel stops the timer";
  EXPECT_EQ(channel.Sdk().SentEvents().size(), sent);
  w.Start({"c1"});
  w.gameplay->OnChunkStarted();
  w.gameplay->OnGameFinished(EndGameReason::GoHome, 0, false);
  EXPECT_FALSE(glue.GameStart);
  // The quit is the latest call to send anything, so its event is at the back of the list.
  const auto& last = channel.Sdk().SentEvents().back();
  EXPECT_EQ(last.eventName, "Game");
  EXPECT_EQ(last.data["game_action"], "ReturnHome");
  EXPECT_NEAR(last.data["end_time"].get<double>(), 1.0, 0.02);
}

}  // namespace
}  // namespace platform
