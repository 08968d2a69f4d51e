#pragma once
// The button that leads home; a press hides the banner advert.

#include "engine/event.h"
#include "foundation/ui/button_listener.h"

namespace foundation {

class IBannerAdvert;

class HomeButton : public ButtonListener {
 public:
  engine::Event<void()> OnButtonPressed;
  IBannerAdvert* m_QuorinZemba = nullptr;
  void Inject(engine::di::Container& container) override;

 protected:
  void OnPressed() override;
};

}  // namespace foundation
