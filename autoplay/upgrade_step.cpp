// The scripted run's cannon upgrade: back home after a level, the home screen's charge-speed
// button is pressed as long as the coins pay for its next step (it greys out when they do not),
// one press at a time with a look at the new price in between. Each step bought is printed.

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/incremental/incremental_data.h"
#include "home/i_currency_manager.h"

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
    m_Coins = c.TryResolve<home::ICurrencyManager>();
  }

  bool Update(const Context& run) override {
    if (!run.atHome || run.levelsPlayed < 1 || run.levelsPlayed == m_VisitLevel) {
      m_Frames = 0;
      return false;
    }
    if (++m_Frames < kFramesPerPress) return true;
    m_Frames = 0;
    if (!run.hand.CanTap(kUpgradeButton)) {
      // Out of coins (or at the last step): this visit is over.
      m_VisitLevel = run.levelsPlayed;
      return false;
    }
    const int price = m_Upgrade ? m_Upgrade->GetPrice() : 0;
    if (!run.hand.Tap(kUpgradeButton)) return true;
    engine::log::Info("Autoplay: fire rate upgraded to level {} for {} coins (coins {})",
                      m_Upgrade ? m_Upgrade->GetCurrentStep() + 1 : 0, price,
                      m_Coins ? m_Coins->Coins() : -1);
    return true;
  }

 private:
  foundation::IncrementalData* m_Upgrade = nullptr;
  home::ICurrencyManager* m_Coins = nullptr;
  int m_VisitLevel = 0;
  int m_Frames = 0;
};

}  // namespace

std::unique_ptr<Step> MakeUpgradeStep() { return std::make_unique<UpgradeStep>(); }

}  // namespace autoplay
