// The home side's screens in the running game, reached by presses: after the scripted player's
// first level and home visit, a hand opens the base viewer from the home screen's button and
// browses the bases, and the construction road's presentations are the game's own.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/game_host.h"
#include "autoplay/hand.h"
#include "engine/device/low_memory_notice.h"
#include "engine/input/pointer_source.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "home/construction_road_presentations.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_viewer_screen.h"
#include "home/i_diorama_progress.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/main_menu_screen.h"
#include "home/home_screen.h"
#include "home/nav_bar.h"
#include "home/player_shield_ui.h"
#include "platform/channel/custom_toast.h"
#include "support/fresh_folder.h"

namespace {

class HomeScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Log = new engine::log::Capture();
    app::GameOptions options;
    options.dataDir = ::test_support::FreshFolder("velmora_home_screens").string();
    options.configFile = "no-such-remote-config.json";
    options.seed = 1;
    options.autoplay = true;
    // A run of frames: one level (the new player's first), then the home visit, no play again.
    options.frames = 1000000;
    s_Host = new app::GameHost(options, {});
    ASSERT_TRUE(s_Host->Boot());
    // The shop's free coins are the scripted player's last step at home; a second later it is
    // back on the home screen, and its home visit is over.
    ASSERT_TRUE(RunUntil([] { return s_Log->Contains("Autoplay: free coins taken for a rewarded video in the shop"); },
                         20000));
    RunUntil([] { return false; }, 60);
  }
  static void TearDownTestSuite() {
    delete s_Host;
    delete s_Log;
    s_Host = nullptr;
    s_Log = nullptr;
  }

  static bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      s_Host->Loop().Frame(app::GameHost::kFixedFrameDt);
    }
    return done();
  }
  static foundation::UIFrame& Frame() { return s_Host->GameScene()->Resolve<foundation::UIFrame>(); }
  autoplay::Hand& Hand() {
    if (!m_Hand) {
      m_Hand = std::make_unique<autoplay::Hand>(s_Host->Project().Resolve<engine::ui::UISystem>(),
                                                s_Host->Project().TryResolve<engine::PointerSource>());
    }
    return *m_Hand;
  }
  bool TapWhenShown(const std::function<const engine::GameObject*()>& element, int limit = 300) {
    return RunUntil([&] {
      Hand().Forget();
      return Hand().Tap(element());
    }, limit);
  }
  bool TapWhenShown(const std::string& name, int limit = 300) {
    return RunUntil([&] {
      Hand().Forget();
      return Hand().Tap(name);
    }, limit);
  }

  static engine::log::Capture* s_Log;
  static app::GameHost* s_Host;
  std::unique_ptr<autoplay::Hand> m_Hand;
};

engine::log::Capture* HomeScreens::s_Log = nullptr;
app::GameHost* HomeScreens::s_Host = nullptr;

std::string TextOf(const engine::Handle<engine::ui::Text>& text) { return text.Get() ? text->GetText() : ""; }
bool Shows(const engine::ui::Button* button) { return button && button->GetGameObject().ActiveInHierarchy(); }

TEST_F(HomeScreens, TheViewerOpensOnThePlayersBaseAndBrowsesTheBases) {
  ASSERT_NE(s_Host->GameScene(), nullptr);
  engine::di::Container& c = *s_Host->GameScene();
  const int current = c.Resolve<home::IDioramaProgress>().Data()->DioramaIndex();
  const auto& descriptor = c.Resolve<home::DioramaProgressionDescriptor>();
  ASSERT_GE(current, 1) << "the first level builds the first base";
  auto* menu = Frame().GetScreen<home::MainMenuScreen>();
  ASSERT_NE(menu, nullptr);

  ASSERT_TRUE(TapWhenShown("DioramaViewerButton"));
  auto* viewer = Frame().GetScreen<home::DioramaViewerScreen>();
  ASSERT_NE(viewer, nullptr);
  // The viewer slides in before it counts as open.
  for (int i = 0; i < 120 && !Frame().IsOpen<home::DioramaViewerScreen>(); ++i) {
    s_Host->Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  EXPECT_TRUE(Frame().IsOpen<home::DioramaViewerScreen>());
  // The navigation screens made way.
  EXPECT_FALSE(menu->NavBarScreens()->GetGameObject().ActiveSelf());
  EXPECT_EQ(viewer->SelectedDiorama(), current);
  EXPECT_EQ(TextOf(viewer->m_TitleText).rfind(std::to_string(current + 1) + ". ", 0), 0u) << TextOf(viewer->m_TitleText);
  EXPECT_TRUE(viewer->m_DioramaUnlockedIcon->ActiveSelf());
  EXPECT_FALSE(viewer->m_DioramaLockedIcon->ActiveSelf());

  // Back to the first base, one press at a time: all built, the left arrow gone at base 0.
  for (int i = current; i > 0; --i) {
    ASSERT_TRUE(TapWhenShown([&] { return &viewer->m_LeftArrow->GetGameObject(); }));
    EXPECT_EQ(viewer->SelectedDiorama(), i - 1);
    EXPECT_FLOAT_EQ(viewer->m_ProgressBarImg->FillAmount(), 1.0f);
  }
  s_Host->Loop().Frame(app::GameHost::kFixedFrameDt);
  EXPECT_FALSE(Shows(viewer->m_LeftArrow.Get()));
  EXPECT_EQ(TextOf(viewer->m_TitleText).rfind("1. ", 0), 0u);

  // Forward past the player's base: the next one is locked and not started.
  for (int i = 0; i <= current; ++i) {
    ASSERT_TRUE(TapWhenShown([&] { return &viewer->m_RightArrow->GetGameObject(); }));
  }
  EXPECT_EQ(viewer->SelectedDiorama(), current + 1);
  EXPECT_TRUE(viewer->m_DioramaLockedIcon->ActiveSelf());
  EXPECT_FLOAT_EQ(viewer->m_ProgressBarImg->FillAmount(), 0.0f);
  EXPECT_EQ(Shows(viewer->m_RightArrow.Get()), current + 1 < descriptor.DioramaCount());
  EXPECT_NE(TextOf(viewer->m_RewardBonusAmount).find('%'), std::string::npos);

  // Closing brings the home screen back; the next opening starts on the player's base again.
  ASSERT_TRUE(TapWhenShown([&] { return &viewer->m_CloseButton->GetGameObject(); }));
  EXPECT_FALSE(Frame().IsOpen<home::DioramaViewerScreen>());
  EXPECT_TRUE(menu->NavBarScreens()->GetGameObject().ActiveSelf());
  ASSERT_TRUE(TapWhenShown("DioramaViewerButton"));
  EXPECT_EQ(viewer->SelectedDiorama(), current);
  ASSERT_TRUE(TapWhenShown([&] { return &viewer->m_CloseButton->GetGameObject(); }));
}

TEST_F(HomeScreens, TheShieldWidgetStandsOnTheHomeScreenAndTheEntryUpdatesIt) {
  auto* menu = Frame().GetScreen<home::MainMenuScreen>();
  ASSERT_NE(menu, nullptr);
  home::PlayerShieldUI* widget = menu->GetHomeScreen()->GetPlayerShieldUI();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->m_Shields.size(), 3u);
  EXPECT_TRUE(s_Log->Contains("Main menu sequence: update pass (1 triggers)"));
  EXPECT_TRUE(s_Log->Contains("Autoplay: the home screen shows 0 of 3 shields"));
}

TEST_F(HomeScreens, AToastIsDrawnOverTheScreensAndGoes) {
  auto& toast = s_Host->Project().Resolve<platform::CustomToast>();
  toast.Toast("Saved to the cloud", false, 1.0f);
  RunUntil([] { return false; }, 15);
  engine::GameObject* view = Frame().GetGameObject().FindInChildren("ToastView");
  ASSERT_NE(view, nullptr);
  engine::GameObject* strip = view->FindInChildren("Toast");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->ActiveInHierarchy());
  EXPECT_EQ(strip->FindInChildren("Text")->GetComponent<engine::ui::Text>()->GetText(), "Saved to the cloud");
  EXPECT_FLOAT_EQ(view->GetComponent<engine::ui::CanvasGroup>()->Alpha(), 1.0f);
  // On top of every layer of the frame.
  EXPECT_EQ(view->GetTransform().GetSiblingIndex() + 1, Frame().GetGameObject().GetTransform().ChildCount());
  EXPECT_TRUE(s_Log->Contains("Autoplay: a toast shows \"Saved to the cloud\""));
  RunUntil([] { return false; }, 120);
  EXPECT_FALSE(strip->ActiveInHierarchy());
}

TEST_F(HomeScreens, TheLowMemoryNoticeIsReportedToTheAnalytics) {
  s_Host->Project().Resolve<engine::LowMemoryNotice>().Notify();
  RunUntil([] { return false; }, 5);
  EXPECT_TRUE(s_Log->Contains("Memory: the system reports low memory"));
  std::ifstream events(s_Host->Options().dataDir + "/events.jsonl");
  const std::string text((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("HighMemoryWarning"), std::string::npos);
}

TEST_F(HomeScreens, TheConstructionRoadShowsTheGamesOwnPresentations) {
  ASSERT_NE(s_Host->GameScene(), nullptr);
  EXPECT_NE(dynamic_cast<home::ConstructionRoadPresentations*>(
                s_Host->GameScene()->TryResolve<home::IConstructionRoadPresentations>()),
            nullptr);
  // The first level's bricks went into the first base: its construction run ended with the
  // league's turn on the road, and then the next base was presented.
  EXPECT_TRUE(s_Log->Contains("Base: base 1 presented"));
}

}  // namespace
