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

  // A credential (the device id) as a log line may name it: a short hash that tells two ids
  // apart without giving either away.
  static std::string Redact(std::string_view secret) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : secret) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "#";
    for (int shift = 60; shift >= 32; shift -= 4) out.push_back(kHex[(hash >> shift) & 15]);
    return out;
  }

  void SetLevel(LogLevel level) { m_Level = level; }
  LogLevel GetLevel() const { return m_Level; }

  // Per-record detail (every save and read): the debug level of the program's log.
  void LogDebug(std::string_view text) const {
    if (m_Level == LogLevel::Info) engine::log::Debug("[Nakama] {}", text);
  }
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
