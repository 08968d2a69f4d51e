#pragma once
// Log of the server layer: lines prefixed "[Nakama] ", filtered by one level. One instance lives
// with the server connection, which copies its configured level into it at start.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/log.h"

namespace online {

class NakamaLog {
 public:
  enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2, None = 3 };

  void SetLevel(LogLevel level) { m_Level = level; }
  LogLevel GetLevel() const { return m_Level; }

  void LogInfo(std::string_view text) const {
    if (m_Level == LogLevel::Info) engine::log::Info("[Nakama] {}", text);
  }
  void LogWarning(std::string_view text) const {
    if (m_Level <= LogLevel::Warning) engine::log::Warning("[Nakama] {}", text);
  }
  void LogError(std::string_view text) const {
    if (m_Level != LogLevel::None) engine::log::Error("[Nakama] {}", text);
  }

 private:
  LogLevel m_Level = LogLevel::Info;
};

}  // namespace online
