#include "app/autoplay_home.h"

namespace app {

// Each feature's step is defined in its own app/autoplay_<feature>.cpp.

std::unique_ptr<AutoplayStep> MakeBaseAutoplay();
std::unique_ptr<AutoplayStep> MakeShopAutoplay();

std::vector<std::unique_ptr<AutoplayStep>> MakeAutoplaySteps() {
  std::vector<std::unique_ptr<AutoplayStep>> steps;
  steps.push_back(MakeBaseAutoplay());
  steps.push_back(MakeShopAutoplay());
  return steps;
}

}  // namespace app
