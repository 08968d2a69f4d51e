#pragma once
// The debug console's options over the daily rewarded-video limit's consumption counter. The
// program hands it the limit's developer operations; with the do-nothing limit bound they
// report that they are not supported, and the console shows that.

#include <functional>
#include <memory>
#include <string>

#include "devtools/i_cheats_manager.h"

namespace engine::debug {
class OptionContainer;
}

namespace devtools {

class DailyRvCheats {
 public:
  struct Hooks {
    std::function<void()> increaseDailyConsumption;
    std::function<void(int)> setDailyConsumption;
    std::function<void()> resetDailyConsumption;
    std::function<std::string()> debugState;
  };

  DailyRvCheats(Hooks hooks, ICheatsManager& cheats);
  ~DailyRvCheats();
  DailyRvCheats(const DailyRvCheats&) = delete;
  DailyRvCheats& operator=(const DailyRvCheats&) = delete;

  int CustomDailyConsumption = 0;

 private:
  Hooks m_Hooks;
  ICheatsManager& m_CheatsManager;
  std::shared_ptr<engine::debug::OptionContainer> m_Options;
};

}  // namespace devtools
