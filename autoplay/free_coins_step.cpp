// The scripted player takes the shop's free coins once: back home after its first level (the
// shop's own visit done), it opens the shop from the navigation bar, presses the free-coins
// button, watches the video to its end and goes home again.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "game/economy/i_currency_manager.h"

namespace autoplay {

namespace {

class FreeCoinsStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override { m_Coins = c.TryResolve<game::ICurrencyManager>(); }

  bool Update(const Context& run) override {
    switch (m_Phase) {
      case Phase::Idle:
        if (!run.atHome || run.levelsPlayed < 1 || !m_Coins) return false;
        if (!run.hand.Tap("ShopButton")) return false;
        m_Phase = Phase::Press;
        m_Wait = kWaitFrames;
        return true;
      case Phase::Press:
        if (run.hand.Tap("FreeCoinsButton")) {
          m_Before = m_Coins->Coins();
          engine::log::Info("Autoplay: free coins pressed in the shop");
          m_Phase = Phase::Watch;
          m_Wait = kWaitFrames * 20;
        } else if (--m_Wait <= 0) {
          m_Phase = Phase::Home;  // not offered now (no store)
        }
        return true;
      case Phase::Watch:
        if (m_Coins->Coins() > m_Before) {
          engine::log::Info("Autoplay: free coins taken for a rewarded video in the shop ({:+}, coins {})",
                            m_Coins->Coins() - m_Before, m_Coins->Coins());
          m_Phase = Phase::Home;
        } else if (--m_Wait <= 0) {
          m_Phase = Phase::Home;
        }
        return true;
      case Phase::Home:
        if (run.hand.Tap("HomeButton")) m_Phase = Phase::Done;
        return true;
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Idle, Press, Watch, Home, Done };
  static constexpr int kWaitFrames = 30;
  game::ICurrencyManager* m_Coins = nullptr;
  Phase m_Phase = Phase::Idle;
  int m_Wait = 0;
  int m_Before = 0;
};

}  // namespace

std::unique_ptr<Step> MakeFreeCoinsStep() { return std::make_unique<FreeCoinsStep>(); }

}  // namespace autoplay
