/*
 * Registers a shared option container with the cheats manager and unregisters it by address; the
 * manager is held by reference and must outlive this object.
 */
#include "devtools/scoped_debug_option.h"

#include "engine/debug/debug_console.h"

namespace devtools {

ScopedDebugOption::ScopedDebugOption(ICheatsManager& cheats, std::string name)
    : m_Cheats(cheats), m_Options(std::make_shared<engine::debug::OptionContainer>(std::move(name))) {
  m_Cheats.AddSrDebugOption(m_Options);
}

ScopedDebugOption::~ScopedDebugOption() { m_Cheats.RemoveSrDebugOption(m_Options.get()); }

}  // namespace devtools
