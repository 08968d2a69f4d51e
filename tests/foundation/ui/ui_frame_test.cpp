/*
 * Drives a UI frame from outside and checks how screens open and close, how input is blocked, and
 * how layers, popups and the back key behave. Each test calls Build first, then moves screens with
 * Open and Close, ends held transitions by hand through TransitionOf and Finish, and lets frames
 * pass with Step. Results are read from screen states and the block count, from the journal shared
 * by event callbacks and screen hooks, and from captured log lines, whose wording is part of what
 * is checked. A Capture has to be created before the call whose message it should hold.
 */
#include "foundation/ui/ui_frame.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "screen_test_support.h"

namespace foundation {
namespace {

using test_support::DisposableScreen;
using test_support::Journal;
using test_support::ManualTransition;
using test_support::MenuScreen;
using test_support::PopupA;
using test_support::PopupB;
using test_support::PopupC;
using test_support::SlowPopup;
using test_support::SlowScreen;
using test_support::TextProperties;

// The frame is not built in a constructor or SetUp: each test calls Build itself, so one can stop
// before Initialize or start its log capture at the right moment.
class UIFrameTest : public ::testing::Test, public test_support::ScreenFixture {
 protected:
  // Frame events of every screen, as "Type:Event".
  void WatchAll() {
    // Event values are taken as the unbroken range from 0 to kMaxScreenEvents - 1, one callback
    // for each. The lambda copies e, since the loop variable is gone when events fire, and keeps
    // this, so the journal must outlive the registration.
    for (int e = 0; e < UIFrame::kMaxScreenEvents; ++e) {
      frame->AddEventForAllScreens(static_cast<OnScreenEvent>(e), [this, e](UIScreenBase& s) {
        journal.push_back(ScreenTypeName(s.ScreenType()) + ":" +
                          std::string(ScreenEventName(static_cast<OnScreenEvent>(e))));
      });
    }
  }
  // Position among siblings under the same parent. Comparing two results says something about
  // order just when both components share that parent.
  std::size_t Index(const engine::Component* c) const {
    return c->GetTransform().GetSiblingIndex();
  }
};

TEST_F(UIFrameTest, EventAndHookOrderOverOneLifeOfADestroyOnCloseScreen) {
  Build();
  WatchAll();
  // Empties the journal so that the exact comparison below begins with the Open call and not with
  // anything Build left there.
  journal.clear();
  auto* screen = frame->Open<DisposableScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(frame->IsOpen<DisposableScreen>());
  EXPECT_TRUE(frame->IsInteractable());  // no transition: ends inside Open
  frame->Close<DisposableScreen>();
  EXPECT_EQ(frame->GetScreen<DisposableScreen>(), nullptr);  // slot emptied at once
  Step();                                                    // destroyed at the end of the frame
  // Six pairs for one life: in each, the frame's event comes before the screen's own hook of the
  // same step. The list is compared whole, so an extra, missing or swapped entry fails.
  const Journal expected = {
      "DisposableScreen:Created", "OnCreated", "DisposableScreen:Opening",   "OnOpening",
      "DisposableScreen:Opened",  "OnOpened",  "DisposableScreen:Closing",   "OnClosing",
      "DisposableScreen:Closed",  "OnClosed",  "DisposableScreen:Destoryed", "OnDestroyed"};
  EXPECT_EQ(journal, expected);

  // With the slot empty, a second Open has to create a new instance, so the journal starts again
  // with Created instead of going straight to Opening.
  journal.clear();
  auto* again = frame->Open<DisposableScreen>();
  ASSERT_NE(again, nullptr);
  // Stops here if too little was recorded, because the two index reads below would run past the
  // end of the journal.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "DisposableScreen:Created");
  EXPECT_EQ(journal[1], "OnCreated");
}

TEST_F(UIFrameTest, ScreensNotOnDemandExistClosedAndInactiveFromInitialize) {
  Build();
  auto* menu = frame->GetScreen<MenuScreen>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetState(), ScreenState::Closed);
  EXPECT_FALSE(menu->GetGameObject().ActiveSelf());
  EXPECT_EQ(frame->GetScreen<DisposableScreen>(), nullptr);  // load on demand
  EXPECT_FALSE(frame->IsVisible<MenuScreen>());
}

// SlowScreen's transition ends when Finish is called, which keeps the screen in Opening or Closing
// for as long as the checks need. Each direction takes one block at its start and gives it back at
// Finish, and the raycaster follows the block.
TEST_F(UIFrameTest, TransitionHoldsOneBlockUntilItEndsAndRefusesOverlappingCalls) {
  Build();
  engine::log::Capture capture;
  auto* slow = frame->Open<SlowScreen>();
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(slow->GetState(), ScreenState::Opening);
  EXPECT_TRUE(slow->GetGameObject().ActiveSelf());
  EXPECT_FALSE(frame->IsInteractable());
  // The block is checked at both ends: the frame's own answer and the raycaster of the UI system
  // that really stops the input.
  EXPECT_FALSE(ui.IsRaycasterEnabled());
  EXPECT_EQ(frame->BlockCount(), 1);

  EXPECT_EQ(frame->Open<SlowScreen>(), slow);  // not Closed: refused, no second block
  EXPECT_TRUE(
      capture.Contains("[UIFrame] Screen is not in 'Closed' state, can not open: SlowScreen"));
  EXPECT_EQ(frame->BlockCount(), 1);

  TransitionOf<SlowScreen>().Finish();
  EXPECT_EQ(slow->GetState(), ScreenState::Opened);
  EXPECT_TRUE(frame->IsInteractable());
  EXPECT_TRUE(ui.IsRaycasterEnabled());

  frame->Close<SlowScreen>();
  EXPECT_EQ(slow->GetState(), ScreenState::Closing);
  EXPECT_FALSE(frame->IsInteractable());
  TransitionOf<SlowScreen>().Finish();
  EXPECT_EQ(slow->GetState(), ScreenState::Closed);
  // The object stays active through Closing, so the animation can be seen, and is switched off
  // when the transition ends.
  EXPECT_FALSE(slow->GetGameObject().ActiveSelf());
  EXPECT_TRUE(frame->IsInteractable());
}

// A close asked for while a screen still opens (opened and closed again in one go, a loading
// overlay whose wait was shorter than its opening animation) ends the opening and closes,
// silently, instead of being dropped with the screen left up for good; TryClose alike; a screen
// already closing or closed is left alone.
TEST_F(UIFrameTest, ACloseDuringTheOpeningEndsItAndCloses) {
  Build();
  engine::log::Capture capture;
  auto* slow = frame->Open<SlowScreen>();
  ASSERT_EQ(slow->GetState(), ScreenState::Opening);
  // Baseline for the line count at the end: the early Close and both TryClose calls must add
  // nothing to the log.
  const std::size_t lines = capture.Lines().size();
  frame->Close<SlowScreen>();
  EXPECT_EQ(slow->GetState(), ScreenState::Closing);  // the opening ended, the closing runs
  // One start in each direction shows that the opening was ended in place, not restarted, and that
  // the closing really ran its own transition.
  EXPECT_EQ(TransitionOf<SlowScreen>().opens, 1);
  EXPECT_EQ(TransitionOf<SlowScreen>().closes, 1);
  EXPECT_EQ(frame->BlockCount(), 1);  // the opening's was given back, the closing holds one
  frame->TryClose<SlowScreen>();      // already closing: nothing
  EXPECT_EQ(TransitionOf<SlowScreen>().closes, 1);
  TransitionOf<SlowScreen>().Finish();
  EXPECT_EQ(slow->GetState(), ScreenState::Closed);
  EXPECT_TRUE(frame->IsInteractable());
  frame->TryClose<SlowScreen>();  // closed: nothing
  EXPECT_EQ(capture.Lines().size(), lines);

  // Second round on the same instance: it must open normally after the shortened one, and TryClose
  // must take the same path as Close.
  frame->Open<SlowScreen>();
  frame->TryClose<SlowScreen>();
  EXPECT_EQ(slow->GetState(), ScreenState::Closing);
  TransitionOf<SlowScreen>().Finish();
  EXPECT_EQ(slow->GetState(), ScreenState::Closed);
  EXPECT_EQ(frame->BlockCount(), 0);
}

// Blocks are counted, not held as a flag. Two openings give 2, the first Finish leaves 1 and input
// stays off, the second leaves 0 and input returns.
TEST_F(UIFrameTest, OverlappingBlocksKeepInputOffUntilAllEndAndStrayUnblockStaysAtZero) {
  Build();
  frame->Open<SlowScreen>();
  frame->Open<SlowPopup>();
  EXPECT_EQ(frame->BlockCount(), 2);
  TransitionOf<SlowScreen>().Finish();
  EXPECT_FALSE(frame->IsInteractable());
  TransitionOf<SlowPopup>().Finish();
  EXPECT_TRUE(frame->IsInteractable());
  // An unblock with nothing to release must leave the count at 0. If it went to -1, the next block
  // would only bring it back to 0 and input would stay on, which the check after that block would
  // catch.
  frame->RequestUIInteractionUnblock();
  EXPECT_EQ(frame->BlockCount(), 0);
  frame->RequestUIInteractionBlock();
  EXPECT_FALSE(frame->IsInteractable());
  frame->RequestUIInteractionUnblock();
  EXPECT_TRUE(frame->IsInteractable());
}

TEST_F(UIFrameTest, RefusedOpenTakesNoLastingBlockAndShowsNothing) {
  Build();
  engine::log::Capture capture;
  // Wrong properties type: the screen refuses, the block taken for it is released.
  frame->Open<MenuScreen>(std::make_shared<test_support::OtherProperties>());
  EXPECT_TRUE(capture.Contains(
      "Properties passed have wrong type! (OtherProperties instead of TextProperties)"));
  // A refused opening leaves the screen as it was: still Closed, so a later Open with the right
  // properties can succeed.
  EXPECT_EQ(frame->GetScreen<MenuScreen>()->GetState(), ScreenState::Closed);
  EXPECT_EQ(frame->BlockCount(), 0);
  EXPECT_TRUE(frame->IsInteractable());
  // A type no layer holds: null, no block, no message.
  const std::size_t lines = capture.Lines().size();
  EXPECT_EQ(frame->Open<test_support::LateScreen>(), nullptr);
  EXPECT_EQ(frame->BlockCount(), 0);
  EXPECT_EQ(capture.Lines().size(), lines);
}

// Opening with properties replaces the stored ones, opening without any leaves them. Of "first",
// "second" and nothing, "second" remains.
TEST_F(UIFrameTest, PropertiesOfTheLatestOpeningThatPassedAnyAreKept) {
  Build();
  auto* menu = frame->Open<MenuScreen>(std::make_shared<TextProperties>("first"));
  frame->Close<MenuScreen>();
  frame->Open<MenuScreen>(std::make_shared<TextProperties>("second"));
  frame->Close<MenuScreen>();
  frame->Open<MenuScreen>();
  ASSERT_TRUE(menu->Properties);
  EXPECT_EQ(menu->Properties->text, "second");
}

TEST_F(UIFrameTest, SpecificScreenCallbacksRunBeforeAllScreenCallbacksAndCanBeRemoved) {
  Build();
  Journal order;
  auto token =
      frame->AddEventForScreen<MenuScreen>(OnScreenEvent::Opened, [&] { order.push_back("menu"); });
  // Both callbacks hold the local order by reference, so no screen may open after this body
  // returns while they are registered.
  frame->AddEventForAllScreens(OnScreenEvent::Opened,
                               [&](UIScreenBase&) { order.push_back("all"); });
  frame->Open<MenuScreen>();
  EXPECT_EQ(order, (Journal{"menu", "all"}));
  frame->Close<MenuScreen>();
  // Removal needs the same screen type, the same event and the token from registration. The
  // all-screens callback stays, so the next opening adds just "all".
  frame->RemoveEventForScreen<MenuScreen>(OnScreenEvent::Opened, token);
  frame->RemoveEventForScreen<PopupA>(OnScreenEvent::Opened, token);  // none registered: nothing
  frame->Open<MenuScreen>();
  EXPECT_EQ(order, (Journal{"menu", "all", "all"}));
}

TEST_F(UIFrameTest, BlockerLiesDirectlyUnderTheTopPopup) {
  Build();
  UILayer* popups = frame->GetLayerById(ELayerId::Popups);
  PopupBackgroundBlocker* blocker = popups->BackgroundBlocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_FALSE(blocker->GetGameObject().ActiveSelf());
  auto* a = frame->Open<PopupA>();
  auto* b = frame->Open<PopupB>();
  EXPECT_TRUE(blocker->GetGameObject().ActiveSelf());
  // Sibling order is A, blocker, B. The blocker sits between the top popup and the rest, so it
  // covers A while leaving B free to take input.
  EXPECT_EQ(Index(blocker) + 1, Index(b));
  EXPECT_LT(Index(a), Index(blocker));
  frame->Close<PopupB>();
  // Closing the top popup moves the blocker down under the next one instead of hiding it; it goes
  // inactive when no popup is left.
  EXPECT_EQ(Index(blocker) + 1, Index(a));
  EXPECT_TRUE(blocker->GetGameObject().ActiveSelf());
  frame->Close<PopupA>();
  EXPECT_FALSE(blocker->GetGameObject().ActiveSelf());
}

// Each press closes one popup, from the top down: the toast in the last popup layer, then B, then
// A. A fourth press finds no popup and leaves the menu open.
TEST_F(UIFrameTest, BackKeyClosesOnlyTheTopPopupOfTheLastPopupLayerShowingOne) {
  Build();
  frame->Open<MenuScreen>();
  frame->Open<PopupA>();
  frame->Open<PopupB>();
  frame->Open<test_support::ToastScreen>();
  // The first press arrives as a real Escape key through the UI system, the later ones through
  // PressBackKey; both must have the same effect.
  ui.KeyDown(engine::ui::KeyCode::Escape);
  Step();
  EXPECT_FALSE(frame->IsVisible<test_support::ToastScreen>());  // the last popup layer decides
  EXPECT_TRUE(frame->IsOpen<PopupB>());
  frame->PressBackKey();
  Step();
  EXPECT_FALSE(frame->IsVisible<PopupB>());
  EXPECT_TRUE(frame->IsOpen<PopupA>());
  frame->PressBackKey();
  Step();
  EXPECT_FALSE(frame->IsVisible<PopupA>());
  frame->PressBackKey();
  Step();
  EXPECT_TRUE(frame->IsOpen<MenuScreen>());  // panel layers never react
}

TEST_F(UIFrameTest, TopPopupWithoutEscapeBlocksTheBackKeyForEverythingBelow) {
  Build();
  frame->Open<PopupA>();
  frame->Open<PopupC>();
  frame->PressBackKey();
  Step();
  // C does not react to the key, and the press is not handed down to A either, although A alone
  // would close on it.
  EXPECT_TRUE(frame->IsOpen<PopupC>());
  EXPECT_TRUE(frame->IsOpen<PopupA>());
}

TEST_F(UIFrameTest, BackKeyIsIgnoredWhileInputIsBlocked) {
  Build();
  frame->Open<PopupA>();
  frame->Open<SlowPopup>();  // its opening transition holds a block
  frame->PressBackKey();
  Step();
  EXPECT_EQ(frame->GetScreen<SlowPopup>()->GetState(), ScreenState::Opening);
  TransitionOf<SlowPopup>().Finish();
  // With the transition finished, its block is gone, so what stops the next press is this block
  // alone. It shows that the source of a block does not matter.
  frame->RequestUIInteractionBlock();  // a feature's own block
  frame->PressBackKey();
  Step();
  EXPECT_TRUE(frame->IsOpen<SlowPopup>());
  frame->RequestUIInteractionUnblock();
  frame->PressBackKey();
  Step();
  // Closing and not Closed, because nobody finishes this transition. A stays open below: the
  // ignored presses were dropped, not saved up for later.
  EXPECT_EQ(frame->GetScreen<SlowPopup>()->GetState(), ScreenState::Closing);
  EXPECT_TRUE(frame->IsOpen<PopupA>());
}

// Whether a background press closes a popup is set for each screen entry. B forbids it, so the
// press does nothing, not even to A below; once B is closed, the same press closes A.
TEST_F(UIFrameTest, BackgroundPressClosesTheTopPopupWhenItsEntryAllows) {
  Build();
  PopupBackgroundBlocker* blocker = frame->GetLayerById(ELayerId::Popups)->BackgroundBlocker();
  frame->Open<PopupA>();
  frame->Open<PopupB>();  // no background click
  blocker->Press();
  EXPECT_TRUE(frame->IsOpen<PopupB>());
  frame->Close<PopupB>();
  blocker->Press();
  EXPECT_FALSE(frame->IsVisible<PopupA>());
  blocker->Press();  // nothing visible: nothing
}

TEST_F(UIFrameTest, BlockerTakesARealPressThroughTheUISystem) {
  Build();
  frame->Open<PopupA>();
  Step();  // lays the canvas out
  // Unlike Press above, this goes through hit testing: it closes the popup only if the blocker is
  // laid out over this point near the screen corner and is what the pointer meets.
  ui.Click({5.0f, 5.0f});
  Step();
  EXPECT_FALSE(frame->IsVisible<PopupA>());
}

TEST_F(UIFrameTest, UICloseGoesThroughTheLayerAndDoesNothingOutsideAFrame) {
  Build();
  auto* menu = frame->Open<MenuScreen>();
  menu->UI_Close();
  EXPECT_EQ(menu->GetState(), ScreenState::Closed);

  engine::GameObject& loose = loop.Scenes().CreateGameObject("Loose");
  auto& orphan = loose.AddComponent<PopupC>();
  // Opened directly, without a frame, properties or callback. UI_Close finds no layer to pass the
  // request to, so the screen stays Opened instead of closing itself.
  orphan.Open(nullptr, nullptr);
  orphan.UI_Close();
  EXPECT_EQ(orphan.GetState(), ScreenState::Opened);
}

TEST_F(UIFrameTest, FeatureEntriesCountOnlyWhenAddedBeforeInitialize) {
  {
    // Stops before Initialize, the last moment at which entries added through AddLayerInfos are
    // still taken up.
    Build(DefaultSettings(), /*initialize=*/false);
    LayerInfo extra;
    extra.Name = "Popups";
    extra.LayerId = ELayerId::Popups;
    extra.Screens = {Entry(registry.Find("LateScreen"))};
    LayerInfo missing;
    missing.Name = "Nowhere";
    // No built layer has this id or this name, so the info is reported and skipped, while extra
    // from the same call still joins the existing Popups layer.
    missing.LayerId = static_cast<ELayerId>(9);
    engine::log::Capture capture;
    frame->AddLayerInfos({extra, missing});
    EXPECT_TRUE(
        capture.Contains("Screen layer name Nowhere not found on UI system, review your settings"));
    frame->Initialize();
    EXPECT_NE(frame->Open<test_support::LateScreen>(), nullptr);
    EXPECT_EQ(frame->GetLayerByScreenType<test_support::LateScreen>(),
              frame->GetLayerById(ELayerId::Popups));
  }
}

TEST_F(UIFrameTest, EntriesAddedAfterInitializeAreNeverRegistered) {
  Build();
  LayerInfo extra;
  extra.Name = "Popups";
  extra.LayerId = ELayerId::Popups;
  extra.Screens = {Entry(registry.Find("LateScreen"))};
  // The call itself is accepted, but Initialize has already run, so the type stays unknown and
  // Open gives null, as for a screen no layer holds.
  frame->AddLayerInfos({extra});
  EXPECT_EQ(frame->Open<test_support::LateScreen>(), nullptr);
}

// None of these errors throws or stops the layer: each bad call logs its own message and returns,
// so they can run one after the other on the same layer.
TEST_F(UIFrameTest, ScreenEntryErrorsAreLoggedAndSkipped) {
  Build();
  UILayer* screens = frame->GetLayerByName("Screens");
  engine::log::Capture capture;
  screens->AddScreenInfo(std::make_shared<ScreenInfo>());
  EXPECT_TRUE(capture.Contains("[UIFrame] Layer Screens has a null reference."));
  auto plain = registry.RegisterPlain(
      "Decoration", engine::Template::FromBuilder("Decoration", [](engine::GameObject&) {}));
  screens->AddScreenInfo(Entry(plain));
  EXPECT_TRUE(capture.Contains("UIScreenBase component not found on Decoration in layer Screens."));
  // MenuScreen is already registered here from Build. The second entry is refused, not put in
  // place of the first.
  screens->AddScreenInfo(Entry(registry.Find("MenuScreen")));
  EXPECT_TRUE(capture.Contains("Screen MenuScreen already added to the layer!"));
  // Asking a layer directly for a type it does not hold logs an error, whereas Open on the frame
  // returns null without a message.
  EXPECT_EQ(screens->OpenScreen<PopupA>(), nullptr);
  EXPECT_TRUE(capture.Contains("Screen info not found: PopupA"));
  // DisposableScreen is loaded on demand and has not been opened yet, so the layer knows the entry
  // but has no instance to close.
  screens->CloseScreen<DisposableScreen>();
  EXPECT_TRUE(capture.Contains("Screen is not instantiated, can not close: DisposableScreen"));
}

TEST_F(UIFrameTest, RunTimeScreenInfoCanBeAddedAndRemovedOnlyWhenClosed) {
  Build();
  UILayer* popups = frame->GetLayerById(ELayerId::Popups);
  // Adding straight to a layer works after Initialize, unlike AddLayerInfos, and the screen can be
  // opened at once.
  frame->AddScreenInfo(popups, Entry(registry.Find("LateScreen")));
  ASSERT_NE(frame->Open<test_support::LateScreen>(), nullptr);
  engine::log::Capture capture;
  // Refused while the screen is open: the entry stays registered, which is why the screen can
  // still be closed normally below.
  frame->RemoveScreenInfo<test_support::LateScreen>();
  EXPECT_TRUE(capture.Contains("Screen should be in closed state."));
  // An entry added at run time is not in the layer's own list: the back key does not close it.
  frame->PressBackKey();
  Step();
  EXPECT_TRUE(frame->IsOpen<test_support::LateScreen>());
  frame->Close<test_support::LateScreen>();
  frame->RemoveScreenInfo<test_support::LateScreen>();
  EXPECT_EQ(frame->GetLayerByScreenType<test_support::LateScreen>(), nullptr);
  // A second removal no longer finds a layer for the type; it logs that and changes nothing.
  frame->RemoveScreenInfo<test_support::LateScreen>();
  EXPECT_TRUE(capture.Contains("Layer not found for the screen type of LateScreen"));
}

TEST_F(UIFrameTest, TryCloseAllScreensClosesOpenedOnesAndReportsUnknownLayers) {
  Build();
  frame->Open<PopupA>();
  frame->Open<PopupB>();
  frame->TryCloseAllScreens(ELayerId::Popups);
  EXPECT_FALSE(frame->GetLayerById(ELayerId::Popups)->IsAnyScreenVisible());
  frame->AddLayer("Extra", LayerType::Panel, "Popups");
  engine::log::Capture capture;
  UISettings bare;
  // A second frame built from settings without layers, so that the Toast id, which the first frame
  // has, is unknown here.
  UIFrame& other = UIFrame::BuildUIFrame(loop.Scenes(), bare);
  other.Initialize();
  other.TryCloseAllScreens(ELayerId::Toast);
  EXPECT_TRUE(
      capture.Contains("Screen layer name Toast not found on UI system, review your settings"));
}

TEST_F(UIFrameTest, LayersAreBuiltInOrderAndAddLayerGoesBeforeTheNamedOne) {
  Build();
  auto layers = frame->GetAllLayers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0]->GetLayerInfo().Name, "Screens");
  EXPECT_EQ(Index(layers[0]), 0u);
  EXPECT_EQ(Index(layers[2]), 2u);
  // The new layer takes the place Popups had and pushes Popups and what follows up by one. Being
  // of Popup type, it also gets a background blocker of its own.
  UILayer* extra = frame->AddLayer("Extra", LayerType::Popup, "Popups");
  EXPECT_EQ(Index(extra) + 1, Index(frame->GetLayerByName("Popups")));
  EXPECT_EQ(frame->GetAllLayers().size(), 4u);
  EXPECT_NE(extra->BackgroundBlocker(), nullptr);
}

TEST_F(UIFrameTest, SafeAreaFitsLayersAndFollowsChanges) {
  Build();
  UILayer* screens = frame->GetLayerByName("Screens");
  auto* rect = screens->GetComponent<engine::ui::RectTransform>();
  ui.SetScreenSize({1000.0f, 2000.0f});
  // The area is turned into anchors as fractions of the screen: the lower edge 100 / 2000 = 0.05,
  // the upper edge (100 + 1800) / 2000 = 0.95, the right edge 1000 / 1000 = 1.
  ui.SetSafeArea(engine::Rect(0.0f, 100.0f, 1000.0f, 1800.0f));
  Step(2);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.05f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().y, 0.95f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1.0f);
  // Without a safe area the anchors must return to the full height, 0 to 1, not keep the last
  // fitted values.
  ui.ClearSafeArea();
  Step(2);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.0f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().y, 1.0f);
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

// Works on the screen, not the frame. Close on the frame ends a running opening first; the
// screen's own Close refuses while it is Opening. A refused call drops its callback, so a caller
// must not wait for it.
TEST_F(UIFrameTest, TheScreenItselfRefusesOutOfStateCallsWithoutRunningTheirCallbacks) {
  Build();
  auto* slow = frame->Open<SlowScreen>();
  engine::log::Capture capture;
  bool ran = false;
  slow->Close([&] { ran = true; });
  EXPECT_TRUE(capture.Contains("[UIFrame] Screen is not visible, can not close: SlowScreen"));
  slow->Open(nullptr, [&] { ran = true; });
  EXPECT_TRUE(capture.Contains("[UIFrame] Screen is already visible, can not open: SlowScreen"));
  EXPECT_FALSE(ran);
  EXPECT_EQ(slow->GetState(), ScreenState::Opening);
}

}  // namespace
}  // namespace foundation
