#include "autoplay/step.h"

namespace autoplay {

// Each feature's step is defined in its own autoplay/<feature>_step.cpp.
std::unique_ptr<Step> MakeMatchmakingStep();
std::unique_ptr<Step> MakeMatchmakingTooltipStep();
std::unique_ptr<Step> MakeMissionsStep();
std::unique_ptr<Step> MakeSeasonSummaryStep();
std::unique_ptr<Step> MakeBaseStep();
std::unique_ptr<Step> MakeLeagueStep();
std::unique_ptr<Step> MakeShopStep();
std::unique_ptr<Step> MakeArmoryStep();
std::unique_ptr<Step> MakeSeasonPassStep();
std::unique_ptr<Step> MakePiggyRaceStep();
std::unique_ptr<Step> MakePvpStep();
std::unique_ptr<Step> MakeEmojiStep();
std::unique_ptr<Step> MakeRivalTooltipStep();
std::unique_ptr<Step> MakeSettingsStep();
std::unique_ptr<Step> MakeViewerStep();
std::unique_ptr<Step> MakeShieldsStep();
std::unique_ptr<Step> MakeToastStep();
std::unique_ptr<Step> MakeFreeCoinsStep();
std::unique_ptr<Step> MakeUpgradeStep();
std::unique_ptr<Step> MakeSkipTicketStep();
std::unique_ptr<Step> MakeSwitchedFeaturesStep();
std::unique_ptr<Step> MakeCheatsLevelsStep();

std::vector<std::unique_ptr<Step>> MakeAutoplaySteps() {
  std::vector<std::unique_ptr<Step>> steps;
  steps.push_back(MakeMatchmakingStep());  // never busy: it only reports
  steps.push_back(MakeMatchmakingTooltipStep());
  steps.push_back(MakeShieldsStep());       // never busy: it only reports
  steps.push_back(MakeToastStep());         // never busy: it only reports
  steps.push_back(MakeSkipTicketStep());  // on a success screen, before home is pressed
  steps.push_back(MakeMissionsStep());
  steps.push_back(MakeSeasonSummaryStep());
  steps.push_back(MakeBaseStep());
  steps.push_back(MakeLeagueStep());
  steps.push_back(MakeShopStep());
  steps.push_back(MakeArmoryStep());
  steps.push_back(MakeUpgradeStep());  // the coins the cards left
  steps.push_back(MakeSeasonPassStep());
  steps.push_back(MakePiggyRaceStep());
  steps.push_back(MakePvpStep());
  steps.push_back(MakeEmojiStep());
  steps.push_back(MakeRivalTooltipStep());
  steps.push_back(MakeSettingsStep());
  steps.push_back(MakeViewerStep());
  steps.push_back(MakeSwitchedFeaturesStep());
  steps.push_back(MakeFreeCoinsStep());
  steps.push_back(MakeCheatsLevelsStep());  // last: it opens the console over the home screen
  return steps;
}

}  // namespace autoplay
