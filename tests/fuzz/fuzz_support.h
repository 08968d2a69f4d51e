#pragma once
// Shared by the fuzz targets: the libFuzzer entry point's declaration, a quiet log, and a small
// reader that splits one input into several values.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace test_support {

// Fuzz runs log a great deal; only the sanitizers' reports matter.
inline void QuietLog() {
  static const bool once = [] {
    engine::log::SetConsoleEnabled(false);
    engine::log::SetLevel(engine::log::Level::Off);
    return true;
  }();
  (void)once;
}

// A folder of this process's own for targets that read files, made once and left to the system's
// temp cleaning; WriteInput puts one input into a file there.
inline const std::filesystem::path& FuzzFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()) ? pattern : std::string("."));
  }();
  return folder;
}
inline std::filesystem::path WriteInput(const std::string& name, std::string_view bytes) {
  const std::filesystem::path file = FuzzFolder() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Takes values off the front of an input; past the end every read gives 0 or empty text.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : m_Rest(AsText(data, size)) {}

  bool Empty() const { return m_Rest.empty(); }
  std::uint8_t Byte() {
    if (m_Rest.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(m_Rest.front());
    m_Rest.remove_prefix(1);
    return b;
  }
  // Text up to the next separator byte (dropped), or the rest.
  std::string_view Until(char separator) {
    const std::size_t at = m_Rest.find(separator);
    std::string_view part = m_Rest.substr(0, at);
    m_Rest = at == std::string_view::npos ? std::string_view{} : m_Rest.substr(at + 1);
    return part;
  }
  std::string_view Rest() {
    std::string_view all = m_Rest;
    m_Rest = {};
    return all;
  }

 private:
  std::string_view m_Rest;
};

}  // namespace test_support
