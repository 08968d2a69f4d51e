// In a window on a display (ctest runs this under xvfb-run as velmora_sound), a level's 600
// frames are heard: SDL's file driver writes what the mixer plays, and it is not silence; with
// the player's "SoundVolume" at 0 it is only silence. Without a display the test is skipped
// (the headless game plays nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/game_host.h"
#include "engine/audio/mixer_player.h"
#include "engine/io/data_path.h"
#include "engine/log/log.h"
#include "engine/prefs/sqlite_player_prefs.h"
#include "tests/support/fresh_folder.h"

namespace {

struct Heard {
  std::string bytes;
  int started = 0;
};

Heard PlayALevel(const std::string& name, std::optional<float> soundVolume, int frames) {
  // The data folder and the heard sound side by side in a folder of the run's own.
  const auto root = ::test_support::FreshFolder("velmora_sound_" + name);
  const auto dir = root / "data";
  std::filesystem::create_directories(dir);
  if (soundVolume) {
    auto prefs = engine::prefs::SqlitePlayerPrefs::InDataFolder(engine::io::DataPath(dir));
    prefs->SetFloat("SoundVolume", *soundVolume);
    prefs->Save();
  }
  const std::string file = (root / "heard.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Heard heard;
  {
    app::GameOptions options;
    options.dataDir = dir.string();
    options.configFile = "no-such-remote-config.json";
    options.seed = 1;
    options.autoplay = true;
    options.headless = false;
    options.frames = frames;
    options.windowWidth = 270;
    options.windowHeight = 480;
    app::GameHost host(options);
    EXPECT_TRUE(host.Boot());
    EXPECT_TRUE(host.HasWindow());
    EXPECT_NE(host.SoundPlayer(), nullptr);
    EXPECT_EQ(host.Run({}), 0);
    if (host.SoundPlayer()) heard.started = host.SoundPlayer()->Started();
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  heard.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return heard;
}

bool Silent(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

TEST(WindowSound, ALevelInAWindowIsHeardAndSilentAtSoundVolumeZero) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run (ctest's velmora_sound)";
  engine::log::SetConsoleEnabled(false);
  const Heard loud = PlayALevel("loud", std::nullopt, 600);
  EXPECT_GT(loud.started, 0) << "no sound was started in 600 frames of a level";
  ASSERT_GT(loud.bytes.size(), 10000u) << "the file driver wrote (almost) nothing";
  EXPECT_FALSE(Silent(loud.bytes));

  // Muted from the first frame: a shorter run shows it as well.
  const Heard muted = PlayALevel("muted", 0.0f, 400);
  EXPECT_EQ(muted.started, 0);
  ASSERT_GT(muted.bytes.size(), 10000u);
  EXPECT_TRUE(Silent(muted.bytes));
}

}  // namespace
