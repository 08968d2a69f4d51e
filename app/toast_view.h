#pragma once
// Draws the channel layer's toast over everything of a game scene's interface: a dark rounded
// strip with the text, at the toast's alpha and scale, catching presses only while the toast
// asks to block them.

namespace foundation {
class UIFrame;
}
namespace platform {
class CustomToast;
}

namespace app {

void AttachToastView(foundation::UIFrame& frame, platform::CustomToast& toast);

}  // namespace app
