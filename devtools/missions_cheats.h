#pragma once
// The debug console's options over the stand-alone daily missions: a new set of three,
// completing one of the three at once, and saving or loading the stored list. The program hands
// it the missions' operations.

#include <functional>
#include <memory>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

namespace devtools {

class MissionsCheats {
 public:
  struct Hooks {
    std::function<void(int)> createDailyMissions;
    // Completes the mission at that position of the day's list (nothing when there is none).
    std::function<void(int)> forceComplete;
    std::function<void()> saveMissions;
    std::function<void()> loadMissions;
  };

  MissionsCheats(Hooks hooks, ICheatsManager& cheats);
  MissionsCheats(const MissionsCheats&) = delete;
  MissionsCheats& operator=(const MissionsCheats&) = delete;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

}  // namespace devtools
