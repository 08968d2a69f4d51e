/*
 * Puts the online popups, the home screen's online widgets and the matchmaking presentation into
 * the game's UI. InstallPvpScreens is the entry point: it binds the widgets and the presentation,
 * and registers the popups if a UI frame is present. The profile widget opens its screen through
 * that frame by type, so its tap depends on the registration. Without a frame the bindings are
 * still made, and levels start without matchmaking screens.
 */
#include "online/pvp_screens.h"

#include <memory>

#include "collection/i_matchmaking_decks.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "online/i_true_pvp_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "game/screens/i_nav_bar_screen.h"
#include "online/matchmaking_screens.h"
#include "online/opponent_tooltip.h"
#include "online/opponent_profile_screen.h"
#include "online/player_profile_widget.h"
#include "online/profile_screen.h"
#include "online/received_attacks_list.h"

namespace online {

// Works on either side of the frame's initialisation. Before it, the whole popup layer is handed
// over as a description; after it, the layer must already exist and the screens are added to it
// one at a time.
void RegisterPvpScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry screens;
  // Each popup goes through this helper, which is what makes it close with Escape.
  auto entry = [](std::shared_ptr<const foundation::ScreenTemplate> templ) {
    auto info = foundation::ScreenEntry(std::move(templ));
    info->CloseWithEscape = true;
    return info;
  };
  // Gives the root a 1080 by 1920 rectangle only if it has none, so an existing one keeps its
  // size. The second parameter is generic and unused, which lets one lambda serve the builders of
  // all three screen types.
  auto fullScreen = [](engine::GameObject& root, auto&) {
    if (!root.GetComponent<engine::ui::RectTransform>()) {
      root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
    }
  };
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.LayerType = foundation::LayerType::Popup;
  popups.Screens = {
      entry(screens.Register<ProfileScreen>("ProfileScreen", foundation::ScreenRegistry::Builder<ProfileScreen>(fullScreen))),
      entry(screens.Register<OpponentProfileScreen>(
          "OpponentProfileScreen", foundation::ScreenRegistry::Builder<OpponentProfileScreen>(fullScreen))),
      entry(screens.Register<OpponentTooltipScreen>(
          "OpponentTooltipScreen", foundation::ScreenRegistry::Builder<OpponentTooltipScreen>(fullScreen)))};
  if (!frame.IsInitialized()) {
    frame.AddLayerInfos({popups});
    return;
  }
  foundation::UILayer* layer = frame.GetLayerById(popups.LayerId);
  // No layer is created here: a missing one is logged and none of the three screens is added.
  if (!layer) {
    engine::log::Error("PvP: the popup layer is missing; the profile screens and the tooltip are not shown");
    return;
  }
  for (const auto& screen : popups.Screens) frame.AddScreenInfo(layer, screen);
}

namespace {

// The home screen's profile widget (the stars and the picture; a tap opens the profile screen)
// and its entry to the received attacks (shown while there are some; a tap opens their list).
class OnlineHomeWidgets final : public game::IOnlineHomeWidgets {
 public:
  explicit OnlineHomeWidgets(engine::di::Container& c) : m_Container(c) {}

  // Hands the play action to the PvP manager before any widget exists. Each call builds a new pair
  // of widgets under homeScreen and passes on a new action.
  void CreateHomeWidgets(engine::GameObject& homeScreen, std::function<void()> play) override {
    namespace build = engine::ui::build;
    m_Container.Resolve<ITruePvpManager>().SetStartGameplayAction(std::move(play));
    engine::GameObject& attacks = build::Rect(homeScreen, "ReceivedAttacksWidget", {240, 110}, {-390, 640});
    auto& entry = attacks.AddComponent<ReceivedAttacksHomeScreenWidget>();
    // The button is set before InjectGameObject, so whatever the component does on injection finds
    // it in place. The stars label below follows the same order.
    entry.m_Buttons.push_back(engine::Handle<engine::ui::Button>(
        &build::LabelledButton(attacks, "Button", "ATTACKS", {0, 0}, {240, 110})));
    m_Container.InjectGameObject(attacks);
    // Shares x -390 with the attacks entry and sits 180 units away in y (820 against 640). That is
    // more than either height, 150 or 110, so the two rectangles stay apart.
    engine::GameObject& root = build::Rect(homeScreen, "PlayerProfileWidget", {240, 150}, {-390, 820});
    engine::ui::Button& button = build::LabelledButton(root, "Button", "PROFILE", {0, 0}, {240, 110});
    auto& widget = root.AddComponent<PlayerProfileWidget>();
    widget.m_StarsAmount =
        engine::Handle<engine::ui::Text>(&build::Label(root, "StarsAmount", "0", {0, -85}, 40));
    // The tap handler captures the container's pointer and not this, so it does not need the
    // OnlineHomeWidgets object, but the container must outlive the button.
    engine::di::Container* c = &m_Container;
    button.onClick.Add([c] {
      // The frame is looked up at each tap. A missing frame and a refused open end in the same
      // error, and the home screen stays as it is.
      auto* frame = c->TryResolve<foundation::UIFrame>();
      if (!frame || !frame->Open<ProfileScreen>()) {
        engine::log::Error("Home: the profile screen could not open");
        return;
      }
      engine::log::Info("Home: the profile screen is opened from its widget");
    });
    m_Container.InjectGameObject(root);
  }

 private:
  engine::di::Container& m_Container;
};

}  // namespace

// The frame has to be bound before this runs, because the popups are registered during the call,
// while the factories look for it only when they are run.
void InstallPvpScreens(engine::di::Container& c) {
  c.Bind<game::IOnlineHomeWidgets, OnlineHomeWidgets>().FromMethod(
      [](engine::di::Container& c) { return std::make_unique<OnlineHomeWidgets>(c); });
  using engine::di::Container;
  c.Bind<IMatchmakingPresentation, collection::IMatchmakingDeckReceiver, MatchmakingScreens>().FromMethod(
      [](Container& c) {
        auto* frame = c.TryResolve<foundation::UIFrame>();
        // Even without screens the presentation gets the PvP manager, so code that resolves these
        // interfaces works the same way with or without a UI.
        if (!frame) {
          engine::log::Warning("Matchmaking: no UI frame, so no matchmaking screens; levels start at once");
          return std::make_unique<MatchmakingScreens>(nullptr, nullptr, &c.Resolve<ITruePvpManager>());
        }
        return std::make_unique<MatchmakingScreens>(BuildMatchmakingScreens(frame->GetGameObject(), c));
      });
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) RegisterPvpScreens(*frame);
}

}  // namespace online
