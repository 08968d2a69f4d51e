// The publisher facade: its identifiers, its advert forwarding to the channel glue, the game's
// advert wrappers (paused clock, banner switch) and the advert port's one-shot answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "platform/ad_display_conditions.h"
#include "platform/channel/traz_sdk.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"
#include "platform/tarvik_zemba.h"
#include "tests/platform/channel/channel_world.h"

namespace platform {
namespace {

// Runs the publisher facade with preferences kept in memory and a channel bridge that counts the
// messages sent to it. An advert request goes from the game's wrapper or the advert port through
// the facade to the channel glue, and the tests compare the bridge's counts with the callbacks
// that ran. AdvertWorld builds that chain afresh for each test that needs it. Timing differs by
// kind: interstitials complete inside the call, while the port answers rewarded videos at a later
// tick.
TEST(QuorinIdentity, TheUserIdIsKeptAcrossRunsAndTheConfigurationIdFollowsTheItems) {
  engine::log::SetConsoleEnabled(false);
  engine::prefs::MemoryPlayerPrefs prefs;
  RemoteConfigStore none;
  std::string first;
  {
    // This object is gone before nextRun is made, so the equal id has to come from the preferences
    // both were given.
    QuorinZemba quorin(none);
    quorin.SetPreferences(&prefs);
    first = quorin.GetUserId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(quorin.GetUserId(), first);
  }
  QuorinZemba nextRun(none);
  nextRun.SetPreferences(&prefs);
  EXPECT_EQ(nextRun.GetUserId(), first);
  engine::prefs::MemoryPlayerPrefs otherDevice;
  QuorinZemba other(none);
  other.SetPreferences(&otherDevice);
  EXPECT_NE(other.GetUserId(), first);

  EXPECT_EQ(QuorinZemba(none).GetConfigurationId(), "default");
  // The first two texts hold the same items in a different order and spacing and must give one id.
  // The third differs in a single array number, 3 for 2, and must give another.
  const auto a = RemoteConfigStore::FromText(R"({"B": {"x": 1}, "A": {"y": [1, 2]}})");
  const auto sameItems = RemoteConfigStore::FromText(R"({"A":{"y":[1,2]},"B":{"x":1}})");
  const auto changed = RemoteConfigStore::FromText(R"({"A": {"y": [1, 3]}, "B": {"x": 1}})");
  const std::string id = QuorinZemba(a).GetConfigurationId();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(id.rfind("local-", 0), 0u);
  EXPECT_EQ(QuorinZemba(sameItems).GetConfigurationId(), id);
  EXPECT_NE(QuorinZemba(changed).GetConfigurationId(), id);
}

// Members are built in declaration order and the later ones are given the earlier ones, so moving
// a member up can hand out an object that does not exist yet. The tick callback holds this, so an
// AdvertWorld must not be copied or moved.
struct AdvertWorld {
  AdvertWorld() : quorin(store), tarvik(quorin, world.loop.GetTime(), quorin),
                  adverts(quorin, tarvik) {
    engine::GameObject& go = world.loop.Scenes().CreateGameObject("TrazSDK");
    // The object stays inactive until the container has injected it, so that the component does
    // not become active without its dependencies.
    go.SetActive(false);
    go.AddComponent<TrazSDK>();
    world.container.InjectGameObject(go);
    go.SetActive(true);
    quorin.SetChannelGlue(&world.container.Resolve<TrazSDKInstance>());
    world.loop.OnTick.Add([this] { adverts.Tick(); });
    world.Frames(1);
  }
  test_support::ChannelWorld world;
  RemoteConfigStore store;
  QuorinZemba quorin;
  TarvikZemba tarvik;
  ChannelAdvertising adverts;
};

TEST(PublisherAdverts, RewardedVideosGoThroughTheChannelAndAnswerOnce) {
  AdvertWorld w;
  EXPECT_TRUE(w.adverts.IsRewardedVideoAvailable());
  std::vector<bool> answers;
  w.adverts.ShowRewardedVideo("DoubleCoins", [&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(answers.empty());
  w.world.Frames(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(w.world.Bridge().Count(U8SDK::SendAndroid::ShowRewardedVideo), 1);

  // No video ready: the channel answers false at once, the port passes it on at the next tick.
  w.world.Bridge().Settings().videoFlag = false;
  w.adverts.ShowRewardedVideo("DoubleCoins", [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers.size(), 1u);
  w.world.Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.world.Toast().Shown().back(), TrazSDK::kNoVideoToast);

  // A request replaced by a new one hears false; the new one its own answer, once.
  w.world.Bridge().Settings().videoFlag = true;
  w.adverts.ShowRewardedVideo("A", [&](bool ok) { answers.push_back(ok); });
  w.adverts.ShowRewardedVideo("B", [&](bool ok) { answers.push_back(ok); });
  // The second frame gives a wrongly repeated answer the chance to show up. In the list below the
  // first two answers belong to the earlier requests; then come A's false and B's true.
  w.world.Frames(2);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
}

TEST(PublisherAdverts, InterstitialsCompleteAtOnceWithTheClockPausedAndRestored) {
  AdvertWorld w;
  engine::Time& time = w.world.loop.GetTime();
  // A scale other than 1 lets the check below tell restoring the old value from resetting it.
  time.SetTimeScale(0.5f);
  float during = -1.0f;
  int completions = 0;
  w.tarvik.ShowInterstitial([&] {
    during = time.TimeScale();
    ++completions;
  }, false, "GoHome");
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(during, 0.0f);
  EXPECT_EQ(time.TimeScale(), 0.5f);
  // The facade's own completion comes before it returns, ready or not.
  int direct = 0;
  w.quorin.ShowInterstitial([&] { ++direct; }, false, "Success");
  EXPECT_EQ(direct, 1);
}

TEST(PublisherAdverts, InterstitialsWaitForTheirDisplayConditionsAndAlwaysComplete) {
  AdvertWorld w;
  w.world.Bridge().Settings().intersFlag = true;
  engine::Time clock;  // the pacing's unscaled clock, moved by hand
  AdDisplayConditions pacing(&clock, {.GamesBeforeFirstInterstitial = 1,
                                      .SecondsBetweenInterstitials = 30.0f,
                                      .SecondsAfterRewardedVideo = 20.0f});
  w.quorin.SetDisplayConditions(&pacing);
  int completions = 0;
  // Returns the running total of interstitials sent to the channel, so an unchanged number means
  // that this request showed nothing.
  auto ask = [&](bool ignoreConditions) {
    w.quorin.ShowInterstitial([&] { ++completions; }, ignoreConditions, "GoHome");
    return w.world.Bridge().Count(U8SDK::SendAndroid::ShowInterVideo);
  };

  EXPECT_EQ(ask(false), 0) << "no game finished yet this session";
  EXPECT_EQ(ask(true), 1) << "ignoring the conditions shows it anyway";
  w.quorin.OnGameFinished({});
  EXPECT_EQ(ask(false), 1) << "the one just shown starts the interval";
  clock.BeginFrame(29.0f);
  EXPECT_EQ(ask(false), 1);
  // 29 s and 1 s make exactly the interval of 30 s, and reaching it is enough.
  clock.BeginFrame(1.0f);
  EXPECT_EQ(ask(false), 2) << "30 s after the last one";
  // 40 s is past the interval, so only the 20 s after a rewarded video can hold back the next
  // request.
  clock.BeginFrame(40.0f);
  pacing.RewardedVideoDisplayed(true);
  clock.BeginFrame(19.0f);
  EXPECT_EQ(ask(false), 2) << "too soon after a rewarded video";
  clock.BeginFrame(1.0f);
  EXPECT_EQ(ask(false), 3);
  // None ready in the channel: nothing is shown, and the interval does not start again.
  clock.BeginFrame(30.0f);
  w.world.Bridge().Settings().intersFlag = false;
  EXPECT_EQ(ask(false), 3);
  // These were shown at 0, 30 and 90 s on the clock. The failed request at 120 s is not counted,
  // so the next one goes out without more waiting.
  EXPECT_EQ(pacing.InterstitialsDisplayed(), 3);
  w.world.Bridge().Settings().intersFlag = true;
  EXPECT_EQ(ask(false), 4);
  // Every request completed once, shown or held back.
  EXPECT_EQ(completions, 9);

  // Held back through the game's wrapper: the completion runs and the clock comes back.
  engine::Time& time = w.world.loop.GetTime();
  // The pacing clock has not moved since the fourth interstitial, so the next request falls inside
  // the interval.
  time.SetTimeScale(0.5f);
  bool completed = false;
  w.tarvik.ShowInterstitial([&] { completed = true; }, false, "GoHome");
  EXPECT_TRUE(completed);
  EXPECT_EQ(time.TimeScale(), 0.5f);
  EXPECT_EQ(w.world.Bridge().Count(U8SDK::SendAndroid::ShowInterVideo), 4);
}

TEST(PublisherAdverts, TheDisplayConditionsComeFromTheRemoteItem) {
  engine::log::SetConsoleEnabled(false);
  struct Case {
    const char* items;
    InterstitialConditionsConfig expected;
  };
  // A missing item gives 1, 30 and 30. An item with one field changes that field and keeps the
  // other two defaults.
  const Case cases[] = {
      {"{}", {1, 30.0f, 30.0f}},
      {R"({"InterstitialConditions": {"SecondsBetweenInterstitials": 90}})", {1, 90.0f, 30.0f}},
      // Negative settings hold nothing back.
      {R"({"InterstitialConditions": {"GamesBeforeFirstInterstitial": -2,
            "SecondsBetweenInterstitials": -1, "SecondsAfterRewardedVideo": -5}})",
       {0, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const auto store = RemoteConfigStore::FromText(c.items);
    QuorinZemba quorin(store);
    // Only the settings are read back here and nothing is timed, so no clock is given.
    AdDisplayConditions pacing(nullptr, quorin.GetItemOrDefault<InterstitialConditionsConfig>());
    EXPECT_EQ(pacing.Conditions().GamesBeforeFirstInterstitial, c.expected.GamesBeforeFirstInterstitial) << c.items;
    EXPECT_EQ(pacing.Conditions().SecondsBetweenInterstitials, c.expected.SecondsBetweenInterstitials) << c.items;
    EXPECT_EQ(pacing.Conditions().SecondsAfterRewardedVideo, c.expected.SecondsAfterRewardedVideo) << c.items;
  }
}

TEST(PublisherAdverts, TheBannerSwitchHidesInsteadOfShowing) {
  AdvertWorld w;
  w.tarvik.ShowBanner();
  EXPECT_EQ(w.world.Bridge().Count(U8SDK::SendAndroid::BannerAD), 1);
  // The second facade uses the same glue and bridge as the first, so the banner count of 1 below
  // is still the first one's, and the hide message is the second's.
  const auto disabled = RemoteConfigStore::FromText(R"({"RemoteConfig": {"disableBanner": true}})");
  QuorinZemba quorin(disabled);
  quorin.SetChannelGlue(&w.world.container.Resolve<TrazSDKInstance>());
  TarvikZemba tarvik(quorin, w.world.loop.GetTime(), quorin);
  tarvik.ShowBanner();
  EXPECT_EQ(w.world.Bridge().Count(U8SDK::SendAndroid::BannerAD), 1);
  EXPECT_EQ(w.world.Bridge().Count(U8SDK::SendAndroid::HideBanner), 1);
  EXPECT_EQ(quorin.BannerHideRequests(), 1);
}

// The facade is called directly and not through the port, so the false arrives inside the call and
// needs no tick.
TEST(PublisherAdverts, WithoutTheChannelGlueAVideoIsNotWatched) {
  engine::log::SetConsoleEnabled(false);
  RemoteConfigStore store;
  QuorinZemba quorin(store);
  std::vector<bool> answers;
  quorin.ShowRewardedVideo([&](bool ok) { answers.push_back(ok); }, "FreeCoin");
  EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace platform
