// The duel event: off it adds nothing; on, its war opens 20 s after the first start, the home
// button opens the info screen before that and the join screen after, and a joined player's
// widget shows the fixed rival one frame after a matchmaking.

#include <gtest/gtest.h>

#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "events/duel/mob_wars_manager.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"

namespace events {
namespace {

using namespace std::chrono;

// Stands in for the main menu's sequence manager. It records the pre-menu triggers in the order
// they were added, as bare pointers it doesn't own, and never runs them, so tests trigger them by
// hand.
struct Sequences final : game::IMainMenuSequenceManager {
  std::vector<game::IPreMainMenuSequenceTrigger*> pre;
  void AddPreMainMenuSequence(game::IPreMainMenuSequenceTrigger* s) override { pre.push_back(s); }
  void AddBreakablePreMainMenuSequence(game::IBreakablePreMainMenuSequenceTrigger*) override {}
  void AddMainMenuUpdateSequence(game::ISequenceTrigger*) override {}
  engine::Routine RunEnterMainMenuSequence(game::IMainMenuNavigation&) override { co_return; }
};

// The constructor sets up what is common to all tests; the manager waits for Make, so that a test
// can choose whether the event is enabled.
class MobWarsTest : public ::testing::Test {
 protected:
  MobWarsTest() : ui(loop.Scenes()) {
    engine::log::SetConsoleEnabled(false);
    ui.Attach(loop);
    // Tweens follow the frame loop's time, which is separate from the event clock that SetNow
    // moves. A test may have to advance both.
    loop.OnTick.Add([this] { tweens.Update(loop.GetTime()); });
    // Each dirty notification counts as one save request, which lets a test check how often the
    // manager asked for one.
    data.OnDirty.Add([this](foundation::BaseData&) { ++saves; });
    mainMenu = &loop.Scenes().CreateGameObject("MainMenuScreen");
  }
  // The order matters: the frame gets its UI system and instantiator before it is initialised, and
  // the manager is bound in the container before its own Initialize, so anything created from then
  // on can have it injected.
  void Make(bool enabled) {
    foundation::UISettings settings;
    for (auto id : {foundation::ELayerId::Screens, foundation::ELayerId::Popups}) {
      foundation::LayerInfo layer;
      layer.Name = std::string(foundation::LayerIdName(id));
      layer.LayerId = id;
      layer.LayerType = id == foundation::ELayerId::Popups ? foundation::LayerType::Popup : foundation::LayerType::Panel;
      settings.layers.push_back(layer);
    }
    frame = &foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
    frame->SetUISystem(&ui);
    frame->SetInstantiator(foundation::UIInstaller::MakeInstantiator(container, loop.Scenes()));
    frame->Initialize();
    manager = std::make_unique<MobWarsManager>(enabled, data, clock, frame, &sequences,
                                               [this] { return mainMenu; });
    container.BindInstance<MobWarsManager>(*manager);
    manager->Initialize();
  }
  // Changing now is not enough: the provider takes a new reading only on Tick, so both steps
  // belong together.
  void SetNow(foundation::LocalDateTime t) {
    now = t;
    clock.Tick();
  }

  engine::anim::TweenManager tweens;
  // Must stay above ui, which is constructed from this loop's scenes; members are initialised in
  // declaration order.
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  engine::di::Container container;
  // Noon on 1 March 2024, so a war created at the start opens at 12:00:20 and ends at 12:05:00.
  foundation::LocalDateTime now = foundation::LocalDateTime(local_days{year{2024} / 3 / 1}) + hours(12);
  foundation::DateTimeProvider clock{[this] { return now; }};
  MobWarsData data;
  int saves = 0;
  Sequences sequences;
  engine::GameObject* mainMenu = nullptr;
  foundation::UIFrame* frame = nullptr;
  std::unique_ptr<MobWarsManager> manager;
};

TEST_F(MobWarsTest, SwitchedOffItAddsNothing) {
  Make(false);
  EXPECT_TRUE(sequences.pre.empty());
  EXPECT_FALSE(data.WarState_.has_value());
  EXPECT_EQ(saves, 0);
  // Opening a screen that was never registered gives null, which is how the absence of the event's
  // screens is seen.
  EXPECT_EQ(frame->Open<MobWarsInfoScreen>(), nullptr) << "no screens added";
  EXPECT_EQ(mainMenu->ChildCount(), 0u);
}

TEST_F(MobWarsTest, TheWarOpensTwentySecondsAfterTheFirstStartForGood) {
  Make(true);
  ASSERT_TRUE(data.WarState_.has_value());
  EXPECT_EQ(data.WarState_->State, EEventState::WaitingForStart);
  EXPECT_EQ(data.WarState_->StarTime, now + seconds(20));
  EXPECT_EQ(data.WarState_->EndTime, now + seconds(300));
  // Creating the war marks the data dirty exactly once.
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(sequences.pre.size(), 2u);
  EXPECT_FALSE(sequences.pre[0]->ShouldTriggerSequence()) << "the completed-war popup first, not due";
  EXPECT_TRUE(sequences.pre[1]->ShouldTriggerSequence()) << "then the refresh, always due";

  // A later start keeps the war it found.
  const auto start = data.WarState_->StarTime;
  // At 17:00 the stored war is long past its end at 12:05, yet a new manager on the same data must
  // not replace it. It also gets no frame, no sequences and an empty menu function, so Initialize
  // has to cope with those.
  SetNow(now + hours(5));
  MobWarsManager again(true, data, clock, nullptr, nullptr, {});
  again.Initialize();
  EXPECT_EQ(data.WarState_->StarTime, start);

  // The stored form reads back.
  MobWarsData copy;
  copy.PopulateFromJson(data.ToJson());
  EXPECT_EQ(copy.WarState_->StarTime, start);
  EXPECT_EQ(copy.WarState_->State, EEventState::WaitingForStart);
}

TEST_F(MobWarsTest, TheHomeButtonLeadsToInfoThenJoinAndJoiningShowsTheRival) {
  Make(true);
  // Nothing runs the recorded triggers here, so the refresh that creates the home button is called
  // directly.
  manager->RefreshTrigger()->Refresh();
  engine::GameObject* buttonObject = manager->RefreshTrigger()->HomeButtonObject();
  ASSERT_NE(buttonObject, nullptr);
  auto* button = buttonObject->GetComponent<MobWarsHomeButton>();
  // The label is read after a frame has run; the clock still stands at noon, which leaves the full
  // 20 seconds.
  loop.Frame(1.0f / 30);
  EXPECT_EQ(button->TimerText(), "0h 0m 20s");
  button->Button()->onClick.Invoke();
  loop.Frame(1.0f / 30);
  EXPECT_TRUE(frame->IsVisible<MobWarsInfoScreen>());
  EXPECT_FALSE(frame->IsVisible<MobWarsJoinScreen>());
  frame->Close<MobWarsInfoScreen>();

  // 12:00:21 is one second past the start, so the same button now leads to the join screen.
  SetNow(now + seconds(21));
  loop.Frame(1.0f / 30);
  EXPECT_EQ(button->TimerText(), "Started!!");
  button->Button()->onClick.Invoke();
  loop.Frame(1.0f / 30);
  ASSERT_TRUE(frame->IsVisible<MobWarsJoinScreen>());
  frame->GetScreen<MobWarsJoinScreen>()->BlueButton()->onClick.Invoke();
  // No frame runs between the click and these checks: the team, the state and the swap of button
  // for widget must happen within the click itself.
  EXPECT_EQ(data.Team, ETeam::Blue);
  EXPECT_EQ(data.WarState_->State, EEventState::Joined);
  engine::GameObject* widgetObject = manager->RefreshTrigger()->DuelWidgetObject();
  ASSERT_NE(widgetObject, nullptr) << "the widget replaces the button at once";
  EXPECT_EQ(manager->RefreshTrigger()->HomeButtonObject(), nullptr);
  auto* widget = widgetObject->GetComponent<DuelWidget>();
  EXPECT_FALSE(widget->IsRivalShown());
  loop.Frame(1.0f / 30);
  EXPECT_TRUE(widget->IsRivalShown()) << "one frame after it was enabled";
  ASSERT_TRUE(data.CurrentRival_.has_value());
  EXPECT_EQ(data.CurrentRival_->UserId, "0");
  EXPECT_EQ(data.CurrentRival_->AvatarId, "AvatarsGenericMale_2");
  EXPECT_EQ(data.CurrentRival_->CountryCode, "ES");
  // A later main-menu entry keeps the widget.
  manager->RefreshTrigger()->Refresh();
  // Compares the object's address, so a widget destroyed and built again would fail even if it
  // looked the same.
  EXPECT_EQ(manager->RefreshTrigger()->DuelWidgetObject(), widgetObject);
}

TEST_F(MobWarsTest, JoiningRedStoresTeamZero) {
  Make(true);
  manager->Join(ETeam::Red);
  // The cast pins the number behind the enum name, so reordering the teams is caught.
  EXPECT_EQ(static_cast<int>(data.Team), 0);
  data.Team = ETeam::Blue;
  manager->Join(ETeam::Blue);
  EXPECT_EQ(static_cast<int>(data.Team), 1);
}

}  // namespace
}  // namespace events
