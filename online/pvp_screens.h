#pragma once
// The PvP screens of a game scene: the matchmaking screens (bound as the level's matchmaking
// presentation and as the receiver of the home screen's decks), and the profile screens and
// the opponent tooltip on the UI frame's popup layer.

namespace engine::di {
class Container;
}
namespace foundation {
class UIFrame;
}

namespace online {

// Adds the popups to the frame (directly to its layers when they are built already).
void RegisterPvpScreens(foundation::UIFrame& frame);

// Binds the matchmaking screens (built under the UI frame when first asked for) and registers
// the popups with the container's UI frame, when one is bound.
void InstallPvpScreens(engine::di::Container& container);

}  // namespace online
