// The rewarded-video button takes one answer per video it asked for: an advert network that
// answers twice, or answers an older request late, grants nothing more.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "level/results/rewarded_video_button.h"

namespace level {
namespace {

// Keeps every answer callback it was given, so a test can call them as often as it likes.
struct RepeatingAdverts final : foundation::IAdvertising {
  bool IsRewardedVideoAvailable() const override { return true; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> onFinished) override {
    answers.push_back(std::move(onFinished));
  }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  std::vector<std::function<void(bool)>> answers;
};

TEST(RewardedVideoButtonAnswers, ADuplicateOrLateAnswerGrantsNothing) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  RepeatingAdverts adverts;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Offer");
  auto& button = go.AddComponent<RewardedVideoButton>();
  button.m_Button = engine::Handle<engine::ui::Button>(
      &go.CreateChild("Button").AddComponent<engine::ui::Button>());
  button.SetServices(&adverts, nullptr, nullptr);
  int granted = 0;
  int failed = 0;
  button.m_OnWatchedVideo.Add([&] { ++granted; });
  button.m_OnWatchVideoFailed.Add([&] { ++failed; });

  button.OnButtonPressed();
  ASSERT_EQ(adverts.answers.size(), 1u);
  adverts.answers[0](true);
  adverts.answers[0](true);  // the same answer again
  EXPECT_EQ(granted, 1);

  button.OnButtonPressed();
  ASSERT_EQ(adverts.answers.size(), 2u);
  adverts.answers[0](true);  // the first request, late, while the second is pending
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(button.IsRequestingVideo());
  adverts.answers[1](false);
  adverts.answers[1](true);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(button.IsRequestingVideo());
}

}  // namespace
}  // namespace level
