// The incremental buttons' displays (price, "MAX", value rounding, steps counted from 1) and the
// rewarded-video alternative offered while the coins do not reach.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/incremental/incremental_data.h"
#include "game/economy/i_currency_manager.h"
#include "home/incremental_button.h"

namespace home {
namespace {

class IncrementalButtonTest : public ::testing::Test {
 protected:
  IncrementalButtonTest() {
    engine::log::SetConsoleEnabled(false);
    // With a multiplier of 1 the price stays at 100 on each step, while the value grows by 1 from
    // 2.5: 2.5, 3.5, 4.5, 5.5 for steps 0 to 3.
    data.m_BasePrice = 100;
    data.m_PriceMultiplier = 1.0f;
    data.m_MaxStep = 3;
    data.m_BaseValue = 2.5f;
    data.m_ValueIncrementationPerStep = 1.0f;
  }
  // A button (coin or rewarded-video) with all three displays, made inactive so the test
  // sets it up before its first refresh.
  template <class T>
  T& Make() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Incremental");
    go.SetActive(false);
    auto& button = go.AddComponent<T>();
    auto text = [&](const char* name) {
      return engine::Handle<engine::ui::Text>(&go.CreateChild(name).AddComponent<engine::ui::Text>());
    };
    button.m_PriceDisplay = text("Price");
    button.m_ValueDisplay = text("Value");
    button.m_StepDisplay = text("Step");
    button.m_IncrementButton = engine::Handle<engine::ui::Button>(
        &go.CreateChild("Increment").AddComponent<engine::ui::Button>());
    // The button works on the fixture's own data and coins, so tests can change or read them
    // directly behind its back.
    button.m_IncrementalData = &data;
    button.m_CurrenyManager = &coins;
    return button;
  }
  static std::string Shown(const engine::Handle<engine::ui::Text>& text) { return text->GetText(); }

  // The services outlive the scene, whose buttons unsubscribe when destroyed.
  engine::prefs::MemoryPlayerPrefs prefs;
  // Built on prefs, so it must stay declared after it.
  foundation::IncrementalData data{prefs};
  // Enough for two steps at 100, leaving 50, which is short of a third.
  game::InMemoryCurrencyManager coins{250};
  engine::FrameLoop loop;
};

TEST_F(IncrementalButtonTest, DisplaysPriceValueAndStepUntilMax) {
  IncrementalButton& button = Make<IncrementalButton>();
  button.m_RoundValue = true;
  button.GetGameObject().SetActive(true);
  // One row per step, with 250, 150, 50 and 50 coins held. The third still shows its price but
  // cannot be pressed; the fourth is at the maximum. Its value 5.5 rounds to 6, while 4.5 before
  // it rounds to 4.
  struct Row {
    const char* price;
    const char* value;
    const char* step;
    bool interactable;
  };
  // 2.5 rounds to 2 and 3.5 to 4 (halves to even); step 0 reads 1.
  for (const Row& r : {Row{"$100", "2", "1", true}, Row{"$100", "4", "2", true},
                       Row{"$100", "4", "3", false}, Row{"MAX", "6", "4", false}}) {
    // Needed because the last steps are taken on the data directly, not through the button.
    button.Refresh();
    EXPECT_EQ(Shown(button.m_PriceDisplay), r.price);
    EXPECT_EQ(Shown(button.m_ValueDisplay), r.value);
    EXPECT_EQ(Shown(button.m_StepDisplay), r.step);
    EXPECT_EQ(button.m_IncrementButton->Interactable(), r.interactable);
    if (r.interactable) {
      button.OnIncrementButtonPressed();
    } else {
      data.IncrementStep();  // past the coins held, as another screen would
    }
  }
  // Two presses cost 200 of the 250; the step taken on the data itself charged nothing.
  EXPECT_EQ(coins.Coins(), 50);
  // A stale press at the maximum costs nothing.
  button.OnIncrementButtonPressed();
  EXPECT_EQ(coins.Coins(), 50);
  EXPECT_EQ(data.GetCurrentStep(), 3);
}

TEST_F(IncrementalButtonTest, FormatsApplyAndAnEmptyOneWritesTheNumber) {
  EXPECT_EQ(ApplyCompositeFormat("${0}", "100"), "$100");
  EXPECT_EQ(ApplyCompositeFormat("", "100"), "100");
  EXPECT_EQ(ApplyCompositeFormat("x{0} ({0})", "2"), "x2 (2)");
  IncrementalButton& button = Make<IncrementalButton>();
  // The formats are set before activation, since the texts are first written then.
  button.m_PriceFormatting = "";
  button.m_ValueFormatting = "+{0}%";
  button.m_StepFormatting = "Lv {0}";
  button.GetGameObject().SetActive(true);
  EXPECT_EQ(Shown(button.m_PriceDisplay), "100");
  // Rounding is off by default, so the fraction of 2.5 survives.
  EXPECT_EQ(Shown(button.m_ValueDisplay), "+2.5%");
  EXPECT_EQ(Shown(button.m_StepDisplay), "Lv 1");
}

TEST_F(IncrementalButtonTest, TheVideoIsOfferedWhileTheCoinsDoNotReach) {
  RVIncrementalButton& button = Make<RVIncrementalButton>();
  engine::GameObject& video = button.GetGameObject().CreateChild("Video");
  button.m_RewardedVideoButton = engine::Handle<engine::ui::Button>(&video.AddComponent<engine::ui::Button>());
  // With this set, the regular button gives way to the video instead of standing beside it.
  button.m_DisableRegularButton = true;
  coins.RemoveCoins(200);  // 50 left, price 100
  button.GetGameObject().SetActive(true);
  engine::GameObject& regular = button.m_IncrementButton->GetGameObject();
  EXPECT_TRUE(video.ActiveSelf());
  EXPECT_FALSE(regular.ActiveSelf());
  int incrementedByVideo = 0;
  // The argument tells a step earned by video from a bought one; only the former is counted.
  button.m_OnIncremented.Add([&](bool rv) { incrementedByVideo += rv ? 1 : 0; });
  // A video that was not completed earns no step.
  button.OnRewardedVideoComplete(false);
  EXPECT_EQ(data.GetCurrentStep(), 0);
  button.OnRewardedVideoComplete(true);
  EXPECT_EQ(data.GetCurrentStep(), 1);
  EXPECT_EQ(incrementedByVideo, 1);
  // Still the 50 from before: the video's step is free.
  EXPECT_EQ(coins.Coins(), 50);
  // At the maximum the video goes away too, although 50 coins would still not reach the price. The
  // step is set on the data, so the button has to be refreshed by hand.
  data.SetStep(3);
  button.Refresh();
  EXPECT_FALSE(video.ActiveSelf());
  EXPECT_EQ(Shown(button.m_PriceDisplay), "MAX");
}

}  // namespace
}  // namespace home
