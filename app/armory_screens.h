#pragma once
// Puts the armory into a game scene's interface: its popups on the UI frame, and the armory
// screen under the main menu's navigation screens (built once, the first time the main menu
// opens), which shows the navigation bar's armory button.

namespace engine::di {
class Container;
}
namespace foundation {
class ScreenRegistry;
class UIFrame;
}  // namespace foundation

namespace app {

void AddArmoryScreens(foundation::UIFrame& frame, foundation::ScreenRegistry& registry,
                      engine::di::Container& container);

}  // namespace app
