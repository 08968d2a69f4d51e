#pragma once
// The engine log: levels and sinks on spdlog. Everything the game logs ends here,
// on standard output by default, optionally in a file, and in a capture for tests.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error, Off };

const char* LevelName(Level level);

// Writes one line. Messages below the current level are dropped.
void Write(Level level, std::string_view message);

void SetLevel(Level level);
Level GetLevel();

// Also writes every line to this file (appending). Returns false when it cannot be opened.
bool AddFileSink(const std::string& path);

// Turns the console sink off or on (tests and benchmarks keep their output short).
void SetConsoleEnabled(bool enabled);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
  if (GetLevel() <= Level::Debug) Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
  if (GetLevel() <= Level::Info) Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
  if (GetLevel() <= Level::Warning) Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
  if (GetLevel() <= Level::Error) Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// An exception that escaped a callback: logged with where it happened, then the caller goes on.
void Exception(std::string_view where, const std::exception& e);
void UnknownException(std::string_view where);

struct Line {
  Level level;
  std::string text;
};

// Collects every line written while it lives (nested captures each see all lines).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;
  // Lines whose text contains the fragment.
  std::size_t Count(std::string_view fragment) const;
  std::size_t Count(Level level) const;
  bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
  void Clear();

 private:
  struct Impl;
  Impl* m_Impl;
};

}  // namespace engine::log
