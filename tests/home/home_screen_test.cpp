// The home screen's play button (one press per visit, one "fight" event) and the progress
// widget chosen by priority.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "home/home_screen.h"

namespace home {
namespace {

struct DotEvents : IHomeDotEvents {
  void DoEvent(const std::string& name, const std::string& key, const std::string& value) override {
    events.push_back(name + " " + key + "=" + value);
  }
  std::vector<std::string> events;
};

TEST(PlayButtonSelector, OnePressPerVisitStartsOneLevel) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  DotEvents dots;
  engine::GameObject& go = loop.Scenes().CreateGameObject("PlayButtonSelector");
  engine::GameObject& normal = go.CreateChild("Normal");
  engine::GameObject& bonus = go.CreateChild("Bonus");
  auto& selector = go.AddComponent<PlayButtonSelector>();
  selector.m_NormalPlayButton = engine::Handle<engine::GameObject>(&normal);
  selector.m_BonusLevelPlayButton = engine::Handle<engine::GameObject>(&bonus);
  selector.m_DotEvents = &dots;
  bool bonusPending = false;
  selector.m_BonusLevelFlag = [&] { return bonusPending; };
  int levels = 0;
  selector.SetDependencies([&] { ++levels; });
  selector.OnPlayButtonPressed();
  selector.OnPlayButtonPressed();
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(dots.events, std::vector<std::string>{"Game game_action=fight"});
  // Back on the home side, with a bonus level pending.
  bonusPending = true;
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_FALSE(normal.ActiveSelf());
  EXPECT_TRUE(bonus.ActiveSelf());
  selector.OnPlayButtonPressed();
  EXPECT_EQ(levels, 2);
  EXPECT_EQ(dots.events.size(), 2u);
}

struct ProgressWidget : HomeScreenProgressWidgetBase {
  bool ShouldShowWidget() const override { return wants; }
  bool wants = false;
};

class ProgressWidgetsTest : public ::testing::Test {
 protected:
  ProgressWidgetsTest() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("ProgressWidgets");
    root->SetActive(false);
    low = &root->CreateChild("Low").AddComponent<ProgressWidget>();
    high = &root->CreateChild("High").AddComponent<ProgressWidget>();
    auto& selector = root->AddComponent<HomeScreenProgressWidgetSelector>();
    // Listed lowest first: the selector orders them.
    selector.m_ProgressWidgets = {{engine::Handle<HomeScreenProgressWidgetBase>(low), 1},
                                  {engine::Handle<HomeScreenProgressWidgetBase>(high), 5}};
  }
  bool Shown(ProgressWidget* w) const { return w->GetGameObject().ActiveSelf(); }

  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  ProgressWidget* low = nullptr;
  ProgressWidget* high = nullptr;
};

TEST_F(ProgressWidgetsTest, TheHigherPriorityWidgetKeepsThePlace) {
  low->wants = high->wants = true;
  root->SetActive(true);
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
  low->RequestToBeShown();
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
}

TEST_F(ProgressWidgetsTest, ALaterRequestOfTheHigherWidgetTakesThePlaceBack) {
  low->wants = true;
  root->SetActive(true);
  EXPECT_TRUE(Shown(low));
  EXPECT_FALSE(Shown(high));
  low->RequestToBeShown();
  EXPECT_TRUE(Shown(low));
  high->wants = true;
  high->RequestToBeShown();
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
  root->SetActive(false);
  EXPECT_FALSE(Shown(high));
}

}  // namespace
}  // namespace home
