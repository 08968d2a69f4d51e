/*
 * Sends log lines through one spdlog logger to a distributing sink, which passes each line to the
 * sinks attached at that moment: console, files and captures. Write is the single gate, comparing
 * a message with the level in the shared State before the logger sees it, so a capture holds just
 * what passed that level. Captures attach a sink when built and detach it when destroyed, and
 * their readers share a mutex with the logging side.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace engine::log {
namespace {

// Keeps lines in memory for Capture. Readers take lines_mutex directly on the public field, so
// sink_it_ takes it too, besides the lock base_sink already holds around the call.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Line> lines;
  std::mutex lines_mutex;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    Level level = Level::Info;
    switch (msg.level) {
      case spdlog::level::trace:
      case spdlog::level::debug: level = Level::Debug; break;
      case spdlog::level::info: level = Level::Info; break;
      case spdlog::level::warn: level = Level::Warning; break;
      default: level = Level::Error; break;
    }
    std::lock_guard<std::mutex> lock(lines_mutex);
    // The text is copied because the payload is a view that need not outlive this call.
    lines.push_back(Line{level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

struct State {
  std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::shared_ptr<spdlog::sinks::stdout_sink_mt> console =
      std::make_shared<spdlog::sinks::stdout_sink_mt>();
  std::shared_ptr<spdlog::logger> logger;
  Level level = Level::Info;
  bool consoleEnabled = true;

  State() {
    console->set_pattern("[%H:%M:%S.%e] [%l] %v");
    dist->add_sink(console);
    logger = std::make_shared<spdlog::logger>("velmora", dist);
    // The logger lets everything through, which leaves State::level as the only filter.
    logger->set_level(spdlog::level::trace);
    // Warnings and errors are flushed at once; lower levels may wait in a file's buffer.
    logger->flush_on(spdlog::level::warn);
  }
};

State& GetState() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static State state;
  return state;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

const char* LevelName(Level level) {
  switch (level) {
    case Level::Debug: return "Debug";
    case Level::Info: return "Info";
    case Level::Warning: return "Warning";
    case Level::Error: return "Error";
    case Level::Off: return "Off";
  }
  return "?";
}

void Write(Level level, std::string_view message) {
  State& s = GetState();
  // Off is the highest level, so as a threshold it drops every message. A message sent at Off
  // would pass the comparison, hence the second test.
  if (level < s.level || level == Level::Off) return;
  // The message goes in as an argument, not as the format, so braces in it are printed as they
  // are.
  s.logger->log(ToSpd(level), "{}", message);
}

void SetLevel(Level level) { GetState().level = level; }
Level GetLevel() { return GetState().level; }

bool AddFileSink(const std::string& path) {
  try {
    // False means append rather than truncate. The constructor throws when the file can't be
    // opened.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    GetState().dist->add_sink(sink);
    return true;
  } catch (const std::exception& e) {
    // Goes to the sinks already attached, as the new one was not added.
    Error("Cannot open log file {}: {}", path, e.what());
    return false;
  }
}

void SetConsoleEnabled(bool enabled) {
  State& s = GetState();
  // Without this, enabling twice would attach the console sink twice and print each line twice.
  if (enabled == s.consoleEnabled) return;
  s.consoleEnabled = enabled;
  if (enabled) {
    s.dist->add_sink(s.console);
  } else {
    s.dist->remove_sink(s.console);
  }
}

void Exception(std::string_view where, const std::exception& e) {
  Error("Exception in {}: {}", where, e.what());
}

void UnknownException(std::string_view where) { Error("Unknown exception in {}", where); }

struct Capture::Impl {
  // Shared with the distributing sink while the capture is attached.
  std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

Capture::Capture() : m_Impl(new Impl) { GetState().dist->add_sink(m_Impl->sink); }

Capture::~Capture() {
  // Detached before Impl is freed, so no further lines are sent to this sink.
  GetState().dist->remove_sink(m_Impl->sink);
  delete m_Impl;
}

std::vector<Line> Capture::Lines() const {
  std::lock_guard<std::mutex> lock(m_Impl->sink->lines_mutex);
  return m_Impl->sink->lines;
}

std::vector<std::string> Capture::Texts() const {
  std::vector<std::string> out;
  // Lines() returns a copy taken under the lock, so the loop runs without holding it.
  for (const Line& l : Lines()) out.push_back(l.text);
  return out;
}

std::size_t Capture::Count(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(m_Impl->sink->lines_mutex);
  // Counts matching lines, not occurrences: a line holding the fragment twice adds one, and an
  // empty fragment matches every line.
  return static_cast<std::size_t>(
      std::count_if(m_Impl->sink->lines.begin(), m_Impl->sink->lines.end(),
                    [&](const Line& l) { return l.text.find(fragment) != std::string::npos; }));
}

std::size_t Capture::Count(Level level) const {
  std::lock_guard<std::mutex> lock(m_Impl->sink->lines_mutex);
  return static_cast<std::size_t>(std::count_if(m_Impl->sink->lines.begin(),
                                                m_Impl->sink->lines.end(),
                                                [&](const Line& l) { return l.level == level; }));
}

void Capture::Clear() {
  std::lock_guard<std::mutex> lock(m_Impl->sink->lines_mutex);
  m_Impl->sink->lines.clear();
}

}  // namespace engine::log
