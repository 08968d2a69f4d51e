// The scripted player's part in base building: the construction runs start by themselves when
// the player comes home with bricks; the player holds the build button when the run asks for it
// and accepts the celebration's popup after the first base, and holds the flow meanwhile.

#include "app/autoplay_home.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "foundation/ui/ui_frame.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_world_controller.h"

namespace app {

namespace {

class BaseAutoplay final : public AutoplayStep {
 public:
  bool Update(const AutoplayContext& run) override {
    home::DioramaWorldController* world = World(run.frame);
    if (!world) return false;
    bool busy = false;
    if (home::DioramaConstructionSequence* panel = world->m_ConstructionPanel.Get()) {
      const bool running = panel->GetGameObject().ActiveSelf();
      if (running && panel->IsBuildButtonShown() && !m_Holding) {
        engine::log::Info("Autoplay: build held on the base");
        panel->HoldButtonDown();
        m_Holding = true;
      } else if (!running && m_Holding) {
        panel->HoldButtonUp();
        m_Holding = false;
      }
      busy = running;
    }
    if (home::DioramaCompletedCelebrationSequence* celebration = world->m_Celebration.Get()) {
      if (celebration->IsPopupWaiting()) {
        engine::log::Info("Autoplay: the base celebration's popup accepted");
        celebration->OnAcceptButtonPressed();
        busy = true;
      }
    }
    return busy;
  }

 private:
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
  bool m_Holding = false;
};

}  // namespace

std::unique_ptr<AutoplayStep> MakeBaseAutoplay() {
  return std::make_unique<BaseAutoplay>();
}

}  // namespace app
