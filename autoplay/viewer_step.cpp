// The scripted player and the base viewer: back home after its first level it opens the viewer
// with the home screen's button, reads the base shown, turns it with a drag, looks at the next
// base and back, and closes the viewer.

#include <memory>
#include <string>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/diorama_viewer_screen.h"

namespace autoplay {

namespace {

class ViewerStep final : public Step {
 public:
  bool Update(const Context& run) override {
    const foundation::UIFrame& frame = run.frame;
    auto* viewer = frame.GetScreen<home::DioramaViewerScreen>();
    const bool open = viewer && frame.IsOpen<home::DioramaViewerScreen>();
    // Sliding in or out counts as shown: the screen is on its way, not gone.
    const bool shown = viewer && frame.IsVisible(typeid(home::DioramaViewerScreen));
    if (m_Phase == Phase::Done) return false;
    if (m_Phase == Phase::Idle) {
      if (!run.atHome || run.levelsPlayed < 1) return false;
      if (!run.hand.Tap("DioramaViewerButton")) return false;
      engine::log::Info("Autoplay: base viewer opened from the home screen");
      m_Phase = Phase::Look;
      m_Wait = kLookFrames;
      return true;
    }
    if (!shown) {
      // Closed (or never came): the home screen is back.
      if (m_Phase == Phase::Close) engine::log::Info("Autoplay: base viewer closed");
      m_Phase = Phase::Done;
      return false;
    }
    if (!open) return true;
    if (--m_Wait > 0) return true;
    m_Wait = kLookFrames;
    switch (m_Phase) {
      case Phase::Look:
        Report(*viewer);
        // A drag across a fifth of the screen, to the left: the base turns.
        m_From = {run.hand.ScreenSize().x * 0.6f, run.hand.ScreenSize().y * 0.5f};
        run.hand.Down(m_From);
        m_Phase = Phase::Drag;
        m_Wait = 1;
        return true;
      case Phase::Drag:
        m_From.x -= run.hand.ScreenSize().x * 0.05f;
        run.hand.Move(m_From);
        m_Wait = 1;
        if (++m_Moves >= 4) {
          run.hand.Up();
          engine::log::Info("Autoplay: the base turned by a drag ({:.0f} degrees)", viewer->TargetRotation());
          m_Phase = Phase::Next;
          m_Wait = kLookFrames;
        }
        return true;
      case Phase::Next:
        if (run.hand.Tap(viewer->m_RightArrow.Get())) {
          Report(*viewer);
          m_Phase = Phase::Back;
        } else {
          m_Phase = Phase::Close;
        }
        return true;
      case Phase::Back:
        if (run.hand.Tap(viewer->m_LeftArrow.Get())) Report(*viewer);
        m_Phase = Phase::Close;
        return true;
      case Phase::Close:
        run.hand.Tap(viewer->m_CloseButton.Get());
        return true;
      default:
        return true;
    }
  }

 private:
  enum class Phase { Idle, Look, Drag, Next, Back, Close, Done };
  static constexpr int kLookFrames = 20;

  // What the viewer's texts show.
  static void Report(const home::DioramaViewerScreen& viewer) {
    auto text = [](const engine::Handle<engine::ui::Text>& t) { return t.Get() ? t->GetText() : std::string(); };
    const bool locked = viewer.m_DioramaLockedIcon.Get() && viewer.m_DioramaLockedIcon->ActiveSelf();
    engine::log::Info("Autoplay: the base viewer shows \"{}\" ({}, {})", text(viewer.m_TitleText),
                      locked ? "locked" : "unlocked", text(viewer.m_RewardBonusAmount));
  }

  Phase m_Phase = Phase::Idle;
  int m_Wait = 0;
  int m_Moves = 0;
  engine::Vector2 m_From;
};

}  // namespace

std::unique_ptr<Step> MakeViewerStep() { return std::make_unique<ViewerStep>(); }

}  // namespace autoplay
