// The champions in the running game: with the remote configuration switching champions and
// their ultimates on, the scripted player's fever fires the selected champion, and once the
// champions' kills fill the bar the scripted player aims and fires the ultimate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "collection/armory_configuration.h"
#include "engine/log/log.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, separator) : "") + parts[i];
  return text;
}

// The built-in tuning string with every mob's enemy spawn rate (its fourth value) set: the
// first level is gentle, and forty champion kills need a busier one.
std::string TuningWithEnemySpawnRate(const std::string& rate) {
  std::vector<std::string> sections = Split(collection::DefaultArmoryTuningString(), '$');
  std::vector<std::string> mobs = Split(sections.at(2), '|');
  for (std::string& mob : mobs) {
    std::vector<std::string> values = Split(mob, ';');
    values.at(3) = rate;
    mob = Join(values, ';');
  }
  sections[2] = Join(mobs, '|');
  return Join(sections, '$');
}

TEST(ChampionsAutoplay, TheFeverFiresTheChampionAndItsKillsFireTheUltimate) {
  engine::log::SetConsoleEnabled(false);
  const auto dir = ::test_support::FreshFolder("velmora_champions");
  const auto config = dir / "remote_config.json";
  std::ofstream(config) << nlohmann::json{
      {"ArmoryConfiguration",
       {{"AreChampionsEnabled", true},
        {"AreChampionUltimatesEnabled", true},
        {"CardsCannonsMobsChampionsConfig", TuningWithEnemySpawnRate("3.0")}}}}
                               .dump();
  app::GameOptions options;
  options.dataDir = (dir / "data").string();
  options.configFile = config.string();
  options.seed = 1;
  options.autoplay = true;
  engine::log::Capture log;
  {
    app::GameHost host(options, {});
    ASSERT_TRUE(host.Boot());
    for (int i = 0; i < 3600 && !log.Contains("Level outcome"); ++i) {
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
    }
  }
  EXPECT_TRUE(log.Contains("Champion: WarlordChampion level 1 with its ultimate"));
  EXPECT_TRUE(log.Contains("Fever shot: the champion"));
  EXPECT_TRUE(log.Contains("Ultimate ready"));
  EXPECT_TRUE(log.Contains("Ultimate: triggered"));
  EXPECT_TRUE(log.Contains("Ultimate: finished"));
  EXPECT_TRUE(log.Contains("Level outcome: success"));
  for (const engine::log::Line& line : log.Lines()) {
    if (line.level >= engine::log::Level::Error) {
      EXPECT_NE(line.text.find("Trusted Time"), std::string::npos) << line.text;
    }
  }
}

}  // namespace
