#pragma once
// What features add to a scripted run between and around its levels: a step acts on the open
// screens (visit the armory, buy in the shop, press build...) and holds the flow while it has
// work: at home, play is not pressed while a step is busy; on a result screen, its buttons are
// not pressed. Steps take turns in their order: each frame they are asked one after the other
// until one is busy, and the later ones wait for the next frame it is not. Steps are made once
// per run, in MakeAutoplaySteps (one line per feature).
//
//   class ShopAutoplay final : public AutoplayStep {
//     bool Update(const AutoplayContext& run) override {
//       if (!run.atHome || run.levelsPlayed != 1 || m_Bought) return false;
//       ... press the shop button, then the pack ...
//       return !m_Bought;
//     }
//   };

#include <memory>
#include <vector>

namespace engine::di {
class Container;
}
namespace foundation {
class UIFrame;
}

namespace app {

struct AutoplayContext {
  foundation::UIFrame& frame;
  // Levels that reached their outcome in this run so far.
  int levelsPlayed = 0;
  // The main menu is open and its entry sequence has shown the home screen.
  bool atHome = false;
};

class AutoplayStep {
 public:
  virtual ~AutoplayStep() = default;
  // The project container, once, when the scripted flow starts.
  virtual void Inject(engine::di::Container& container) { (void)container; }
  // Every frame; true holds the flow (see above).
  virtual bool Update(const AutoplayContext& run) = 0;
};

std::vector<std::unique_ptr<AutoplayStep>> MakeAutoplaySteps();

}  // namespace app
