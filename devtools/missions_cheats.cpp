/*
 * Turns the mission hooks into console buttons, where a hook left empty makes its button do
 * nothing.
 */
#include "devtools/missions_cheats.h"

#include <string>

#include "engine/debug/debug_console.h"

namespace devtools {

MissionsCheats::MissionsCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "Missions") {
  // Copies the hook into the button's callback, whereas the other buttons read m_Hooks at each
  // press.
  auto call = [](const std::function<void()>& f) {
    return [f] {
      if (f) f();
    };
  };
  m_Options->Button("ResetMissions", [this] {
    if (m_Hooks.createDailyMissions) m_Hooks.createDailyMissions(3);
  }, "Missions");
  for (int i = 0; i < 3; ++i) {
    // The label counts from 1 and the hook from 0: Complete_1 calls forceComplete(0).
    m_Options->Button("Complete_" + std::to_string(i + 1), [this, i] {
      if (m_Hooks.forceComplete) m_Hooks.forceComplete(i);
    }, "Missions");
  }
  m_Options->Button("ForceSave", call(m_Hooks.saveMissions), "Missions")
      .Button("ForceLoad", call(m_Hooks.loadMissions), "Missions");
}

}  // namespace devtools
