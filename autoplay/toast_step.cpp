// The scripted player reads the toasts that show over the screens (a short text that comes and
// goes by itself) and says what they said, once each. It never holds the flow.

#include <memory>
#include <string>

#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "foundation/ui/ui_frame.h"

namespace autoplay {

namespace {

class ToastStep final : public Step {
 public:
  bool Update(const Context& run) override {
    engine::GameObject* strip = Strip(run.frame);
    const bool shown = strip && strip->ActiveInHierarchy();
    if (shown && !m_Shown) {
      engine::GameObject* label = strip->FindInChildren("Text");
      auto* text = label ? label->GetComponent<engine::ui::Text>() : nullptr;
      engine::log::Info("Autoplay: a toast shows \"{}\"", text ? text->GetText() : std::string());
    }
    m_Shown = shown;
    return false;
  }

 private:
  static engine::GameObject* Strip(const foundation::UIFrame& frame) {
    engine::GameObject* view = frame.GetGameObject().FindInChildren("ToastView");
    return view ? view->FindInChildren("Toast") : nullptr;
  }
  bool m_Shown = false;
};

}  // namespace

std::unique_ptr<Step> MakeToastStep() { return std::make_unique<ToastStep>(); }

}  // namespace autoplay
