/*
 * Builds the console options that change and report the daily consumption count. Editing
 * CustomDailyConsumption only stores a number here, and it reaches the limit when
 * SetDailyConsumption is pressed: enter 3, press, and the hook gets 3. Each button tests its hook
 * first and throws std::logic_error if it is empty, instead of the std::bad_function_call that
 * calling an empty std::function would raise.
 */
#include "devtools/daily_rv_cheats.h"

#include <stdexcept>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"

namespace devtools {
namespace {

[[noreturn]] void NotSupported() {
  throw std::logic_error("the daily video limit is off: its developer operations do nothing");
}

}  // namespace

DailyRvCheats::DailyRvCheats(Hooks hooks, ICheatsManager& cheats)
    : m_Hooks(std::move(hooks)), m_Options(cheats, "DailyRv") {
  m_Options
      ->Int("CustomDailyConsumption", [this] { return std::int64_t{CustomDailyConsumption}; },
            [this](std::int64_t v) { CustomDailyConsumption = static_cast<int>(v); })
      .Button("IncreaseDailyConsumption", [this] {
        if (!m_Hooks.increaseDailyConsumption) NotSupported();
        m_Hooks.increaseDailyConsumption();
      })
      .Button("SetDailyConsumption", [this] {
        if (!m_Hooks.setDailyConsumption) NotSupported();
        m_Hooks.setDailyConsumption(CustomDailyConsumption);
      })
      .Button("ResetDailyConsumption", [this] {
        if (!m_Hooks.resetDailyConsumption) NotSupported();
        m_Hooks.resetDailyConsumption();
      })
      .Button("DebugState", [this] {
        if (!m_Hooks.debugState) NotSupported();
        engine::log::Info("Daily video limit: {}", m_Hooks.debugState());
      });
}

}  // namespace devtools
