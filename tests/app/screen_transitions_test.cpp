// How the game's screens come and go: popups grow in and shrink away, full screens slide in
// from the right and out to the left, a screen whose template brings its own transition keeps
// it; and a popup asked for again while it still shrinks away opens again.

#include "app/screen_transitions.h"

#include <gtest/gtest.h>

#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/built_in_transitions.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_settings.h"

namespace {

using foundation::ScreenState;

class FullScreen : public foundation::UIScreen<> {};
class Popup : public foundation::UIScreen<> {};
class FadingScreen : public foundation::UIScreen<> {};

// Opening a screen goes from the frame through the wrapped instantiator, which sees each screen as
// it is built from its template. The transitions then run on the fixture's tween manager, so
// nothing moves until Step runs frames.
class ScreenTransitionsTest : public ::testing::Test {
 protected:
  ScreenTransitionsTest() : ui(loop.Scenes()) {
    engine::log::SetConsoleEnabled(false);
    ui.Attach(loop);
    // Tweens advance only from this tick. Without it a popup would stay at scale zero however many
    // frames pass.
    loop.OnTick.Add([this] { tweens.Update(loop.GetTime()); });
    // The slide is measured in the screen's own width, so the root is stretched to get a size
    // above zero from its parent.
    registry.Register<FullScreen>("FullScreen", [](engine::GameObject& root, FullScreen&) {
      engine::ui::EnsureRectTransform(root).Stretch();
    });
    // Nothing is added here, so a transition found on an opened popup came from the wrapper.
    registry.Register<Popup>("Popup", [](engine::GameObject&, Popup&) {});
    // The fade is both added as a component and set as the screen's transition while the template
    // is built, so it is already there when the screen is instantiated.
    registry.Register<FadingScreen>("FadingScreen", [this](engine::GameObject& root, FadingScreen& s) {
      auto& fade = root.AddComponent<foundation::SimpleFadeTransition>();
      fade.SetTweenManager(&tweens);
      s.transition = engine::Handle<foundation::UITransition>(fade);
    });
    foundation::UISettings settings;
    foundation::LayerInfo screens;
    screens.Name = "Screens";
    screens.LayerType = foundation::LayerType::Panel;
    screens.UseSafeArea = false;
    screens.Screens = {Entry("FullScreen"), Entry("FadingScreen")};
    foundation::LayerInfo popups;
    popups.Name = "Popups";
    popups.LayerType = foundation::LayerType::Popup;
    popups.Screens = {Entry("Popup")};
    settings.layers = {screens, popups};
    frame = &foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
    frame->SetUISystem(&ui);
    // The lambda below outlives this constructor, so it captures this pointer by value.
    engine::SceneManager* scenes = &loop.Scenes();
    frame->SetInstantiator(app::WithDesignedTransitions(
        [scenes](const engine::Template& t, engine::Transform& parent) {
          return scenes->Instantiate(t, &parent);
        },
        tweens));
    frame->Initialize();
  }

  // The name is looked up in the registry, so its Register call has to come first.
  std::shared_ptr<foundation::ScreenInfo> Entry(const std::string& name) {
    auto info = std::make_shared<foundation::ScreenInfo>();
    info->Template = registry.Find(name);
    return info;
  }
  // Thirty frames make half a second, enough for a transition to finish; three or five stop
  // partway.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) loop.Frame(1.0f / 60.0f);
  }

  foundation::ScreenRegistry registry;
  // Declared before the loop, so it is destroyed after the scenes whose transitions point to it.
  engine::anim::TweenManager tweens;
  // Must stay above ui, which is constructed from this loop's scenes.
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  foundation::UIFrame* frame = nullptr;
};

TEST_F(ScreenTransitionsTest, PopupsGrowInAndFullScreensSlideFromTheRight) {
  auto* popup = frame->Open<Popup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(popup->GetComponent<foundation::SimpleScaleTransition>(), nullptr);
  EXPECT_EQ(popup->GetState(), ScreenState::Opening);
  // No frame has run yet: Open itself puts the popup at its starting scale, so it can't flash at
  // full size.
  EXPECT_EQ(popup->GetTransform().LocalScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
  Step(30);
  EXPECT_EQ(popup->GetState(), ScreenState::Opened);
  EXPECT_EQ(popup->GetTransform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));

  auto* screen = frame->Open<FullScreen>();
  ASSERT_NE(screen, nullptr);
  auto* rect = screen->GetComponent<engine::ui::RectTransform>();
  ASSERT_GT(rect->Size().x, 0.0f);
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, rect->Size().x);  // off to the right
  Step(30);
  EXPECT_EQ(screen->GetState(), ScreenState::Opened);
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0.0f);
  frame->Close<FullScreen>();
  Step(5);
  EXPECT_LT(rect->AnchoredPosition().x, 0.0f);  // leaving to the left
  Step(30);
  EXPECT_EQ(screen->GetState(), ScreenState::Closed);
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0.0f);  // back at rest for the next opening

  // A template's own transition is kept.
  auto* fading = frame->Open<FadingScreen>();
  ASSERT_NE(fading, nullptr);
  // Exactly one transition shows that the wrapper added none beside the fade.
  EXPECT_EQ(fading->GetGameObject().GetComponents<foundation::UITransition>().size(), 1u);
  EXPECT_NE(fading->GetComponent<foundation::SimpleFadeTransition>(), nullptr);
}

TEST_F(ScreenTransitionsTest, APopupAskedForWhileItShrinksAwayOpensAgain) {
  auto* popup = frame->Open<Popup>();
  Step(30);
  frame->Close<Popup>();
  // Three frames are about 0.05 s, so the popup is still shrinking when it is asked for again.
  Step(3);
  ASSERT_EQ(popup->GetState(), ScreenState::Closing);
  engine::log::Capture capture;
  // The same instance comes back, turned around in the middle of its closing rather than built
  // anew.
  EXPECT_EQ(frame->Open<Popup>(), popup);
  EXPECT_FALSE(capture.Contains("can not open"));
  Step(30);
  EXPECT_EQ(popup->GetState(), ScreenState::Opened);
  EXPECT_EQ(popup->GetTransform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
  // The interrupted close must not leave the frame's input blocked.
  EXPECT_TRUE(frame->IsInteractable());
}

}  // namespace
