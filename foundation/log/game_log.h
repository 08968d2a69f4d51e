#pragma once
// Tagged log of the in-house frameworks (save records, screen frame, scroll helpers): one
// threshold for all of them, a "[tag] " prefix, then the engine log. One instance is owned by
// the composition root and handed to the frameworks that log through it.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace foundation {

enum class GameLogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2, Disabled = 3 };

// One captured log line.
enum class LogType { Error, Assert, Warning, Log, Exception };

class LogMessage {
 public:
  LogMessage(std::string time, std::string condition, std::string trace, LogType logType)
      : m_Time(std::move(time)),
        m_Condition(std::move(condition)),
        m_Trace(std::move(trace)),
        m_LogType(logType) {}
  LogType GetLogType() const { return m_LogType; }
  const std::string& Time() const { return m_Time; }
  const std::string& Condition() const { return m_Condition; }
  const std::string& Trace() const { return m_Trace; }

 private:
  std::string m_Time;
  std::string m_Condition;
  std::string m_Trace;
  LogType m_LogType;
};

class GameLog {
 public:
  // Info until someone sets another level.
  GameLog() = default;

  // Info in debug builds, Warning otherwise.
  void Initialize(bool debugBuild);
  void SetLogLevel(GameLogLevel logLevel) { m_LogLevel = logLevel; }
  GameLogLevel GetLogLevel() const { return m_LogLevel; }

  static std::string GetTagText(std::string_view tag) {
    std::string text;
    text.reserve(tag.size() + 3);
    text.append("[").append(tag).append("] ");
    return text;
  }
  // Text form of a message object: "Null" for no object, numbers in invariant text.
  template <class T>
  static std::string GetString(const T& message);

  // Untagged forms pass the message unchanged; tagged forms prefix the tag.
  template <class T>
  void Log(const T& message) const {
    if (m_LogLevel == GameLogLevel::Info) WriteInfo(GetString(message));
  }
  template <class T>
  void Log(std::string_view tag, const T& message) const {
    if (m_LogLevel == GameLogLevel::Info) WriteInfo(GetTagText(tag) + GetString(message));
  }
  template <class T>
  void LogWarning(const T& message) const {
    if (m_LogLevel <= GameLogLevel::Warning) WriteWarning(GetString(message));
  }
  template <class T>
  void LogWarning(std::string_view tag, const T& message) const {
    if (m_LogLevel <= GameLogLevel::Warning) WriteWarning(GetTagText(tag) + GetString(message));
  }
  template <class T>
  void LogError(const T& message) const {
    if (m_LogLevel != GameLogLevel::Disabled) WriteError(GetString(message));
  }
  template <class T>
  void LogError(std::string_view tag, const T& message) const {
    if (m_LogLevel != GameLogLevel::Disabled) WriteError(GetTagText(tag) + GetString(message));
  }
  void LogException(const std::exception& e) const;

 private:
  static void WriteInfo(const std::string& text);
  static void WriteWarning(const std::string& text);
  static void WriteError(const std::string& text);

  GameLogLevel m_LogLevel = GameLogLevel::Info;
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <class T>
std::string GameLog::GetString(const T& message) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return "Null";
  } else if constexpr (std::is_same_v<U, bool>) {
    return message ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    if constexpr (std::is_pointer_v<U>) {  // arrays are never null
      if (message == nullptr) return "Null";
    }
    return std::string(std::string_view(message));
  } else if constexpr (std::is_arithmetic_v<U>) {
    // fmt writes the shortest text that reads back the same value, with a '.' separator,
    // whatever the locale.
    return fmt::format("{}", message);
  } else if constexpr (detail::IsOptional<U>::value) {
    return message ? GetString(*message) : std::string("Null");
  } else if constexpr (std::is_pointer_v<U>) {
    return message ? GetString(*message) : std::string("Null");
  } else {
    return fmt::format("{}", message);
  }
}

}  // namespace foundation
