#pragma once
// How the game's screens come and go, chosen as a designer would for each screen template as it
// is instantiated: popups (and toasts) scale in with a little overshoot and out again, full
// screens slide in from the right and out to the left, the loading screen fades. A template
// that brings a transition of its own keeps it.
//
//   frame.SetInstantiator(WithDesignedTransitions(UIInstaller::MakeInstantiator(c, scenes), tweens));

#include "foundation/ui/ui_frame.h"

namespace engine::anim {
class TweenManager;
}

namespace app {

// Gives `screenObject`'s screen its transition when it has none; `parent` is its layer.
void AddDesignedTransition(engine::GameObject& screenObject, const engine::Transform& parent,
                           engine::anim::TweenManager& tweens);

foundation::UIFrame::Instantiator WithDesignedTransitions(foundation::UIFrame::Instantiator inner,
                                                          engine::anim::TweenManager& tweens);

}  // namespace app
