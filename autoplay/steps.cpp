#include "app/autoplay_home.h"

namespace app {

// Each feature's step is defined in its own app/autoplay_<feature>.cpp.
std::unique_ptr<AutoplayStep> MakeMissionsAutoplay();
std::unique_ptr<AutoplayStep> MakeSeasonAutoplay();
std::unique_ptr<AutoplayStep> MakeBaseAutoplay();
std::unique_ptr<AutoplayStep> MakePiggyAutoplay();
std::unique_ptr<AutoplayStep> MakeLeagueAutoplay();

std::unique_ptr<AutoplayStep> MakeShopAutoplay();
std::unique_ptr<AutoplayStep> MakePvpAutoplay();
std::unique_ptr<AutoplayStep> MakeArmoryAutoplay();
std::unique_ptr<AutoplayStep> MakeMatchmakingAutoplay();

std::vector<std::unique_ptr<AutoplayStep>> MakeAutoplaySteps() {
  std::vector<std::unique_ptr<AutoplayStep>> steps;
  steps.push_back(MakeMatchmakingAutoplay());  // never busy: it only reports
  steps.push_back(MakeMissionsAutoplay());
  steps.push_back(MakeSeasonAutoplay());
  steps.push_back(MakeBaseAutoplay());
  steps.push_back(MakePiggyAutoplay());
  steps.push_back(MakeLeagueAutoplay());
  steps.push_back(MakeShopAutoplay());
  steps.push_back(MakePvpAutoplay());
  steps.push_back(MakeArmoryAutoplay());
  return steps;
}

}  // namespace app
