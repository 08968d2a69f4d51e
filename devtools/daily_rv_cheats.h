#pragma once
// The debug console's options over the daily rewarded-video limit's consumption counter. The
// program hands it the limit's developer operations; with the do-nothing limit bound they
// report that they are not supported, and the console shows that.

#include <functional>
#include <memory>
#include <string>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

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
  DailyRvCheats(const DailyRvCheats&) = delete;
  DailyRvCheats& operator=(const DailyRvCheats&) = delete;

  int CustomDailyConsumption = 0;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

}  // namespace devtools
