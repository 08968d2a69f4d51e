// The level's match widgets: which rival elements show for each mode and mode of PvP, which
// rival's avatar flies over an enemy base, and the opponent's card of the result screens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "game/economy/i_card_data.h"
#include "online/match_widgets.h"
#include "online/rival_ui_setup.h"
#include "screens_fixture.h"

namespace online {
namespace {

using test_support::ScreensScene;

struct MatchWidgets : ::testing::Test {
  MatchWidgets() { root = &scene.loop.Scenes().CreateGameObject("Level"); }
  RivalUISetup& Side(const std::string& name) {
    return engine::ui::build::Rect(*root, name, {100, 100}, {0, 0}).AddComponent<RivalUISetup>();
  }
  ScreensScene scene;
  engine::GameObject* root = nullptr;
};

TEST_F(MatchWidgets, TheConfiguratorShowsTheElementsOfTheMode) {
  struct Case {
    game::GameMode mode;
    int rivals;
    bool server;
    bool one, defence, two, bonus, boss;
  };
  const Case cases[] = {
      {game::GameMode::Normal, 1, false, true, false, false, false, false},
      {game::GameMode::Normal, 1, true, false, true, false, false, false},
      {game::GameMode::AI, 1, true, false, true, false, false, false},
      {game::GameMode::Multifaction, 2, true, false, false, true, false, false},
      {game::GameMode::Bonus, 0, false, false, false, false, true, false},
      {game::GameMode::Boss, 1, false, false, false, false, false, true},
  };
  engine::GameObject& holder = root->CreateChild("Configurator");
  auto& configurator = holder.AddComponent<RivalConfigurator>();
  configurator.m_RivalVsOne = &Side("One");
  configurator.m_RivalVsOneTrueAttackDefence = &Side("Defence");
  configurator.m_RivalVsTwo = &Side("Two");
  configurator.m_RivalBonus = &root->CreateChild("Bonus");
  configurator.m_RivalBoss = &root->CreateChild("Boss");
  scene.container.InjectGameObject(holder);
  scene.Frame();
  EXPECT_FALSE(holder.ActiveSelf()) << "no match yet";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.server);
    scene.pvp.enabled = c.server;
    scene.matchMaker.CreateMatch(c.mode, c.rivals);
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_EQ(configurator.m_RivalVsOne->GetGameObject().ActiveSelf(), c.one);
    EXPECT_EQ(configurator.m_RivalVsOneTrueAttackDefence->GetGameObject().ActiveSelf(), c.defence);
    EXPECT_EQ(configurator.m_RivalVsTwo->GetGameObject().ActiveSelf(), c.two);
    EXPECT_EQ(configurator.m_RivalBonus->ActiveSelf(), c.bonus);
    EXPECT_EQ(configurator.m_RivalBoss->ActiveSelf(), c.boss);
  }
}

TEST_F(MatchWidgets, AnEnemyBaseShowsTheAvatarOfItsRival) {
  scene.pvp.enabled = false;
  auto flag = [this](int team) {
    engine::GameObject& base = root->CreateChild("Base" + std::to_string(team));
    auto& controller = base.AddComponent<OpponentFlagController>();
    controller.m_OpponentTeamId = team;
    engine::ui::Image& image = engine::ui::build::Panel(base, "Flag", {10, 10}, {0, 0});
    image.GetGameObject().SetActive(false);
    controller.m_PlayerProfileFlag = &image;
    scene.container.InjectGameObject(base);
    return &image;
  };
  engine::ui::Image* first = flag(1);
  engine::ui::Image* second = flag(2);
  scene.Frame();
  game::Match match;
  match.GameMode = game::GameMode::Multifaction;
  match.Rivals.resize(2);
  match.Rivals[0].UserProfile.Avatar = "avatar-a";
  match.Rivals[1].UserProfile.Avatar = "avatar-b";
  scene.matchMaker.OnMatchMakerSetup(match);
  EXPECT_EQ(second->Sprite(), "avatar-b") << "team 2 shows rival 1";
  EXPECT_TRUE(second->GetGameObject().ActiveSelf());
  EXPECT_EQ(first->Sprite(), "avatar-a");
  // One rival only: the base of team 2 keeps its flag as it was.
  second->GetGameObject().SetActive(false);
  match.GameMode = game::GameMode::Normal;
  match.Rivals.resize(1);
  scene.matchMaker.OnMatchMakerSetup(match);
  EXPECT_FALSE(second->GetGameObject().ActiveSelf());
}

// The rival's card as the attack carries it: its picture for the rival's side and its level.
struct RivalCard final : game::ICardData {
  RivalCard(int level, std::string image) : m_Level(level), m_Image(std::move(image)) {}
  int Id() const override { return 3; }
  int ReferenceId() const override { return 3; }
  game::CardType Type() const override { return game::CardType::Mob; }
  int Level() const override { return m_Level; }
  int MaxLevel() const override { return 20; }
  std::string CardNameKey() const override { return "card_3"; }
  std::string MainImage() const override { return "mob-3"; }
  std::string MainImageRival() const override { return m_Image; }
  int m_Level;
  std::string m_Image;
};

TEST_F(MatchWidgets, TheOpponentCardShowsTheAttackedRivalsCardEachTimeItShows) {
  OpponentCardWidget& card = BuildOpponentCardWidget(*root, {0, 0});
  engine::GameObject& object = card.GetGameObject();
  object.SetActive(false);
  scene.container.InjectGameObject(object);
  const engine::ui::Image& image = *card.m_CardImage.Get();
  const engine::ui::Text& level = *card.m_LevelText.Get();
  auto show = [&] {
    object.SetActive(false);
    object.SetActive(true);
    scene.Frame();
  };
  // A level that is no attack: the card keeps its empty face.
  scene.pvp.attack.reset();
  show();
  EXPECT_EQ(image.Sprite(), "");
  EXPECT_EQ(level.GetText(), "");
  // An attack on a rival with a card: the rival's picture and level, read as the screen shows.
  scene.pvp.attack = TruePvpAttackType::DirectAttack;
  scene.pvp.rivalCard = std::make_shared<RivalCard>(7, "mob-3-rival");
  show();
  EXPECT_EQ(image.Sprite(), "mob-3-rival");
  EXPECT_EQ(level.GetText(), "7");
  // A later attack whose rival shows no card leaves the last one; with the feature off the
  // card is not read at all.
  scene.pvp.rivalCard.reset();
  show();
  EXPECT_EQ(image.Sprite(), "mob-3-rival");
  scene.pvp.enabled = false;
  scene.pvp.rivalCard = std::make_shared<RivalCard>(9, "mob-9-rival");
  show();
  EXPECT_EQ(image.Sprite(), "mob-3-rival");
  EXPECT_EQ(level.GetText(), "7");
  // Back on: the new rival's card.
  scene.pvp.enabled = true;
  show();
  EXPECT_EQ(image.Sprite(), "mob-9-rival");
  EXPECT_EQ(level.GetText(), "9");
}

}  // namespace
}  // namespace online
