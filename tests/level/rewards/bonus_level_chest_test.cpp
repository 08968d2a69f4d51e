// The bonus level's coin chest: the damage its obstacle takes becomes coins, 100 stored damage
// (one shown life) at a time, and a won bonus level pays them; a lost one pays nothing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/settings/general_settings.h"
#include "level/lane/obstacles.h"
#include "level/rewards/bonus_level_chest.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

using test_support::StatesFixture;

class BonusLevelChestTest : public StatesFixture {
 protected:
  BonusLevelChestTest() {
    container.BindInstance<foundation::GeneralSettings>(generalSettings);
    nlohmann::json chunk = test_support::TestChunk({"BONUS_CHUNK"});
    chunk["children"].push_back(nlohmann::json::parse(R"({
        "name": "CoinTower", "position": [0, 0, 8],
        "components": [{"type": "AttackableObstacle", "m_Health": 50},
                       {"type": "BonusLevelChest", "m_CoinPerDamageTaken": 1,
                        "m_CoinUIObject": "Label"}],
        "children": [{"name": "Label"}]})"));
    assets["BonusChest"] = chunk;
  }

  // The chests unsubscribe from the fixture's dispatcher, which goes before the scene.
  ~BonusLevelChestTest() override {
    for (BonusLevelChest* chest : loop.Scenes().FindObjectsOfType<BonusLevelChest>(true)) {
      loop.Scenes().DestroyImmediate(&chest->GetGameObject());
    }
  }

  // A chest on its own object, woken with the scene's settings.
  BonusLevelChest& MakeChest(int coinPerDamage) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Chest");
    go.SetActive(false);
    obstacle = &go.AddComponent<AttackableObstacle>();
    BonusLevelChest& chest = go.AddComponent<BonusLevelChest>();
    chest.m_CoinPerDamageTaken = coinPerDamage;
    container.InjectGameObject(go);
    go.SetActive(true);
    return chest;
  }

  foundation::GeneralSettings generalSettings;
  AttackableObstacle* obstacle = nullptr;
};

TEST_F(BonusLevelChestTest, DamageBecomesCoinsOneShownLifeAtATime) {
  struct Case {
    float shootMultiplier;
    float scoreMultiplier;
    int coinPerDamage;
    std::vector<int> hits;  // stored damage
    std::vector<int> coins;  // after each hit
    int storedAfter;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1, {90, 90, 90}, {0, 1, 2}, 70},
      {1.0f, 1.0f, 2, {100, 1000}, {2, 22}, 0},
      // Score factor (1 / 2) x 1: three coins for two lives of three coins each, truncated.
      {2.0f, 1.0f, 3, {250, 99}, {3, 4}, 49},
      {1.0f, 1.0f, 1, {0, -40, 30}, {0, 0, 0}, 30},
  };
  for (const Case& c : cases) {
    generalSettings.ShootMultiplier = c.shootMultiplier;
    generalSettings.ShootMultiplierScoreMultiplier = c.scoreMultiplier;
    BonusLevelChest& chest = MakeChest(c.coinPerDamage);
    for (std::size_t i = 0; i < c.hits.size(); ++i) {
      obstacle->onTakenDamage.Invoke(c.hits[i]);
      EXPECT_EQ(chest.Coin, c.coins[i]) << "hit " << i << " of " << c.hits.size();
    }
    EXPECT_EQ(chest.StoredDamage(), c.storedAfter);
    loop.Scenes().DestroyImmediate(&chest.GetGameObject());
  }
}

// The coins a hit gains fly from the chest to its label, which counts them as they land; hits
// that come while coins still fly add theirs, and a label hidden mid-flight counts the rest at
// once. What the chest pays never waits on the flight.
TEST_F(BonusLevelChestTest, TheCoinsFlyToTheLabelThatCountsThemAsTheyLand) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("Chest");
  go.SetActive(false);
  obstacle = &go.AddComponent<AttackableObstacle>();
  engine::GameObject& labelObject = go.CreateChild("Label");
  auto& label = labelObject.AddComponent<engine::ui::Text>();
  BonusLevelChest& chest = go.AddComponent<BonusLevelChest>();
  chest.Load(nlohmann::json::parse(R"({"m_CoinPerDamageTaken": 1, "m_CoinDisplay": "Label"})"));
  container.InjectGameObject(go);
  go.SetActive(true);
  ASSERT_NE(chest.Flight(), nullptr);
  EXPECT_EQ(label.GetText(), "0");

  obstacle->onTakenDamage.Invoke(1200);
  EXPECT_EQ(chest.Coin, 12);
  EXPECT_EQ(label.GetText(), "0") << "counted before any coin flew";
  RunSeconds(0.2f);
  EXPECT_GT(chest.Flight()->Particles()->ParticleCount(), 0) << "no coin is drawn flying";
  obstacle->onTakenDamage.Invoke(500);
  EXPECT_EQ(chest.Coin, 17);
  RunSeconds(0.5f);
  EXPECT_GT(chest.ShownCoin(), 0);
  EXPECT_LT(chest.ShownCoin(), 17) << "the label rolls as the coins land";
  RunSeconds(1.5f);
  EXPECT_FALSE(chest.Flight()->IsFlying());
  EXPECT_EQ(label.GetText(), "17");

  obstacle->onTakenDamage.Invoke(300);
  RunSeconds(0.1f);
  labelObject.SetActive(false);
  EXPECT_EQ(chest.ShownCoin(), 20) << "a hidden label counts what still flew";
  EXPECT_EQ(label.GetText(), "20");
  loop.Scenes().DestroyImmediate(&go);
}

TEST_F(BonusLevelChestTest, AWonBonusLevelPaysItsChestsAsCoinsAndKills) {
  GameplayState& gameplay = MakeState({"BonusChest"}, /*bonus=*/true);
  gameplay.OnEnter();
  auto* chest = loop.Scenes().FindObjectOfType<BonusLevelChest>();
  ASSERT_NE(chest, nullptr);
  auto* tower = chest->GetGameObject().GetComponent<AttackableObstacle>();
  ASSERT_NE(tower, nullptr);
  tower->TakeDamageFromGameController(1200);
  EXPECT_EQ(chest->Coin, 12);

  participants.OnInputDown.Invoke();
  RunSeconds(4.0f);
  ASSERT_EQ(phases.back(), game::GamePhase::SUCCESS);
  EXPECT_EQ(rewards.earned, 12);
  EXPECT_EQ(gameplay.GetGamePlayData().KillCount, 12);
  EXPECT_FALSE(chest->GetGameObject().GetTransform().Find("Label")->GetGameObject().ActiveSelf())
      << "the count is hidden on success";
  gameplay.OnExit();
}

TEST_F(BonusLevelChestTest, ALostBonusLevelPaysNothingOfItsChests) {
  GameplayState& gameplay = MakeState({"BonusChest"}, /*bonus=*/true);
  gameplay.OnEnter();
  auto* chest = loop.Scenes().FindObjectOfType<BonusLevelChest>();
  ASSERT_NE(chest, nullptr);
  chest->GetGameObject().GetComponent<AttackableObstacle>()->TakeDamageFromGameController(900);
  participants.OnInputDown.Invoke();
  participants.OnLineCrossed.Invoke();
  RunSeconds(3.0f);
  ASSERT_TRUE(screens.failureContinue);
  screens.failureContinue();
  EXPECT_EQ(phases.back(), game::GamePhase::FAILURE);
  EXPECT_EQ(rewards.earned, 0);
  EXPECT_TRUE(Logged("reset bonus flag")) << "the flag is cleared whatever the outcome";
  gameplay.OnExit();
}

// A chest that names no label (as the shipped bonus level's) flies its coins to the HUD's coin
// counter, counting them as they land; without a HUD nothing flies and the count stands at
// once. The flight made on the HUD goes with the chest.
TEST_F(BonusLevelChestTest, WithoutALabelTheCoinsFlyToTheHudsCounter) {
  for (const bool hud : {true, false}) {
    SCOPED_TRACE(hud ? "HUD" : "no HUD");
    engine::GameObject& counter = engine::ui::build::Rect(loop.Scenes().CreateGameObject("Canvas"), "EarnedCoins",
                                                          {200, 80}, {300, 800});
    BonusLevelChest& chest = MakeChest(1);
    if (hud) chest.m_HudCoinCounter = &counter.GetTransform();
    obstacle->onTakenDamage.Invoke(1200);
    EXPECT_EQ(chest.Coin, 12);
    if (!hud) {
      EXPECT_EQ(chest.Flight(), nullptr);
      EXPECT_EQ(chest.ShownCoin(), 12) << "nothing to fly to: counted at once";
      loop.Scenes().DestroyImmediate(&chest.GetGameObject());
      continue;
    }
    ASSERT_NE(chest.Flight(), nullptr);
    EXPECT_EQ(chest.Flight()->m_Target.Get(), &counter.GetTransform());
    EXPECT_EQ(&chest.Flight()->GetGameObject().GetTransform().Parent()->GetGameObject(), &counter)
        << "the flight rides on the HUD's counter";
    EXPECT_EQ(chest.ShownCoin(), 0);
    RunSeconds(0.2f);
    EXPECT_GT(chest.Flight()->Particles()->ParticleCount(), 0) << "no coin is drawn flying";
    RunSeconds(1.5f);
    EXPECT_FALSE(chest.Flight()->IsFlying());
    EXPECT_EQ(chest.ShownCoin(), 12);
    loop.Scenes().DestroyImmediate(&chest.GetGameObject());
    RunSeconds(0.1f);
    EXPECT_EQ(counter.GetTransform().ChildCount(), 0u) << "the flight stays on the HUD after its chest";
  }
}

}  // namespace
}  // namespace level
