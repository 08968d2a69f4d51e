/*
 * Checks the text a name tag shows for a human or computer-played carrier, and how it follows the
 * shared settings. Most tags are made by Make and told their carrier through Init; the last test
 * instead lets tags find their carrier from an authored path when they wake. Settings changed
 * after a tag is set up are followed by a change notification before the text is read again.
 */
#include <set>

#include <gtest/gtest.h>

#include "battle/defence/player_nickname.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"

namespace battle {
namespace {

class NameTagTest : public ::testing::Test {
 protected:
  PlayerNickname& Make() {
    auto& tag = loop.Scenes().CreateGameObject("Tag").AddComponent<PlayerNickname>();
    tag.m_NicknamePool.m_Strings = {"Tobrin", "Alvek", "Sarny", "Quill"};
    tag.SetSettings(&settings);
    tag.SetRandom(&random);
    tag.Awake();  // subscribe with the settings set
    return tag;
  }
  // Tags are given pointers to the settings and the random source, so both are declared before the
  // loop: members are destroyed in reverse order, and the scene with its tags goes first.
  NameTagSettings settings;
  foundation::StdRandomSource random{5};
  engine::FrameLoop loop;
};

TEST_F(NameTagTest, TextByCarrierAndSettings) {
  PlayerNickname& human = Make();
  human.Init(PlayerNickname::Carrier::Human);
  EXPECT_EQ(human.Text(), "YOU ");
  settings.s_PlayerFlag = EFlag::FR;
  settings.OnNameSettingsChanged();
  EXPECT_EQ(human.Text(), "YOU <sprite=\"Flags\" name=FR>");

  // Set before the second tag's Init, so that tag needs no notification to show the fixed name.
  settings.s_ForceAIName = true;
  PlayerNickname& ai = Make();
  ai.Init(PlayerNickname::Carrier::AI);
  EXPECT_EQ(ai.Text(), "Rookie <sprite=\"Flags\" name=US>");
  settings.s_EnableNicknames = false;
  // One notification reaches both tags, and each goes blank.
  settings.OnNameSettingsChanged();
  EXPECT_EQ(ai.Text(), "");
  EXPECT_EQ(human.Text(), "");
}

TEST_F(NameTagTest, AnAIGetsANewNameAndAFlagAtEveryRefreshNeverNone) {
  PlayerNickname& ai = Make();
  ai.Init(PlayerNickname::Carrier::AI);
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    ai.RefreshName();
    EXPECT_EQ(ai.Text().find("name=NONE"), std::string::npos);
    EXPECT_NE(ai.Text().find("<sprite=\"Flags\" name="), std::string::npos);
    seen.insert(ai.Text());
  }
  // The pool has four names, so names alone could give at most four different texts. Six or more
  // prove that the flag changes between refreshes too.
  EXPECT_GT(seen.size(), 5u);
}

}  // namespace
}  // namespace battle

#include <nlohmann/json.hpp>

#include "battle/opponents/ai_player.h"
#include "engine/log/log.h"
#include "engine/scene/transform.h"

namespace battle {
namespace {

// A tag authored under its carrier shows itself for it when it wakes: a random name with a
// flag over a computer-played carrier, the player's own name over any other.
TEST_F(NameTagTest, AnAuthoredTagShowsForTheCarrierAboveIt) {
  auto tagUnder = [&](engine::GameObject& carrier) -> PlayerNickname& {
    engine::GameObject& go = carrier.CreateChild("NameTag");
    go.SetActive(false);
    auto& tag = go.AddComponent<PlayerNickname>();
    // The path \"..\" leads to the tag's parent, the carrier. Path, names, settings and random
    // source are set before activation, because the tag picks its text as it wakes.
    tag.Load({{"m_Player", ".."}, {"m_NicknamePool", {"Kessa", "Marnik"}}});
    tag.SetSettings(&settings);
    tag.SetRandom(&random);
    go.SetActive(true);
    return tag;
  };
  engine::GameObject& rival = loop.Scenes().CreateGameObject("RivalCarrier");
  // Added before the tag is made, since this component is what marks the carrier as
  // computer-played.
  rival.AddComponent<AIPlayer>();
  PlayerNickname& ai = tagUnder(rival);
  EXPECT_EQ(ai.GetCarrier(), PlayerNickname::Carrier::AI);
  EXPECT_TRUE(ai.Text().starts_with("Kessa <sprite=\"Flags\" name=") ||
              ai.Text().starts_with("Marnik <sprite=\"Flags\" name="))
      << ai.Text();
  EXPECT_EQ(ai.Text().find("name=NONE"), std::string::npos);

  PlayerNickname& human = tagUnder(loop.Scenes().CreateGameObject("Carrier"));
  EXPECT_EQ(human.Text(), "YOU ");

  engine::log::Capture log;
  engine::GameObject& lost = loop.Scenes().CreateGameObject("Lost");
  lost.SetActive(false);
  auto& orphan = lost.AddComponent<PlayerNickname>();
  // A path that leads nowhere leaves the tag without a carrier and is logged by its path.
  orphan.Load({{"m_Player", "Nowhere"}});
  lost.SetActive(true);
  EXPECT_EQ(orphan.GetCarrier(), PlayerNickname::Carrier::None);
  EXPECT_TRUE(log.Contains("no carrier at 'Nowhere'"));
}

}  // namespace
}  // namespace battle
