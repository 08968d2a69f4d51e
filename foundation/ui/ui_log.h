#pragma once
// Log front of the screen framework: through the game's tagged log when one is given, else
// straight to the engine log with the same "[tag] " prefix.

#include <string>
#include <string_view>

#include "engine/log/log.h"
#include "foundation/log/game_log.h"

namespace foundation {

class UiLog {
 public:
  explicit UiLog(const GameLog* log = nullptr) : m_Log(log) {}
  void SetGameLog(const GameLog* log) { m_Log = log; }
  const GameLog* GetGameLog() const { return m_Log; }

  void Info(std::string_view tag, const std::string& message) const {
    if (m_Log) {
      m_Log->Log(tag, message);
    } else {
      engine::log::Info("{}{}", GameLog::GetTagText(tag), message);
    }
  }
  void Warning(std::string_view tag, const std::string& message) const {
    if (m_Log) {
      m_Log->LogWarning(tag, message);
    } else {
      engine::log::Warning("{}{}", GameLog::GetTagText(tag), message);
    }
  }
  void Error(std::string_view tag, const std::string& message) const {
    if (m_Log) {
      m_Log->LogError(tag, message);
    } else {
      engine::log::Error("{}{}", GameLog::GetTagText(tag), message);
    }
  }

 private:
  const GameLog* m_Log;
};

}  // namespace foundation
