// What the construction road shows beside the base: the contact popup (each closing runs that
// opening's callback once; the link opens only from its button) and the road's waits, which
// end when the popup they opened has gone, or at once when it cannot show.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "home/construction_road_presentations.h"
#include "tests/collection/popup_frame.h"

namespace home {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stands for another feature's popup, named to the road by its type.
class StatusPopup final : public foundation::UIScreen<> {};

struct RoutineHost final : engine::Component {};

class RoadPopups : public ::testing::Test {
 protected:
  RoadPopups() {
    engine::log::SetConsoleEnabled(false);
    c.BindInstance<engine::SceneManager>(loop.Scenes());
    frame = &collection::test_support::BuildPopupFrame(
        loop, ui, c, {registry.Register<ContactPopup>("ContactPopup"), registry.Register<StatusPopup>("StatusPopup")});
    host = &loop.Scenes().CreateGameObject("Road").AddComponent<RoutineHost>();
  }
  ContactPopup& OpenContact(std::function<void()> onClosed) {
    auto* popup = frame->Open<ContactPopup>(std::make_shared<ContactPopupProperties>(std::move(onClosed)));
    EXPECT_NE(popup, nullptr);
    Frames(30);
    return *popup;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(kDt);
  }
  // Runs the routine until it ends, `frames` at most; whether it ended.
  bool Run(engine::Routine routine, int frames, const std::function<void()>& meanwhile = {}) {
    engine::RoutineHandle h = host->StartCoroutine(std::move(routine));
    for (int i = 0; i < frames && h.IsRunning(); ++i) {
      if (meanwhile) meanwhile();
      loop.Frame(kDt);
    }
    return !h.IsRunning();
  }

  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container c;
  foundation::ScreenRegistry registry;
  foundation::UIFrame* frame = nullptr;
  RoutineHost* host = nullptr;
};

TEST_F(RoadPopups, EachClosingOfTheContactPopupRunsItsOpeningsCallbackOnce) {
  struct Case {
    const char* name;
    bool viaContactButton;  // else dismissed; nullptr-like "outside" below
    bool fromOutside;
    bool linkOpened;
  };
  const Case cases[] = {
      {"dismissed", false, false, false},
      {"contact", true, false, true},
      {"closed from outside (back key)", false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int closed = 0;
    std::vector<std::string> opened;
    ContactPopup& popup = OpenContact([&] { ++closed; });
    popup.m_OpenUrl = [&](const std::string& url) {
      // The popup is asked to close before the browser takes over.
      EXPECT_EQ(closed, 1);
      opened.push_back(url);
    };
    if (k.fromOutside) {
      frame->Close<ContactPopup>();
    } else if (k.viaContactButton) {
      popup.ContactButton()->onClick.Invoke();
    } else {
      popup.DismissButton()->onClick.Invoke();
    }
    Frames(30);
    EXPECT_FALSE(frame->IsVisible<ContactPopup>());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, k.linkOpened ? std::vector<std::string>{popup.m_DiscordChannelLink} : std::vector<std::string>{});
  }
  // An opening without a callback runs none of an earlier opening's.
  int stale = 0;
  OpenContact([&] { ++stale; }).DismissButton()->onClick.Invoke();
  Frames(30);
  ASSERT_EQ(stale, 1);
  ASSERT_NE(frame->Open<ContactPopup>(), nullptr);
  Frames(30);
  frame->Close<ContactPopup>();
  Frames(30);
  EXPECT_EQ(stale, 1);
}

TEST_F(RoadPopups, TheRoadWaitsForThePopupsItOpensAndSkipsThoseThatCannotShow) {
  ConstructionRoadPresentations road(frame, nullptr, std::type_index(typeid(StatusPopup)), nullptr);
  EXPECT_FALSE(road.HasPlayerProgressedTier());

  // The contact popup holds the road until it is closed.
  int frames = 0;
  const bool ended = Run(road.ShowContactPopup(), 200, [&] {
    if (++frames == 60) frame->GetScreen<ContactPopup>()->DismissButton()->onClick.Invoke();
  });
  EXPECT_TRUE(ended);
  EXPECT_GE(frames, 60);

  // Another feature's popup, by its type: the road goes on once it is gone.
  frames = 0;
  EXPECT_TRUE(Run(road.ShowPiggyRaceStatus(), 200, [&] {
    if (++frames == 40) frame->Close<StatusPopup>();
  }));
  EXPECT_GE(frames, 40);
  EXPECT_FALSE(frame->IsVisible<StatusPopup>());

  // Without a frame, a popup type or a league, each presentation ends at once.
  ConstructionRoadPresentations bare(nullptr, nullptr, std::nullopt, nullptr);
  engine::log::Capture log;
  EXPECT_TRUE(Run(bare.ShowContactPopup(), 2));
  EXPECT_TRUE(Run(bare.ShowPiggyRaceStatus(), 2));
  EXPECT_TRUE(Run(bare.TryShowLeagueProgress(), 2));
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 2u);
}

}  // namespace
}  // namespace home
