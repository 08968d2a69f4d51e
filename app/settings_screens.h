#pragma once
// Puts the settings popup into a game scene's interface: the popup and the popups it opens
// (message, confirmation, merge of accounts, e-mail log-in) on the UI frame's popup layer, their
// widgets, the account buttons and the account deletion on the settings popup, and the gear
// button on the home screen (placed the first time the main menu opens).

namespace engine::di {
class Container;
}
namespace foundation {
class ScreenRegistry;
class UIFrame;
}  // namespace foundation

namespace app {

void AddSettingsScreens(foundation::UIFrame& frame, foundation::ScreenRegistry& registry,
                        engine::di::Container& container);

}  // namespace app
