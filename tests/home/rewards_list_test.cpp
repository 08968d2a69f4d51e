// The level's reward rows: counting up one row after another and multiplying afterwards.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "home/rewards_list.h"

namespace home {
namespace {

// Holds one list with four rows, wired the way a scene would do it. Each row's texts and badge are
// separate scene objects, so a test can read them directly without going through the row element.
class RewardsListTest : public ::testing::Test {
 protected:
  // Borrowed pointers into the loop's scene; they are good for as long as the objects they point
  // to stay in it.
  struct Row {
    RewardElement* element;
    engine::ui::Text* value;
    engine::ui::Text* multiplier;
    engine::GameObject* badge;
    engine::ui::Text* badgeText;
  };

  RewardsListTest() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& root = loop.Scenes().CreateGameObject("Rewards");
    list = &root.AddComponent<RewardsList>();
    list->m_DelayBetweenElements = 0.5f;
    resources = MakeRow("Resources");
    coins = MakeRow("Coins");
    shields = MakeRow("Shields");
    packs = MakeRow("Packs");
    list->m_ResourcesElement = engine::Handle<RewardElement>(resources.element);
    list->m_CoinsElement = engine::Handle<RewardElement>(coins.element);
    list->m_ShieldsElement = engine::Handle<RewardElement>(shields.element);
    list->m_BoosterPackElement = engine::Handle<RewardElement>(packs.element);
    // Runs after the four handles are set, so that each test starts from reset rows.
    list->ResetRewards();
  }

  Row MakeRow(const char* name) {
    engine::GameObject& go = loop.Scenes().CreateGameObject(name);
    Row row{};
    row.element = &go.AddComponent<RewardElement>();
    // Shorter than the 0.5 s that RunToEnd adds after the routine, so a count started by the last
    // row is finished when the test reads its text.
    row.element->m_CounterAnimationDuration = 0.2f;
    row.value = &loop.Scenes().CreateGameObject("Value").AddComponent<engine::ui::Text>();
    row.multiplier = &loop.Scenes().CreateGameObject("Multiplier").AddComponent<engine::ui::Text>();
    row.badge = &loop.Scenes().CreateGameObject("Badge");
    row.badgeText = &row.badge->AddComponent<engine::ui::Text>();
    row.element->m_ValueText = engine::Handle<engine::ui::Text>(row.value);
    row.element->m_MultiplayerText = engine::Handle<engine::ui::Text>(row.multiplier);
    row.element->m_BonusMultiplierObj = engine::Handle<engine::GameObject>(row.badge);
    row.element->m_BonusMultiplierText = engine::Handle<engine::ui::Text>(row.badgeText);
    // White, green and red differ in the green channel between the last two entries, and white
    // differs from green in red and blue.
    row.element->m_MultiplierVisualConfig.m_Colors = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}};
    return row;
  }

  // Frames of 0.1 s until the routine ends; the seconds it took.
  float RunToEnd(engine::Routine routine) {
    engine::RoutineHandle handle = list->StartCoroutine(std::move(routine));
    float seconds = 0.0f;
    // The cap of 60 simulated seconds keeps a routine that never ends from hanging the run.
    while (handle.IsRunning() && seconds < 60.0f) {
      loop.Frame(0.1f);
      seconds += 0.1f;
    }
    for (int i = 0; i < 5; ++i) loop.Frame(0.1f);  // let the counters finish
    return seconds;
  }

  engine::FrameLoop loop;
  RewardsList* list = nullptr;
  Row resources{}, coins{}, shields{}, packs{};
};

// Multipliers build on each other and apply to the base amount: 1.5 gives 100 * 1.5 = 150, then 2
// makes the total 1.5 * 2 = 3 and the value 100 * 3 = 300.
TEST_F(RewardsListTest, CoinsAreMultipliedAndTheMultipliersCompound) {
  list->SetupResourcesVisibility(false);
  RunToEnd(list->ShowWithAnimation({.CoinsAmount = 100}));
  EXPECT_EQ(coins.value->GetText(), "100");
  RunToEnd(list->ApplyMultiplierWithAnimation(1.5f));
  EXPECT_EQ(coins.value->GetText(), "150");
  EXPECT_EQ(coins.multiplier->GetText(), "x1.5");
  EXPECT_EQ(coins.multiplier->GetColor().g, 1.0f);  // entry floor(1.5 - 1) = 0: white
  RunToEnd(list->ApplyMultiplierWithAnimation(2.0f));
  EXPECT_EQ(coins.value->GetText(), "300");
  EXPECT_EQ(coins.multiplier->GetText(), "x3");
  EXPECT_EQ(coins.multiplier->GetColor().g, 0.0f);  // entry 2: red
  EXPECT_EQ(shields.element->Value(), 0);  // never multiplied
  // A new value resets the multiplier to 1 and keeps the multiplier text as it was.
  coins.element->ChangeValueWithAnimation(40);
  EXPECT_FLOAT_EQ(coins.element->CurrentMultiplier(), 1.0f);
  EXPECT_EQ(coins.multiplier->GetText(), "x3");
}

// The coins row has no visibility switch and counts in each case, so the last case still shows one
// row. Four rows at a 0.5 s delay take about 2 s, one row about 0.5 s.
TEST_F(RewardsListTest, EachShownRowWaitsOneDelay) {
  struct Case {
    bool resources, shields, packs;
    int rowsShown;
  };
  for (const Case& c : {Case{true, true, true, 4}, Case{true, false, true, 3},
                        Case{false, false, false, 1}}) {
    list->SetupResourcesVisibility(c.resources);
    list->SetupShieldsVisibility(c.shields);
    list->SetupBoosterPacksVisibility(c.packs);
    const float seconds = RunToEnd(list->ShowWithAnimation(
        {.BonusRewardMultiplier = 2, .ResourcesAmount = 7, .CoinsAmount = 9, .ShieldsAmount = 1,
         .BoosterPacksAmount = 3}));
    // The tolerance leaves room for the 0.1 s frame steps. The five settling frames in RunToEnd
    // are not part of the returned time.
    EXPECT_NEAR(seconds, 0.5f * c.rowsShown, 0.15f) << c.rowsShown;
    EXPECT_EQ(packs.element->Value(), c.packs ? 3 : 0);
    // Needed between cases: the last one hides the packs and expects 0, but the two before it set
    // them to 3.
    list->ResetRewards();
  }
}

TEST_F(RewardsListTest, TheBonusBadgeIsShownAboveOneAndNeverHiddenByOne) {
  resources.element->SetBonusMultiplier(3);
  EXPECT_TRUE(resources.badge->ActiveSelf());
  EXPECT_EQ(resources.badgeText->GetText(), "x3");
  // A bonus of 1 changes neither the text nor the visibility, so a badge already shown for 3
  // stays; ResetValue is what hides it.
  resources.element->SetBonusMultiplier(1);
  EXPECT_TRUE(resources.badge->ActiveSelf());
  EXPECT_EQ(resources.badgeText->GetText(), "x3");
  resources.element->ResetValue();
  EXPECT_FALSE(resources.badge->ActiveSelf());
}

// The entry is the whole part of the multiplier minus 1, held inside the list: 1.9 gives entry 0,
// 2.0 entry 1 and 3.5 entry 2. 40 stops at the last entry and 0.2 at the first.
TEST(MultiplierVisualConfigTest, PicksTheEntryOfTheWholeMultiplier) {
  // The red channel alone tells the three entries apart: 0, 0.5 and 1.
  MultiplierVisualConfig config{{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}};
  for (auto [multiplier, red] : {std::pair{1.0f, 0.0f}, {1.9f, 0.0f}, {2.0f, 0.5f}, {3.5f, 1.0f},
                                 {40.0f, 1.0f}, {0.2f, 0.0f}}) {
    EXPECT_FLOAT_EQ(config.GetVisualData(multiplier).r, red) << multiplier;
  }
}

}  // namespace
}  // namespace home
