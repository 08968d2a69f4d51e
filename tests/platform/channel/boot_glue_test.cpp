// The channel's boot glue and toast: logins retried every 3 s with a toast, timers reported as
// dot events, adverts for the publisher facade, display names, and the back key's one owner.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "platform/channel/traz_sdk.h"
#include "tests/foundation/ui/screen_test_support.h"
#include "tests/platform/channel/channel_world.h"

namespace platform {
namespace {

using test_support::ChannelWorld;

// FirstIn and TrazSDK in the order the boot scene makes them.
struct Boot {
  explicit Boot(ChannelWorld& world) {
    // Built inactive and injected before they wake, as the boot scene does.
    engine::GameObject& first = world.loop.Scenes().CreateGameObject("FirstIn");
    first.SetActive(false);
    first.AddComponent<FirstIn>();
    world.container.InjectGameObject(first);
    engine::GameObject& traz = world.loop.Scenes().CreateGameObject("TrazSDK");
    traz.SetActive(false);
    glue = &traz.AddComponent<TrazSDK>();
    world.container.InjectGameObject(traz);
    first.SetActive(true);
    traz.SetActive(true);
  }
  TrazSDK* glue = nullptr;
};

TEST(ChannelBoot, TwoRefusedLoginsShowTwoToastsAndTheThirdLogsIn) {
  ChannelSettings settings;
  // The glue's first login, FirstIn's own half a second later, the glue's retry at 3 s.
  settings.bridge.failLogins = 3;
  ChannelWorld world(settings);
  Boot boot(world);
  world.Frames(60);
  EXPECT_EQ(world.Toast().Shown(), std::vector<std::string>{TrazSDK::kLoginFailedToast});
  EXPECT_FALSE(boot.glue->initLogin);
  world.Frames(60 * 3);
  EXPECT_EQ(world.Toast().Shown().size(), 2u);
  EXPECT_FALSE(boot.glue->initLogin);
  world.Frames(60 * 3);
  EXPECT_TRUE(boot.glue->initLogin);
  EXPECT_EQ(boot.glue->LoginAttempts(), 3);
  EXPECT_EQ(world.Toast().Shown().size(), 2u);
  EXPECT_EQ(world.Bridge().LoginRequests(), 4);
  // The toast of a failed login shows for one second without blocking input.
  EXPECT_FALSE(world.Toast().GetToast().BlocksRaycasts());
}

TEST(ChannelBoot, ABootSceneLoadedAgainLogsInAtOnceWithTheSameFacade) {
  ChannelWorld world;
  Boot first(world);
  world.Frames(30);
  ASSERT_TRUE(first.glue->initLogin);
  // The game reloads: a new boot scene with new glue objects, the same facade.
  Boot second(world);
  world.Frames(2);
  EXPECT_TRUE(second.glue->initLogin);
  EXPECT_EQ(world.Bridge().LoginRequests(), 1);
}

TEST(ChannelBoot, TimersAreFlooredToHundredthsAndTheGameTimerRestarts) {
  ChannelWorld world;
  Boot boot(world);
  world.Frames(1);
  boot.glue->gameTime = 12.345f;
  boot.glue->StopGame("LosePanel");
  EXPECT_EQ(boot.glue->gameTime, 0.0f);
  EXPECT_FALSE(boot.glue->GameStart);
  const auto& events = world.Sdk().SentEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().eventName, "FirstFrame");
  EXPECT_EQ(events.back().data.dump(), R"({"end_time":12.34,"game_action":"LosePanel"})");
  EXPECT_FLOAT_EQ(TrazSDK::Floor2(0.999f), 0.99f);
  // Losing focus and pausing in one switch to the background reports twice.
  boot.glue->OnApplicationFocus(false);
  boot.glue->OnApplicationPause(true);
  int hides = 0;
  for (const auto& e : world.Sdk().SentEvents()) hides += e.eventName == "EventHide";
  EXPECT_EQ(hides, 2);
}

TEST(ChannelBoot, RewardedVideosReportTheirTagAndNoVideoAnswersFalseWithAToast) {
  ChannelWorld world;
  Boot boot(world);
  world.Frames(1);
  std::vector<bool> answers;
  auto count = [&](const char* action) {
    int n = 0;
    for (const auto& e : world.Sdk().SentEvents()) {
      n += e.eventName == "rewardAd" && e.data.value("action", "") == action;
    }
    return n;
  };
  boot.glue->ShowRewardedVideo([&](bool ok) { answers.push_back(ok); }, "DoubleCoins");
  world.Frames(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(count("clickBtn"), 1);
  EXPECT_EQ(count("success"), 1);
  // Without a tag no event is sent, and the video still completes.
  boot.glue->ShowRewardedVideo([&](bool ok) { answers.push_back(ok); }, "");
  world.Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(count("clickBtn"), 1);

  world.Bridge().Settings().videoFlag = false;
  boot.glue->ShowRewardedVideo([&](bool ok) { answers.push_back(ok); }, "DoubleCoins");
  EXPECT_EQ(answers.back(), false);  // at once
  EXPECT_EQ(world.Toast().Shown().back(), TrazSDK::kNoVideoToast);
}

TEST(ChannelBoot, EachPlayerNameKeepsItsDisplayNameAndTheTableWraps) {
  ChannelWorld world;
  Boot boot(world);
  const auto& names = TrazSDK::NameArray();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(TrazSDK::kDisplayNames));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(boot.glue->EquipName("a"), names[0]);
  EXPECT_EQ(boot.glue->EquipName("b"), names[1]);
  EXPECT_EQ(boot.glue->EquipName("a"), names[0]);
  for (int i = 2; i < 57; ++i) boot.glue->EquipName("player" + std::to_string(i));
  EXPECT_EQ(boot.glue->EquipName("the 58th"), names[0]);
  EXPECT_EQ(boot.glue->EquipName("player56"), names[56]);
}

TEST(ChannelToast, GrowsAndFadesInStaysThenFadesOutAndHides) {
  YavixSdkToast toast;
  EXPECT_EQ(toast.ShowToast("first", true, 1.0f), 1);
  struct Step {
    float dt;
    float alpha;
    float scale;
    bool shown;
  };
  // Times after each step: 0.075, 0.15, 1.0, 1.1, 1.4, 1.6, 1.7.
  const Step steps[] = {
      {0.075f, 0.5f, 0.5f, true}, {0.075f, 1.0f, 1.0f, true}, {0.85f, 1.0f, 1.0f, true},
      {0.1f, 1.0f, 1.0f, true},   {0.3f, 0.5f, 1.0f, true},   {0.2f, 0.1f, 1.0f, true},
      {0.1f, 0.0f, 1.0f, false},
  };
  for (const Step& s : steps) {
    toast.Step(s.dt);
    EXPECT_NEAR(toast.Alpha(), s.alpha, 1e-4f);
    EXPECT_NEAR(toast.Scale(), s.scale, 1e-4f);
    EXPECT_EQ(toast.IsShow(), s.shown);
  }
  EXPECT_FALSE(toast.BlocksRaycasts());
  // A second toast replaces the text at once and restarts the animation.
  toast.ShowToast("first", false, 1.0f);
  toast.Step(0.5f);
  EXPECT_EQ(toast.ShowToast("second", false, 1.0f), 3);
  EXPECT_EQ(toast.Text(), "second");
  EXPECT_EQ(toast.Alpha(), 0.0f);
}

class BackKeyTest : public ::testing::Test, public foundation::test_support::ScreenFixture {};

TEST_F(BackKeyTest, APressClosesTheTopPopupElseAsksTheChannelsExitOnce) {
  ChannelWorld world;
  Build();
  ExitBtnChecker checker(*frame, world.Sdk());
  frame->Open<foundation::test_support::PopupA>();
  frame->PressBackKey();
  Step();
  EXPECT_FALSE(frame->IsVisible<foundation::test_support::PopupA>());
  EXPECT_EQ(world.Bridge().Count(U8SDK::SendAndroid::Exit), 0);
  frame->PressBackKey();
  Step();
  EXPECT_EQ(world.Bridge().Count(U8SDK::SendAndroid::Exit), 1);
  EXPECT_EQ(checker.ExitRequests(), 1);
  // A channel without an exit of its own is not asked.
  world.Bridge().Settings().supportExit = false;
  frame->PressBackKey();
  Step();
  EXPECT_EQ(world.Bridge().Count(U8SDK::SendAndroid::Exit), 1);
}

}  // namespace
}  // namespace platform
