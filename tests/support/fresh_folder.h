#pragma once
// A folder of this test run's own under the temp folder, made afresh (mkdtemp): two test runs on
// one machine never write into each other's folders, whatever their names say.
//
//   const std::filesystem::path dir = test_support::FreshFolder("velmora_autoplay_win");

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_support {

inline std::filesystem::path FreshFolder(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder for " + name);
  return pattern;
}

}  // namespace test_support
