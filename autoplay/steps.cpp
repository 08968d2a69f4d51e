#include "autoplay/step.h"

namespace autoplay {

// Each feature's step is defined in its own autoplay/<feature>_step.cpp.
std::unique_ptr<Step> MakeMatchmakingStep();
std::unique_ptr<Step> MakeMissionsStep();
std::unique_ptr<Step> MakeSeasonSummaryStep();
std::unique_ptr<Step> MakeBaseStep();
std::unique_ptr<Step> MakeLeagueStep();
std::unique_ptr<Step> MakeShopStep();
std::unique_ptr<Step> MakeArmoryStep();
std::unique_ptr<Step> MakeUpgradeStep();

std::vector<std::unique_ptr<Step>> MakeAutoplaySteps() {
  std::vector<std::unique_ptr<Step>> steps;
  steps.push_back(MakeMatchmakingStep());  // never busy: it only reports
  steps.push_back(MakeMissionsStep());
  steps.push_back(MakeSeasonSummaryStep());
  steps.push_back(MakeBaseStep());
  steps.push_back(MakeLeagueStep());
  steps.push_back(MakeShopStep());
  steps.push_back(MakeArmoryStep());
  steps.push_back(MakeUpgradeStep());  // the coins the cards left
  return steps;
}

}  // namespace autoplay
