/*
 * Wraps a screen instantiator so that the objects it makes can receive a tweened transition,
 * chosen from the screen's type and its layer. The closure from WithDesignedTransitions calls the
 * inner instantiator first and then AddDesignedTransition, which needs the finished object and its
 * parent.
 */
#include "app/screen_transitions.h"

#include "engine/scene/game_object.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/ui/built_in_transitions.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_screen.h"

namespace app {

void AddDesignedTransition(engine::GameObject& screenObject, const engine::Transform& parent,
                           engine::anim::TweenManager& tweens) {
  auto* screen = screenObject.GetComponent<foundation::UIScreenBase>();
  // A transition counts as present whether the screen's handle points to one or the component
  // merely sits on the object.
  if (!screen || screen->transition.Get() || screenObject.GetComponent<foundation::UITransition>()) return;
  const auto* layer = parent.GetGameObject().GetComponent<foundation::UILayer>();
  if (!layer) return;
  foundation::TweenedTransition* transition = nullptr;
  // Tested before the layer, so a loading screen placed on a popup layer still fades.
  if (dynamic_cast<foundation::LoadingScreen*>(screen)) {
    auto& fade = screenObject.AddComponent<foundation::SimpleFadeTransition>();
    fade.openDuration = 0.2f;
    fade.closeDuration = 0.3f;
    transition = &fade;
  } else if (layer->GetLayerInfo().LayerType == foundation::LayerType::Popup) {
    auto& scale = screenObject.AddComponent<foundation::SimpleScaleTransition>();
    scale.openDuration = 0.28f;
    scale.closeDuration = 0.16f;
    transition = &scale;
  } else {
    auto& slide = screenObject.AddComponent<foundation::ScreenSlideTransition>();
    slide.openDirection = foundation::ScreenSlideTransition::Direction::Right;
    slide.openEase = engine::anim::Ease::OutCubic;
    slide.openDuration = 0.3f;
    slide.closeDirection = foundation::ScreenSlideTransition::Direction::Left;
    slide.closeEase = engine::anim::Ease::InCubic;
    slide.closeDuration = 0.22f;
    transition = &slide;
  }
  // The added transition is of use to the screen once it has its tween manager and the screen's
  // handle points to it.
  transition->SetTweenManager(&tweens);
  screen->transition = engine::Handle<foundation::UITransition>(transition);
}

foundation::UIFrame::Instantiator WithDesignedTransitions(foundation::UIFrame::Instantiator inner,
                                                          engine::anim::TweenManager& tweens) {
  // The closure keeps this address, so the tween manager must outlive the instantiator.
  engine::anim::TweenManager* t = &tweens;
  return [inner = std::move(inner), t](const engine::Template& templ, engine::Transform& parent) {
    engine::GameObject* object = inner(templ, parent);
    // A null from the inner instantiator is handed back unchanged.
    if (object) AddDesignedTransition(*object, parent, *t);
    return object;
  };
}

}  // namespace app
