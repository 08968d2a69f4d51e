#pragma once
// One option container lent to the debug console for as long as its owner lives: made and
// handed to the cheats manager on construction, taken back on destruction, so a scene's cheats
// leave the console when their scene goes. Not copyable: two holders would take the same
// container back twice.
//
//   class SeasonCheats {
//     devtools::ScopedDebugOption m_Options;
//    public:
//     explicit SeasonCheats(ICheatsManager& cheats) : m_Options(cheats, "Seasons") {
//       m_Options->Button("FinishSeason", [this] { ... });
//     }
//   };

#include <memory>
#include <string>

#include "devtools/i_cheats_manager.h"

namespace devtools {

class ScopedDebugOption {
 public:
  ScopedDebugOption(ICheatsManager& cheats, std::string name);
  ~ScopedDebugOption();
  ScopedDebugOption(const ScopedDebugOption&) = delete;
  ScopedDebugOption& operator=(const ScopedDebugOption&) = delete;

  // The container's values and buttons may be added after registration: the console reads
  // them when it draws or runs a command.
  engine::debug::OptionContainer& operator*() const { return *m_Options; }
  engine::debug::OptionContainer* operator->() const { return m_Options.get(); }
  engine::debug::OptionContainer* get() const { return m_Options.get(); }

 private:
  ICheatsManager& m_Cheats;
  std::shared_ptr<engine::debug::OptionContainer> m_Options;
};

}  // namespace devtools
