// The scripted player at a won attack level's end: when the emoji menu opens it looks at the
// faces for a moment and taps the last one, as a person picks a reaction, once per opening. It
// holds the flow only while it looks.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "online/emoji_menu_screen.h"

namespace autoplay {

namespace {

class EmojiStep final : public Step {
 public:
  bool Update(const Context& run) override {
    const auto* menu = run.frame.GetScreen<online::EmojiMenuScreen>();
    if (!menu || menu->GetState() != foundation::ScreenState::Opened) {
      m_Looked = 0;
      m_Chosen = false;
      return false;
    }
    if (m_Chosen) return false;
    if (++m_Looked <= kLookFrames) return true;
    const online::EmojiSelectionItem* last = nullptr;
    for (const auto& handle : menu->Items()) {
      const online::EmojiSelectionItem* item = handle.Get();
      if (item && item->Face() && run.hand.CanTap(item->Button())) last = item;
    }
    if (!last || !run.hand.Tap(last->Button())) return true;
    m_Chosen = true;
    engine::log::Info("Autoplay: emoji {} (id {}) chosen at the level's end",
                      last->Face()->GetGameObject().Name(), last->GetId());
    return false;
  }

 private:
  // A quarter of a second to look at the faces.
  static constexpr int kLookFrames = 15;
  int m_Looked = 0;
  bool m_Chosen = false;
};

}  // namespace

std::unique_ptr<Step> MakeEmojiStep() { return std::make_unique<EmojiStep>(); }

}  // namespace autoplay
