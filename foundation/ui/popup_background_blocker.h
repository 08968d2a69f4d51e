#pragma once
// The full-screen blocker under the top popup of a popup layer: it sits on an image (drawn
// when its colour has alpha, otherwise invisible but still hit) and takes every press,
// reporting it.

#include "engine/event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"

namespace foundation {

class PopupBackgroundBlocker : public engine::ui::UIBehaviour,
                               public engine::ui::IPointerDownHandler {
 public:
  const char* TypeName() const override { return "PopupBackgroundBlocker"; }

  engine::Event<void()> OnBackgroundBlockerClick;

  void OnPointerDown(engine::ui::PointerEventData&) override { Press(); }
  void Press() { OnBackgroundBlockerClick.Invoke(); }
};

}  // namespace foundation
