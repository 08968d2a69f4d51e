#include "online/pvp_screens.h"

#include <memory>

#include "collection/i_matchmaking_decks.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "online/i_true_pvp_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "online/matchmaking_screens.h"
#include "online/opponent_tooltip.h"
#include "online/profile_screens.h"

namespace online {

void RegisterPvpScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry screens;
  auto entry = [](std::shared_ptr<const foundation::ScreenTemplate> templ) {
    auto info = foundation::ScreenEntry(std::move(templ));
    info->CloseWithEscape = true;
    return info;
  };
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
  if (!layer) {
    engine::log::Error("PvP: the popup layer is missing; the profile screens and the tooltip are not shown");
    return;
  }
  for (const auto& screen : popups.Screens) frame.AddScreenInfo(layer, screen);
}

void InstallPvpScreens(engine::di::Container& c) {
  using engine::di::Container;
  c.Bind<IMatchmakingPresentation, collection::IMatchmakingDeckReceiver, MatchmakingScreens>().FromMethod(
      [](Container& c) {
        auto* frame = c.TryResolve<foundation::UIFrame>();
        if (!frame) {
          engine::log::Warning("Matchmaking: no UI frame, so no matchmaking screens; levels start at once");
          return std::make_unique<MatchmakingScreens>(nullptr, nullptr, c.TryResolve<ITruePvpManager>());
        }
        return std::make_unique<MatchmakingScreens>(BuildMatchmakingScreens(frame->GetGameObject(), c));
      });
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) RegisterPvpScreens(*frame);
}

}  // namespace online
