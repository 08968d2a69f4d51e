// The scripted run's cannon upgrade: back home after a level, the home screen's charge-speed
// button is pressed as long as the coins pay for its next step (it greys out when they do not),
// one press at a time with a look at the new price in between; a press that bought nothing ends
// the visit. Each step bought is printed.

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/incremental/incremental_data.h"
#include "game/economy/i_currency_manager.h"

namespace autoplay {
namespace {

// The button on the home screen.
constexpr const char* kUpgradeButton = "ChargeSpeedUpgradeButton";
// Frames the new price is looked at before the next press.
constexpr int kFramesPerPress = 20;

class UpgradeStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override {
    m_Upgrade = c.TryResolve<foundation::IncrementalDataServerPersisted>();
    m_Coins = c.TryResolve<game::ICurrencyManager>();
  }

  bool Update(const Context& run) override {
    if (!run.atHome || run.levelsPlayed < 1 || run.levelsPlayed == m_VisitLevel) {
      m_Frames = 0;
      return false;
    }
    if (++m_Frames < kFramesPerPress) return true;
    m_Frames = 0;
    const int step = m_Upgrade ? m_Upgrade->GetCurrentStep() : 0;
    if (m_Pressed && step == m_StepBeforePress) {
      // The press bought nothing (the button showed a state the coins no longer had).
      m_Pressed = false;
      m_VisitLevel = run.levelsPlayed;
      return false;
    }
    if (m_Pressed) {
      engine::log::Info("Autoplay: fire rate upgraded to level {} for {} coins (coins {})",
                        step + 1, m_Price, m_Coins ? m_Coins->Coins() : -1);
    }
    m_Pressed = false;
    if (!run.hand.CanTap(kUpgradeButton)) {
      // Out of coins (or at the last step): this visit is over.
      m_VisitLevel = run.levelsPlayed;
      return false;
    }
    m_Price = m_Upgrade ? m_Upgrade->GetPrice() : 0;
    m_StepBeforePress = step;
    m_Pressed = run.hand.Tap(kUpgradeButton);
    return true;
  }

 private:
  foundation::IncrementalData* m_Upgrade = nullptr;
  game::ICurrencyManager* m_Coins = nullptr;
  int m_VisitLevel = 0;
  int m_Frames = 0;
  // The last press, looked at before the next: the step it should have bought and its price.
  bool m_Pressed = false;
  int m_StepBeforePress = 0;
  int m_Price = 0;
};

}  // namespace

std::unique_ptr<Step> MakeUpgradeStep() { return std::make_unique<UpgradeStep>(); }

}  // namespace autoplay
