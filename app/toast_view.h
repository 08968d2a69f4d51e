#pragma once
// Draws the channel layer's toast over everything of a scene's interface: a dark rounded strip
// with the text, at the toast's alpha and scale, catching presses only while the toast asks to
// block them. The game scene draws it on top of its UI frame; the boot scene, which has no
// frame, on a canvas of its own over the loading.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace foundation {
class UIFrame;
}
namespace platform {
class CustomToast;
}

namespace app {

void AttachToastView(foundation::UIFrame& frame, platform::CustomToast& toast);
// A screen-space canvas of the boot scene ("BootToastCanvas", over every other) holding the
// toast's view; it goes with the scene.
engine::GameObject& AttachBootToastView(engine::Scene& scene, platform::CustomToast& toast);

}  // namespace app
