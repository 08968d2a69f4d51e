#pragma once
// What features add to a scripted run between and around its levels: a step reads the open
// screens and acts on them with the run's hand (visit the armory, buy in the shop, accept a
// popup...), and holds the flow while it has work: at home, play is not pressed while a step is
// busy; on a result screen, its buttons are not pressed. Steps take turns in their order: each
// frame they are asked one after the other until one is busy, and the later ones wait for the
// next frame it is not. Steps are made once per run, in MakeAutoplaySteps (one line per
// feature). A step acts only through the hand: it may read any state a person could see, and
// never calls a handler, a button's click or a manager to act. The frame is given read-only
// (no step opens or closes a screen), and tests/layers scans this folder for calls that act.
//
//   class ShopStep final : public Step {
//     bool Update(const Context& run) override {
//       if (!run.atHome || run.levelsPlayed != 1 || m_Bought) return false;
//       if (run.hand.Tap("ShopButton")) ...   // the bar's button, where it shows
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

namespace autoplay {

class Hand;

struct Context {
  const foundation::UIFrame& frame;
  Hand& hand;
  // Levels that reached their outcome in this run so far.
  int levelsPlayed = 0;
  // The main menu is open and its entry sequence has shown the home screen.
  bool atHome = false;
};

class Step {
 public:
  virtual ~Step() = default;
  // The project container, once, when the scripted flow starts.
  virtual void Inject(engine::di::Container& container) { (void)container; }
  // Every frame; true holds the flow (see above).
  virtual bool Update(const Context& run) = 0;
};

std::vector<std::unique_ptr<Step>> MakeAutoplaySteps();

}  // namespace autoplay
