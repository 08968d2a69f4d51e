// The folders form layers, and includes only point down them:
//
//   app/          may include anything below it
//   autoplay/     the scripted player: may include anything below it (it reads every feature)
//   battle/ level/ home/ collection/ online/ events/ season/ platform/ devtools/
//                 (subsystems) include game/, foundation/ and engine/, and another subsystem
//                 only through one of its interface headers
//   game/         the model the subsystems share (wallet, rewards, progression, phase):
//                 includes only foundation/ and engine/
//   foundation/   includes only engine/
//   engine/       includes only itself
//
// An interface header is a header whose file name starts with `i_` (an abstract `I...` class,
// with at most the plain records and enums that go with it), or one of the few enum and
// plain-record headers listed in kInterfaceHeaders below. Add a header to that list only when
// it declares no behaviour of its own: a subsystem that includes it needs no link to its owner.
//
// The scan reads every .h and .cpp below the source folders, from the project folder (the tests'
// working directory), and reports each offending include as `file:line: include`.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Layer { Engine = 0, Foundation = 1, Game = 2, Subsystem = 3, Autoplay = 4, App = 5 };

struct Folder {
  std::string_view name;
  Layer layer;
};

constexpr std::array kFolders{
    Folder{"engine", Layer::Engine},        Folder{"foundation", Layer::Foundation},
    Folder{"game", Layer::Game},
    Folder{"battle", Layer::Subsystem},     Folder{"level", Layer::Subsystem},
    Folder{"home", Layer::Subsystem},       Folder{"collection", Layer::Subsystem},
    Folder{"online", Layer::Subsystem},     Folder{"events", Layer::Subsystem},
    Folder{"season", Layer::Subsystem},     Folder{"platform", Layer::Subsystem},
    Folder{"devtools", Layer::Subsystem},   Folder{"autoplay", Layer::Autoplay},
    Folder{"app", Layer::App},
};

// Enums and plain records that other subsystems may include, beside the `i_` headers.
constexpr std::array<std::string_view, 3> kInterfaceHeaders{
    "battle/core/unit_types.h",
    "collection/mob_quorin_tune_override_parameters.h",
    // The protocol records' JSON rules: the league's and the piggy race's records declare
    // their members with them.
    "online/rpc/nakama_http_json.h",
};

std::optional<Folder> FolderOf(std::string_view path) {
  const std::string_view top = path.substr(0, path.find('/'));
  for (const Folder& f : kFolders) {
    if (f.name == top) return f;
  }
  return std::nullopt;
}

bool IsInterfaceHeader(std::string_view include) {
  const std::string_view file = include.substr(include.rfind('/') + 1);
  if (file.starts_with("i_") && file.ends_with(".h")) return true;
  return std::find(kInterfaceHeaders.begin(), kInterfaceHeaders.end(), include) !=
         kInterfaceHeaders.end();
}

// Why `from` (a file below a source folder) may not include `include`, or empty when it may.
std::string Violation(std::string_view from, std::string_view include) {
  const std::optional<Folder> src = FolderOf(from);
  const std::optional<Folder> dst = FolderOf(include);
  if (!src) return {};
  if (include.starts_with("../") || include.find("/../") != std::string_view::npos) {
    return "relative include (name the folder from the project root)";
  }
  if (!dst || include.find('/') == std::string_view::npos) return {};  // library or own file
  if (dst->name == src->name) return {};
  if (dst->layer > src->layer) return "goes up a layer";
  if (dst->layer == src->layer) {
    if (src->layer != Layer::Subsystem) return "crosses folders of one layer";
    if (!IsInterfaceHeader(include)) return "another subsystem's non-interface header";
  }
  return {};
}

struct Offence {
  std::string where;  // file:line: include
  std::string why;
};

std::vector<Offence> ScanFile(const fs::path& file, const std::string& relative) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Offence> found;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    const std::string include = m[1].str();
    std::string why = Violation(relative, include);
    if (!why.empty()) {
      found.push_back({relative + ":" + std::to_string(number) + ": " + include, std::move(why)});
    }
  }
  return found;
}

struct Scan {
  int files = 0;
  std::vector<Offence> offences;
};

Scan ScanTree(const fs::path& root) {
  Scan scan;
  for (const Folder& folder : kFolders) {
    const fs::path dir = root / folder.name;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++scan.files;
      const std::string relative = entry.path().lexically_relative(root).generic_string();
      for (Offence& o : ScanFile(entry.path(), relative)) scan.offences.push_back(std::move(o));
    }
  }
  std::sort(scan.offences.begin(), scan.offences.end(),
            [](const Offence& a, const Offence& b) { return a.where < b.where; });
  return scan;
}

TEST(LayerRule, CasesOfTheRule) {
  struct Case {
    const char* from;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"engine/ui/canvas.cpp", "engine/scene/game_object.h", true},
      {"engine/ui/canvas.cpp", "foundation/log/game_log.h", false},
      {"foundation/ui/ui_frame.cpp", "engine/scene/game_object.h", true},
      {"foundation/ui/ui_frame.cpp", "game/economy/i_currency_manager.h", false},  // up to game/
      {"foundation/ui/ui_frame.cpp", "home/i_diorama_manager.h", false},  // up, even to an I
      {"game/rewards/rewards_manager.cpp", "foundation/save/player_data.h", true},
      {"game/rewards/rewards_manager.cpp", "game/economy/currency_manager.h", true},
      {"game/rewards/rewards_manager.cpp", "online/i_player_shield_manager.h", false},
      {"game/economy/stars_manager.cpp", "home/diorama_manager.h", false},
      {"home/diorama_manager.cpp", "game/economy/stars_manager.h", true},  // not only an I
      {"foundation/ui/ui_frame.cpp", "app/installers.h", false},
      {"battle/bridge/mob_config.h", "game/economy/card_type.h", true},
      {"battle/bridge/mobs_manager.cpp", "collection/i_armory_manager.h", true},
      {"battle/bridge/mobs_manager.cpp", "collection/armory_raw_configurations.h", false},
      {"battle/bridge/mobs_manager.cpp", "game/screens/i_camera_manager.h", true},
      {"battle/bridge/mobs_manager.cpp", "level/cameras/camera_manager.h", false},
      {"battle/bridge/mobs_manager.cpp", "app/game_host.h", false},
      {"battle/bridge/mobs_manager.cpp", "battle/core/unit_data.h", true},
      {"home/main_menu_state.cpp", "foundation/ui/ui_frame.h", true},
      {"app/installers.cpp", "level/progression/progression_manager.h", true},
      {"app/game_host.cpp", "autoplay/flow.h", true},
      {"autoplay/armory_step.cpp", "collection/armory_screen.h", true},  // it reads the screens
      {"autoplay/flow.cpp", "app/game_host.h", false},
      {"level/cannon/cannon_scene.cpp", "autoplay/level_player.h", false},
      {"level/chunk.cpp", "../battle/core/unit_data.h", false},
      {"level/chunk.cpp", "gtest/gtest.h", true},
      {"level/chunk.cpp", "spdlog/spdlog.h", true},
      {"level/chunk.cpp", "level_local.h", true},  // beside the file
      {"level/chunk.cpp", "homework/x.h", true},   // not one of our folders
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violation(c.from, c.include).empty(), c.allowed) << c.from << " -> " << c.include;
  }
}

TEST(LayerRule, ListedInterfaceHeadersExistInASubsystem) {
  // A stale entry would quietly allow a future concrete header of that name.
  for (std::string_view header : kInterfaceHeaders) {
    const std::optional<Folder> folder = FolderOf(header);
    ASSERT_TRUE(folder.has_value()) << header;
    EXPECT_EQ(folder->layer, Layer::Subsystem) << header;
    EXPECT_TRUE(fs::is_regular_file(fs::path(header))) << header << " is listed but missing";
  }
}

TEST(LayerRule, NoIncludeGoesUpOrAcrossSubsystemsButToInterfaces) {
  const Scan scan = ScanTree(fs::current_path());
  // Run from elsewhere, the scan would find nothing and pass.
  ASSERT_GT(scan.files, 100) << "no source tree below " << fs::current_path();
  std::string report;
  for (const Offence& o : scan.offences) report += o.where + "   (" + o.why + ")\n";
  EXPECT_TRUE(scan.offences.empty()) << scan.offences.size() << " include(s) break the layers:\n"
                                     << report;
}

}  // namespace
