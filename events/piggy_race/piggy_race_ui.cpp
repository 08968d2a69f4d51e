/*
 * Joins the race's screens and widgets to the running game. InstallPiggyRaceUi registers the
 * screens with the frame and binds PiggyRaceUi, whose Initialize hands two triggers to the main
 * menu's sequence manager: one for the race's result, one that finds the home screen and calls
 * AttachPiggyRaceHomeWidgets on it. AttachPiggyRaceConstructionTrack is a separate entry point for
 * the build panel, and both attach functions get their track from BuildTrack. The widgets are
 * built in code under inactive objects and given their fields before they are shown.
 */
#include "events/piggy_race/piggy_race_ui.h"

#include "engine/audio/audio_middleware.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_home_screens.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "events/piggy_race/piggy_race_progress_widget.h"
#include "events/piggy_race/piggy_race_progress_widget_animation.h"
#include "events/piggy_race/piggy_race_sounds.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_settings.h"

namespace events {

namespace build = engine::ui::build;

void RegisterPiggyRaceScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry screens;
  // The back key closes the popups that only show the race (not the result that waits for
  // its claim, nor the launch screen, whose close is told to the race).
  auto entry = [](std::shared_ptr<const foundation::ScreenTemplate> templ, bool closeWithEscape = false) {
    auto info = foundation::ScreenEntry(std::move(templ));
    info->LoadOnDemand = true;
    info->DestroyOnClose = true;
    info->CloseWithEscape = closeWithEscape;
    return info;
  };
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {entry(screens.Register<PiggyRaceResultScreen>("PiggyRaceResultScreen")),
                    entry(screens.Register<PiggyRaceStatusPopup>("PiggyRaceStatusPopup"), true),
                    entry(screens.Register<PiggyRaceLaunchScreen>("PiggyRaceLaunchScreen")),
                    entry(screens.Register<PiggyRaceInfoScreen>("PiggyRaceInfoScreen"), true)};
  // Before initialisation the frame takes the whole layer description at once. Afterwards the
  // layer has to exist already, so its screens are added to it one by one, and a missing layer is
  // logged and leaves none of them registered.
  if (!frame.IsInitialized()) {
    frame.AddLayerInfos({popups});
    return;
  }
  foundation::UILayer* layer = frame.GetLayerById(popups.LayerId);
  if (!layer) {
    engine::log::Error("Piggy race: the popup layer is missing; the race's screens cannot open");
    return;
  }
  for (const auto& screen : popups.Screens) frame.AddScreenInfo(layer, screen);
}

namespace {

// The track of the player's tier on `track` (a 600 by 120 rectangle).
PiggyRaceProgressWidgetAnimation& BuildTrack(engine::GameObject& track, IPiggyRaceEventManager* manager, bool real,
                                             const engine::Time* time, PiggyRaceSounds sounds) {
  engine::GameObject& tiers = build::Rect(track, "Tiers", {600, 120}, {0, 0});
  // The tier left behind slides out of the track, the next one in.
  track.AddComponent<engine::ui::RectMask2D>();
  auto& offline = build::Label(track, "OfflineIndicator", "Offline", {0, 0}, 32);
  // Starts hidden, so the word does not show before the animation, which gets this object below,
  // can decide on it.
  offline.GetGameObject().SetActive(false);
  // Both callers keep an ancestor of the track inactive while this runs. A new caller has to do
  // the same, or the component could wake before the fields below are set.
  auto& animation = track.AddComponent<PiggyRaceProgressWidgetAnimation>();
  animation.m_TiersRoot = engine::Handle<engine::GameObject>(&tiers);
  animation.m_OfflineIndicator = engine::Handle<engine::GameObject>(&offline.GetGameObject());
  animation.m_PiggyRaceManager = manager;
  animation.m_ManagerIsReal = real;
  animation.m_Time = time;
  animation.m_Sounds = sounds;
  // A tier is smaller than the track around it: on the 600 by 120 track, 600 - 420 leaves 180 of
  // the width and 120 - 110 leaves 10 of the height. The construction track is 640 wide and leaves
  // 220.
  animation.m_TierWidth = 420.0f;
  animation.m_TierHeight = 110.0f;
  return animation;
}

}  // namespace

PiggyRaceProgressWidgetAnimation* AttachPiggyRaceConstructionTrack(engine::GameObject& panel, engine::di::Container& c) {
  auto* manager = &c.Resolve<IPiggyRaceEventManager>();
  const bool real = IsRealPiggyRaceManager(manager);
  // Returns before the first object is built, so a switched-off race leaves the panel untouched
  // and the caller has to expect null.
  if (!real) return nullptr;
  // Built inactive, shown once its fields are set; the selector shows the track only while
  // the player races, and the track is rebuilt each time the panel shows.
  engine::GameObject& holder = build::Rect(panel, "PiggyRaceConstructionTrack", {640, 120}, {0, 560});
  holder.SetActive(false);
  // One bar high: the track shows the player's tier alone.
  engine::GameObject& track = build::Rect(holder, "Track", {640, 120}, {0, 0});
  build::Panel(track, "Background", {640, 120}, {0, 0}).SetColor({0.85f, 0.45f, 0.6f, 0.9f});
  PiggyRaceProgressWidgetAnimation& animation =
      BuildTrack(track, manager, real, c.TryResolve<engine::Time>(),
                 PiggyRaceSounds{c.TryResolve<engine::audio::AudioMiddleware>()});
  // The selector sits on the holder and not on the track it switches: the holder stays active
  // while the track is off, so the selector can turn the track on again.
  auto& selector = holder.AddComponent<PiggyRacePlayerInEventSelector>();
  selector.m_ObjectsToActivate = {engine::Handle<engine::GameObject>(&track)};
  selector.m_EventManager = manager;
  holder.SetActive(true);
  return &animation;
}

PiggyRaceHomeWidgets AttachPiggyRaceHomeWidgets(engine::GameObject& homeScreen, engine::di::Container& c) {
  // Only the manager is required. The others come from TryResolve and may be null; they are passed
  // on to the widgets as they are.
  auto* manager = &c.Resolve<IPiggyRaceEventManager>();
  auto* frame = c.TryResolve<foundation::UIFrame>();
  auto* localization = c.TryResolve<foundation::ILocalization>();
  const auto* time = c.TryResolve<engine::Time>();
  PiggyRaceSounds sounds{c.TryResolve<engine::audio::AudioMiddleware>()};
  // Unlike the construction track, the home widgets are built even when this is false. The home
  // widget then gets the manager together with the flag, while the timer, the selector and the
  // progress widget get a null manager.
  const bool real = IsRealPiggyRaceManager(manager);
  PiggyRaceHomeWidgets made;

  // Both widgets stand in one place: the first while the race invites, the second while it runs.
  // Built inactive: the widgets wake (and subscribe) once their fields are set, when the host
  // shows them.
  engine::GameObject& homeObject = build::Rect(homeScreen, "PiggyRaceHomeScreenWidget", {300, 220}, {-340, 205});
  homeObject.SetActive(false);
  build::Panel(homeObject, "Background", {300, 220}, {0, 0}).SetColor({0.85f, 0.45f, 0.6f, 0.9f});
  auto& piggy = build::Panel(homeObject, "Piggy", {70, 70}, {-105, 45});
  piggy.SetColor({1.0f, 0.78f, 0.85f, 1});
  auto& starts = build::Label(homeObject, "StartsIn", "", {35, 62}, 26);
  engine::GameObject& timerObject = build::Rect(homeObject, "Timer", {200, 40}, {35, 22});
  auto& time_ = build::Label(timerObject, "Time", "", {0, 0}, 28);
  engine::GameObject& pendingObject = build::Rect(homeObject, "Pending", {200, 40}, {35, 22});
  auto& pendingCounter = build::Label(pendingObject, "Counter", "", {0, 0}, 32);
  // The pending counter stands at the same place and size as the timer, {200, 40} at {35, 22}, so
  // one of the two has to start hidden or their texts would overlap.
  pendingObject.SetActive(false);
  auto& button = build::LabelledButton(homeObject, "Button", "Piggy race", {0, -65}, {280, 80});
  auto& homeWidget = homeObject.AddComponent<PiggyRaceHomeScreenWidget>();
  homeWidget.m_EventManager = manager;
  homeWidget.m_ManagerIsReal = real;
  homeWidget.m_UiFrame = frame;
  homeWidget.m_Backend = c.TryResolve<IPiggyRaceBackendManager>();
  homeWidget.m_Localization = localization;
  homeWidget.m_Time = time;
  homeWidget.m_PiggyImage = engine::Handle<engine::ui::Image>(&piggy);
  // The clips are added to the piggy's own object, not to the widget's, so the pulse belongs to
  // the image and not to the button and labels beside it.
  auto& piggyClips = piggy.GetGameObject().AddComponent<foundation::UiClips>();
  piggyClips.AddClip(PiggyRaceHomeScreenWidget::kRaceStartedClip, 0.6f, foundation::UiClips::Motion::Pulse);
  homeWidget.m_Clips = engine::Handle<foundation::UiClips>(&piggyClips);
  homeWidget.m_StartsInLabel = engine::Handle<engine::ui::Text>(&starts);
  homeWidget.m_AnticipationTimeLabel = engine::Handle<engine::ui::Text>(&time_);
  homeWidget.m_TimerObject = engine::Handle<engine::GameObject>(&timerObject);
  homeWidget.m_PendingObject = engine::Handle<engine::GameObject>(&pendingObject);
  homeWidget.m_PendingCounterLabel = engine::Handle<engine::ui::Text>(&pendingCounter);
  homeWidget.m_Button = engine::Handle<engine::ui::Button>(&button);
  made.HomeWidget = &homeWidget;

  engine::GameObject& progressObject = build::Rect(homeScreen, "PiggyRaceProgressWidget", {620, 260}, {-200, 205});
  progressObject.SetActive(false);
  build::Panel(progressObject, "Background", {620, 260}, {0, 0}).SetColor({0.85f, 0.45f, 0.6f, 0.9f});
  auto& progressButton = build::LabelledButton(progressObject, "Button", "Piggy race", {0, 80}, {300, 80});
  engine::GameObject& track = build::Rect(progressObject, "Track", {600, 120}, {0, -50});
  PiggyRaceProgressWidgetAnimation& animation = BuildTrack(track, manager, real, time, sounds);
  // The time left; a race on the device ends here when it runs out on screen.
  auto& timeLeft = build::Label(progressObject, "TimeLeft", "", {200, 80}, 30);
  auto& timer = progressObject.AddComponent<PiggyRaceTimerUi>();
  timer.m_TimerLabel = engine::Handle<engine::ui::Text>(&timeLeft);
  timer.m_EventManager = real ? manager : nullptr;
  timer.m_ManagerIsReal = real;
  timer.m_UiFrame = frame;
  timer.m_Time = time;
  timer.SetLocalization(localization);
  // The track only while the player races (not while the reward waits).
  auto& selector = progressObject.AddComponent<PiggyRacePlayerInEventSelector>();
  // Only the track is listed, so the button and the time left stay visible when the selector hides
  // it.
  selector.m_ObjectsToActivate = {engine::Handle<engine::GameObject>(&track)};
  selector.m_EventManager = real ? manager : nullptr;
  auto& progress = progressObject.AddComponent<PiggyRaceProgressWidget>();
  progress.m_PiggyRaceManager = real ? manager : nullptr;
  progress.m_UiFrame = frame;
  progress.m_WidgetButton = engine::Handle<engine::ui::Button>(&progressButton);
  // Called once the manager, the frame and the button are set, and while the object is still
  // inactive.
  progress.Init();
  made.ProgressWidget = &progress;
  made.Track = &animation;
  made.Timer = &timer;

  // The host gets an active object of its own beside the two widgets. On one of them it would be
  // switched off together with that widget.
  engine::GameObject& hostObject = homeScreen.CreateChild("PiggyRaceWidgets");
  auto& host = hostObject.AddComponent<foundation::EventHomeScreenWidgetHost>();
  host.Add(homeWidget);
  host.Add(progress);
  // Both widgets are still inactive at this point; the refresh lets the host choose what to show
  // now, without waiting for a later one.
  host.Refresh();
  return made;
}

namespace {

using engine::di::Container;

// Adds the home widgets on the first entry into the main menu, once the home screen exists.
class PiggyRaceHomeWidgetsTrigger final : public game::ISequenceTrigger {
 public:
  explicit PiggyRaceHomeWidgetsTrigger(Container& c) : m_Container(c) {}
  // Asks for a run as long as the handle yields no object: before the first success, after a
  // failed attempt, and again should the handle later yield null.
  bool ShouldTriggerSequence() const override { return !m_Attached.Get(); }
  engine::Routine TriggerSequence() override {
    Attach();
    // Nothing is awaited, so the whole attachment happens in one step and the menu's sequence is
    // not held up; this statement is also what makes the function a coroutine.
    co_return;
  }

 private:
  void Attach() {
    auto* frame = m_Container.TryResolve<foundation::UIFrame>();
    // Each lookup passes null on to the next, so a missing frame, layer, menu or home screen all
    // end in the one check below.
    foundation::UILayer* layer = frame ? frame->GetLayerById(foundation::ELayerId::Screens) : nullptr;
    engine::GameObject* menu = layer ? layer->GetGameObject().FindInChildren("MainMenuScreen") : nullptr;
    engine::GameObject* home = menu ? menu->FindInChildren("HomeScreen") : nullptr;
    if (!home) {
      engine::log::Warning("Piggy race: the home screen is not built yet; its widgets wait for the next visit");
      // Leaves m_Attached empty, so ShouldTriggerSequence stays true and a later run tries again.
      return;
    }
    PiggyRaceHomeWidgets made = AttachPiggyRaceHomeWidgets(*home, m_Container);
    // One handle stands for both widgets, as they are made in the same call. HomeWidget is set
    // even for a switched-off race, so it needs no null check.
    m_Attached = engine::Handle<engine::GameObject>(&made.HomeWidget->GetGameObject());
  }

  Container& m_Container;
  engine::Handle<engine::GameObject> m_Attached;
};

class PiggyRaceUi final : public engine::di::IInitializable {
 public:
  explicit PiggyRaceUi(Container& c) : m_Container(c) {}

  void Initialize() override {
    auto* manager = &m_Container.Resolve<IPiggyRaceEventManager>();
    auto* frame = m_Container.TryResolve<foundation::UIFrame>();
    auto* sequences = m_Container.TryResolve<game::IMainMenuSequenceManager>();
    // Without a real race, a frame or a sequence manager, neither trigger is made and both
    // pointers below stay null.
    if (!IsRealPiggyRaceManager(manager) || !frame || !sequences) return;
    m_ResultTrigger = std::make_unique<PiggyRaceShowRaceResultMainMenuSequenceTrigger>(*frame, *manager);
    // The sequence manager receives a raw pointer while this object keeps ownership, here and for
    // the widgets' trigger. PiggyRaceUi therefore has to live as long as the manager may still
    // call either of them.
    sequences->AddPreMainMenuSequence(m_ResultTrigger.get());
    m_WidgetsTrigger = std::make_unique<PiggyRaceHomeWidgetsTrigger>(m_Container);
    // Registered as an update sequence of the main menu, not a pre-menu one like the result,
    // because it needs the home screen to exist and may have to try more than once.
    sequences->AddMainMenuUpdateSequence(m_WidgetsTrigger.get());
  }

 private:
  Container& m_Container;
  std::unique_ptr<PiggyRaceShowRaceResultMainMenuSequenceTrigger> m_ResultTrigger;
  std::unique_ptr<PiggyRaceHomeWidgetsTrigger> m_WidgetsTrigger;
};

}  // namespace

void InstallPiggyRaceUi(Container& c) {
  // Registration depends only on the frame; whether the race is real is checked later, in
  // Initialize.
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) RegisterPiggyRaceScreens(*frame);
  // No code here asks for a PiggyRaceUi, so a lazy binding would leave it uncreated and its
  // triggers unregistered.
  c.Bind<PiggyRaceUi>().NonLazy();
}

}  // namespace events
