// The enemy bases of a level fly the flag of the rival they stand for: a base made from a chunk
// template gets its team's rival's avatar and name once a match has them, and the world draws
// them beside the base; a base with no rival for its team, or a level without a match, flies
// none.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/enemy_base_flag.h"
#include "app/world_renderer.h"
#include "battle/opponents/opponent_components.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/general_settings.h"
#include "game/screens/render_camera.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_templates.h"
#include "online/match_maker.h"
#include "tests/app/lane_camera.h"

namespace {

using Element = app::WorldSnapshot::Element;

// A level of one chunk and a match maker whose matches the test makes.
struct FlaggedLevel {
  // `beforeStart` runs once the level is built and before its first frame.
  explicit FlaggedLevel(const std::function<void(FlaggedLevel&)>& beforeStart = {}) {
    engine::log::SetConsoleEnabled(false);
    container.BindInstance<online::IMatchMaker>(matchMaker);
    container.BindInstance<foundation::GeneralSettings>(settings);
    // A multi-faction chunk: the bases of teams 1 and 2.
    const nlohmann::json chunk = {
        {"name", "Chunk"},
        {"children",
         {{{"name", "Opponent_T1"},
           {"position", {-4, 0, 30}},
           {"components", {{{"type", "Opponent"}, {"m_Team", 1}, {"m_Lives", 400}}}}},
          {{"name", "Opponent_T2"},
           {"position", {4, 0, 30}},
           {"components", {{{"type", "Opponent"}, {"m_Team", 2}, {"m_Lives", 400}}}}}}}};
    level::LevelTemplates templates([chunk](const std::string&) { return chunk; }, &registrars);
    const level::LevelTemplates::Entry* entry = templates.Get("LD_Test");
    EXPECT_NE(entry, nullptr);
    if (entry) container.InstantiatePrefab(loop.Scenes(), entry->templ);
    if (beforeStart) beforeStart(*this);
    loop.Frame(1.0f / 60.0f);  // the bases start and listen for the match
  }
  // The world's bases by team.
  std::map<int, Element> Bases() {
    std::map<int, Element> bases;
    for (const Element& e : app::CollectWorld(loop.Scenes(), nullptr).elements) {
      if (e.kind == Element::Kind::Base) bases[e.team] = e;
    }
    return bases;
  }
  void Play(game::GameMode mode, int rivals) {
    game::Match match;
    match.GameMode = mode;
    for (int k = 0; k < rivals; ++k) {
      game::StarRankDioramaProgressPlayerProfile rival;
      rival.UserProfile.Name = "Rival" + std::to_string(k + 1);
      rival.UserProfile.Avatar = "avatar_" + std::to_string(k + 1);
      match.Rivals.push_back(rival);
    }
    matchMaker.OnMatchMakerSetup(match);
  }

  level::LevelComponentRegistrars registrars{{[](engine::ComponentRegistry& r) {
    battle::RegisterOpponentComponentsWith(r, app::AddOpponentFlagTo);
  }}};
  foundation::GeneralSettings settings;
  online::MatchMaker matchMaker{nullptr};
  engine::di::Container container;
  engine::FrameLoop loop;
};

TEST(EnemyBaseFlags, EachBaseFliesTheFlagOfItsTeamsRivalAndTheWorldDrawsIt) {
  FlaggedLevel level;
  level.Play(game::GameMode::Multifaction, 2);
  std::map<int, Element> bases = level.Bases();
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(bases[1].label, "400") << "still the authored base, with its life";
  for (int team : {1, 2}) {
    EXPECT_TRUE(bases[team].flagged) << team;
    EXPECT_EQ(bases[team].flagName, "Rival" + std::to_string(team));
    EXPECT_EQ(bases[team].flagAvatar, "avatar_" + std::to_string(team));
  }

  app::WorldSnapshot world;
  for (const auto& [team, base] : bases) world.elements.push_back(base);
  engine::render::DrawList list;
  app::DrawWorld(world, test_support::LaneCamera(), list);
  int names = 0, icons = 0;
  float lowestLife = std::numeric_limits<float>::max(),
        highestFlag = std::numeric_limits<float>::lowest();
  for (const engine::render::DrawCommand& c : list.Commands()) {
    if (c.kind != engine::render::DrawCommand::Kind::Text) continue;
    const bool name = c.text == "Rival1" || c.text == "Rival2";
    if (c.icon) ++icons;
    if (name) ++names;
    if (c.icon || name) highestFlag = std::max(highestFlag, c.rect.y + c.rect.height * 0.5f);
    if (c.text == "400") lowestLife = std::min(lowestLife, c.rect.y);
  }
  EXPECT_EQ(names, 2);
  EXPECT_EQ(icons, 2) << "each banner shows its rival's avatar";
  // The far end of the lane often cuts off a base's top, where its life is shown: the flag
  // stands beside the base, lower down (screen y grows upwards).
  EXPECT_LT(highestFlag, lowestLife);
}

TEST(EnemyBaseFlags, NoRivalForTheTeamOrNoMatchFliesNone) {
  FlaggedLevel level;
  for (const auto& [team, base] : level.Bases()) EXPECT_FALSE(base.flagged) << "before the match, team " << team;
  // One rival: the base of team 2 stands for no one.
  level.Play(game::GameMode::Normal, 1);
  std::map<int, Element> bases = level.Bases();
  EXPECT_TRUE(bases[1].flagged);
  EXPECT_EQ(bases[1].flagName, "Rival1");
  EXPECT_FALSE(bases[2].flagged);
  EXPECT_TRUE(bases[2].flagName.empty());
}

TEST(EnemyBaseFlags, AMatchMadeAsTheLevelIsBuiltIsFlownAndALaterOneReplacesIt) {
  // A revenge makes its match in the frame its level is built, before the bases start.
  FlaggedLevel level([](FlaggedLevel& l) { l.matchMaker.CreateMatch(game::GameMode::Multifaction, 2); });
  std::map<int, Element> bases = level.Bases();
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_TRUE(bases[1].flagged);
  EXPECT_TRUE(bases[2].flagged);
  EXPECT_FALSE(bases[2].flagName.empty());
  // The next match names one rival: team 2's flag comes down, team 1's shows the new rival.
  level.Play(game::GameMode::Normal, 1);
  bases = level.Bases();
  EXPECT_EQ(bases[1].flagName, "Rival1");
  EXPECT_FALSE(bases[2].flagged);
  level.Play(game::GameMode::Bonus, 0);
  EXPECT_FALSE(level.Bases()[1].flagged);
}

TEST(EnemyBaseFlags, ALevelWithoutARivalModeKeepsItsBasesUnflagged) {
  // A boss or bonus level's match names no base's rival.
  for (game::GameMode mode : {game::GameMode::Boss, game::GameMode::Bonus, game::GameMode::AI}) {
    FlaggedLevel level;
    level.Play(mode, 2);
    for (const auto& [team, base] : level.Bases()) EXPECT_FALSE(base.flagged) << static_cast<int>(mode);
  }
}

}  // namespace
