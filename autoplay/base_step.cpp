// The scripted player's part in base building: the construction runs start by themselves when
// the player comes home with bricks, and the run is held while one plays; in hold mode the
// player's finger holds the panel's "HOLD TO BUILD" button down until the run is over. After the
// first base the celebration's tutorial popup waits for its accept button, which the player
// presses; after the last authored base the contact popup waits for a press, and the player
// closes it with its dismiss button.

#include <optional>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/construction_road_presentations.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_tutorial_popup.h"
#include "home/diorama_world_controller.h"

namespace autoplay {

namespace {

class BaseStep final : public Step {
 public:
  bool Update(const Context& run) override {
    bool busy = false;
    if (home::DioramaWorldController* world = World(run.frame)) {
      if (home::DioramaConstructionSequence* panel = world->m_ConstructionPanel.Get()) {
        busy = panel->GetGameObject().ActiveSelf();
        HoldToBuild(run, busy ? panel->m_BuildButton.Get() : nullptr);
      }
    }
    if (auto* popup = run.frame.GetScreen<home::DioramaTutorialPopup>();
        popup && run.frame.IsOpen<home::DioramaTutorialPopup>()) {
      busy = true;
      if (++m_LookFrames > kLookFrames && run.hand.Tap(popup->AcceptButton())) {
        engine::log::Info("Autoplay: the base celebration's popup accepted");
        m_LookFrames = 0;
      }
    } else if (auto* contact = run.frame.GetScreen<home::ContactPopup>();
               contact && run.frame.IsOpen<home::ContactPopup>()) {
      busy = true;
      if (++m_LookFrames > kLookFrames && run.hand.Tap(contact->DismissButton())) {
        engine::log::Info("Autoplay: the contact popup showed after the last base was built; closed");
        m_LookFrames = 0;
      }
    } else {
      m_LookFrames = 0;
    }
    return busy;
  }

 private:
  // Half a second to read the popup before the press.
  static constexpr int kLookFrames = 30;

  // Holds the button while it shows; lets go once it is gone.
  void HoldToBuild(const Context& run, const engine::GameObject* button) {
    if (m_Holding) {
      if (button && button->ActiveInHierarchy()) return;
      run.hand.Up();
      m_Holding = false;
      engine::log::Info("Autoplay: the build button let go");
      return;
    }
    if (!button || !run.hand.CanTap(button)) return;
    const std::optional<engine::ui::Pressable> at = run.hand.Look().Of(*button);
    if (!at) return;
    run.hand.Down(at->point);
    m_Holding = true;
    engine::log::Info("Autoplay: the build button held on the base");
  }

  home::DioramaWorldController* World(const foundation::UIFrame& frame) {
    if (home::DioramaWorldController* known = m_World.Get()) return known;
    for (const engine::Scene* scene : frame.GetGameObject().Manager().LoadedScenes()) {
      for (const engine::GameObject* root : scene->GetRootGameObjects()) {
        if (auto* world = root->GetComponentInChildren<home::DioramaWorldController>()) {
          m_World = world;
          return world;
        }
      }
    }
    return nullptr;
  }

  engine::Handle<home::DioramaWorldController> m_World;
  int m_LookFrames = 0;
  bool m_Holding = false;
};

}  // namespace

std::unique_ptr<Step> MakeBaseStep() { return std::make_unique<BaseStep>(); }

}  // namespace autoplay
