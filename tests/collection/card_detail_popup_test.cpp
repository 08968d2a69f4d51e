/*
 * Checks the card detail popup together with the number formatting and stat widgets its texts
 * depend on. The formatting functions come first, then one stat widget wired by hand, then the
 * whole popup opened through a screen frame over a live armory. FakeStatistics derives simple
 * numbers from a card's level, so the expected labels can be worked out by hand. The popup tests
 * prepare the armory, open the popup and read its widgets, closing and reopening it where a second
 * opening matters.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/card_detail_popup.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"
#include "support/fake_economy.h"
#include "tests/collection/armory_screen_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

TEST(InvariantNumbers, FixedPercentAndRounding) {
  struct Case {
    std::string got;
    std::string want;
  };
  // Halves at the last kept digit go away from zero: 0.125 and -0.125 are exact in binary and
  // become 0.13 and -0.13. A carry runs into the whole part, so 9.996 becomes 10.00. The float
  // result of 1.3f - 1.0f lies just below 0.3, and truncating it would print 29 %.
  for (const Case& c : {Case{FormatFixed(1.5f, 2), "1.50"}, Case{FormatFixed(0.125f, 2), "0.13"},
                        Case{FormatFixed(-0.125f, 2), "-0.13"}, Case{FormatFixed(2.0f, 0), "2"},
                        Case{FormatFixed(9.996f, 2), "10.00"}, Case{FormatPercent(0.25f, 0), "25 %"},
                        Case{FormatPercent(1.3f - 1.0f, 0), "30 %"}, Case{FormatPercent(1.3f, 0), "130 %"},
                        Case{FormatPercent(0.1234f, 1), "12.3 %"}}) {
    EXPECT_EQ(c.got, c.want);
  }
  // Whole numbers follow a different rule, with halves going to the even neighbour: 2.5 gives 2,
  // but 3.5 gives 4. Sharing FormatFixed's rule would turn the first into 3.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-2.5f), -2);
  EXPECT_EQ(RoundToInt(2.6f), 3);
}

struct StatTexts : ::testing::Test {
  StatTexts() {
    localization.Set("ArmoryUpgradeMax", "MAX");
    engine::GameObject& go = scene.root->CreateChild("Stat");
    stat = &go.AddComponent<ArmoryCardDetailStatController>();
    stat->m_Localization = &localization;
    stat->m_CurrentLevelLabel = &go.CreateChild("Current").AddComponent<engine::ui::Text>();
    stat->m_NextLevelLabel = &go.CreateChild("Next").AddComponent<engine::ui::Text>();
    stat->m_NextLevelUpLabel = &go.CreateChild("Up").AddComponent<engine::ui::Text>();
  }
  test_support::WidgetScene scene;
  foundation::InMemoryLocalization localization;
  ArmoryCardDetailStatController* stat = nullptr;
};

TEST_F(StatTexts, StylesWriteTheirForms) {
  using Style = ChampionVisualNumberStyle;
  // Given a current and a next value, the percentage style writes only the part above 1, with a
  // sign: 1.25 reads +25 %.
  stat->Refresh(1.25f, 1.3f, Style::Percentage, false);
  EXPECT_EQ(stat->CurrentText(), "+25 %");
  EXPECT_EQ(stat->NextText(), "+30 %");
  EXPECT_FALSE(stat->IsUpgradeBadgeShown());
  // Without a next value the card is at its maximum. The multiplier is then written whole, 130 %
  // rather than +30 %, and the next label takes the localized MAX text.
  stat->Refresh(1.3f, Style::Percentage, true);
  EXPECT_EQ(stat->CurrentText(), "130 %");
  EXPECT_EQ(stat->NextText(), "MAX");
  EXPECT_TRUE(stat->IsUpgradeBadgeShown());
  stat->Refresh(2.5f, 3.5f, Style::Int, false);
  EXPECT_EQ(stat->CurrentText(), "2");
  EXPECT_EQ(stat->NextText(), "4");
  stat->Refresh(1.5f, 2.25f, Style::Decimal, false);
  EXPECT_EQ(stat->CurrentText(), "1.50");
  EXPECT_EQ(stat->NextText(), "2.25");
  // A value that names no style must throw instead of being formatted in some default way.
  EXPECT_THROW(stat->Refresh(1.0f, static_cast<Style>(7), false), std::out_of_range);
}

struct FakeStatistics final : ICardStatistics {
  // Level 1 gives 1.00 and level 2 gives 1 + 0.5 * 1 / 2 = 1.25; the locked cannon's labels rest
  // on these two values.
  float CannonUnitsPerSecond(int, int level) const override { return 1.0f + 0.5f * static_cast<float>(level - 1) / 2.0f; }
  MobCardStatistics MobStatistics(int, int level) const override {
    // At level 3 this is 30, 300 and 1.3, and at level 4 it is 40, 400 and 1.4.
    return {10 * level, 100 * level, 1.0f + 0.1f * static_cast<float>(level)};
  }
  ChampionCardStatistics ChampionStatistics(int, int level) const override {
    ChampionCardStatistics c;
    c.Health = 500 + level;
    // One skill per reason for a lock: the first asks only for level 1 but is an ultimate, and the
    // second asks for level 7.
    c.Skills = {ChampionSkillVisualDefinition{ChampionSkillType::Ultimate, "ult", "", 1, true,
                                              ChampionVisualNumberStyle::Int, [](int l) { return float(l); }},
                ChampionSkillVisualDefinition{ChampionSkillType::Passive, "passive", "", 7, true,
                                              ChampionVisualNumberStyle::Int, [](int l) { return float(l); }}};
    return c;
  }
  // Keeps ultimates locked whatever the champion's level, which is what brings up the coming-soon
  // text.
  bool AreUltimatesEnabled() const override { return false; }
};

ArmoryCardsConfig Catalogue() {
  ArmoryCardsConfig c;
  // Cannon 2 needs segment 9, so it stays locked in this fixture's armory.
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 9)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0), Card(11, game::CardType::Mob, 0, 1500, 10, 50)};
  c.m_Champions = {Card(20, game::CardType::Champion, 0)};
  return c;
}

struct DetailPopup : ::testing::Test {
  DetailPopup() : armory(Catalogue(), 0, 0, true) {
    for (auto [key, text] : {std::pair{"ArmoryUpgradeMax", "MAX"}, {"CardDetail_ComingSoon", "Soon"},
                             {"CardDetail_UnlockLevel", "Level {0}"}, {"ArmoryUpgradeLocked", "Base {0}"}}) {
      localization.Set(key, text);
    }
    // The bindings come before Build, so that the popup's dependencies are known when the screens
    // are made.
    screens.container.BindInstance<IArmoryManager>(*armory.manager);
    screens.container.BindInstance<ICardStatistics>(statistics);
    screens.container.BindInstance<game::IRewardsManager>(rewards);
    screens.container.BindInstance<foundation::ILocalization>(localization);
    screens.AddPopup<ArmoryCardDetailPopup>("ArmoryCardDetailPopup");
    screens.Build();
  }
  // Opens the popup on a card owned by the armory. The callback passed along counts how often the
  // popup asks the grid behind it to refresh.
  ArmoryCardDetailPopup& Open(int cardId) {
    screens.frame->Open<ArmoryCardDetailPopup>(std::make_shared<ArmoryCardDetailPopupProperties>(
        &armory.CardById(cardId), [this] { ++gridRefreshes; }));
    return *screens.frame->GetScreen<ArmoryCardDetailPopup>();
  }
  void Close() { screens.frame->Close<ArmoryCardDetailPopup>(); }

  // The order of these members matters: screens comes after the objects bound into its container,
  // so it is destroyed before them.
  test_support::LiveArmory armory;
  FakeStatistics statistics;
  ::test_support::FakeRewards rewards;
  foundation::InMemoryLocalization localization;
  test_support::ArmoryScreens screens;
  int gridRefreshes = 0;
};

TEST_F(DetailPopup, AMobShowsItsThreeStatisticsAndBadgesOnceUpgradeable) {
  armory.CardById(11).State()->Level = 3;
  ArmoryCardDetailPopup& popup = Open(11);
  EXPECT_TRUE(popup.m_MobStatsContainer->ActiveSelf());
  EXPECT_FALSE(popup.m_CannonStatsContainer->ActiveSelf());
  EXPECT_FALSE(popup.m_ChampionSkillsContainer->ActiveSelf());
  EXPECT_EQ(popup.m_StrengthStat->CurrentText(), "30");
  EXPECT_EQ(popup.m_StrengthStat->NextText(), "40");
  EXPECT_EQ(popup.m_HealthStat->NextText(), "400");
  // The speed multiplier is shown as a bare percentage: 1 + 0.1 * 3 = 1.3 reads 130.
  EXPECT_EQ(popup.m_SpeedStat->CurrentText(), "130");
  EXPECT_FALSE(popup.m_StrengthStat->IsUpgradeBadgeShown());
  EXPECT_EQ(popup.m_CardLevel->GetText(), "3");
  Close();
  // The duplicates arrive while the popup is closed, so the badge must come from the state read at
  // the next opening.
  armory.Give(11, 10);
  ArmoryCardDetailPopup& again = Open(11);
  EXPECT_TRUE(again.m_StrengthStat->IsUpgradeBadgeShown());
  EXPECT_EQ(again.m_StrengthStat->m_NextLevelUpLabel->GetText(), "40");
}

TEST_F(DetailPopup, MaximumCannonAndLockedCards) {
  // Card defaults to a maximum level of 50, so this cannon has no next level.
  armory.CardById(1).State()->Level = 50;
  ArmoryCardDetailPopup& popup = Open(1);
  EXPECT_EQ(popup.m_CardLevel->GetText(), "MAX");
  EXPECT_FALSE(popup.m_CardLevelLabel->ActiveSelf());
  EXPECT_EQ(popup.m_FireRateStat->NextText(), "MAX");
  EXPECT_TRUE(popup.m_CannonStatsContainer->ActiveSelf());
  Close();

  ArmoryCardDetailPopup& locked = Open(2);
  EXPECT_TRUE(locked.m_LockedCardIcon->GetGameObject().ActiveSelf());
  EXPECT_FALSE(locked.m_SelectionRootObject->ActiveSelf());
  // A locked card still shows statistics, those of level 1 and of level 2 after it.
  EXPECT_EQ(locked.m_FireRateStat->CurrentText(), "1.00");
  EXPECT_EQ(locked.m_FireRateStat->NextText(), "1.25");
}

TEST_F(DetailPopup, SelectingShowsTheMarkersAndRefreshesTheGrid) {
  // Which mob the armory selects at the start is not assumed. The test takes the one not selected,
  // since a selected card would offer no select button.
  const int other = armory.manager->IsCardSelected(armory.CardById(11)) ? 10 : 11;
  ArmoryCardDetailPopup& popup = Open(other);
  ASSERT_TRUE(popup.m_SelectionRootObject->ActiveSelf());
  ASSERT_TRUE(popup.m_SelectButton->GetGameObject().ActiveSelf());
  EXPECT_FALSE(popup.m_SelectStatus[0]->ActiveSelf());
  popup.m_SelectButton->Click();
  EXPECT_TRUE(armory.manager->IsCardSelected(armory.CardById(other)));
  EXPECT_FALSE(popup.m_SelectButton->GetGameObject().ActiveSelf());
  EXPECT_TRUE(popup.m_SelectStatus[0]->ActiveSelf());
  EXPECT_EQ(gridRefreshes, 1);
}

TEST_F(DetailPopup, ChampionSkillsLockedByLevelOrComingSoon) {
  ArmoryCardDetailPopup& popup = Open(20);
  EXPECT_TRUE(popup.m_ChampionStatsContainer->ActiveSelf());
  EXPECT_TRUE(popup.m_ChampionSkillsContainer->ActiveSelf());
  const auto& skills = popup.m_ChampionSkillsController->Elements();
  ASSERT_EQ(skills.size(), 2u);
  EXPECT_TRUE(skills[0]->IsLocked());
  EXPECT_EQ(skills[0]->m_LocketLabel->GetText(), "Soon");
  EXPECT_TRUE(skills[1]->IsLocked());
  EXPECT_EQ(skills[1]->m_LocketLabel->GetText(), "Level 7");
  // Reopening reuses the elements rather than stacking new ones.
  Close();
  // The reference taken before closing is used again below, so this also relies on the frame
  // keeping the same popup instance.
  Open(20);
  EXPECT_EQ(popup.m_ChampionSkillsController->Elements().size(), 2u);
}

TEST_F(DetailPopup, AReopenedPopupGrantsOneLevelUpOnce) {
  armory.Give(10, 3);
  test_support::FakeSpendDisplay display;
  display.shown = 100000;
  armory.currency.AddCoins(100000);
  // Each opening initialises the popup again. Handlers left over from these three rounds would
  // show up below as extra rewards, refreshes or listeners.
  for (int i = 0; i < 3; ++i) {
    ArmoryCardDetailPopup& popup = Open(10);
    popup.CoinCounter().SetDisplay(&display);
    Close();
  }
  ArmoryCardDetailPopup& popup = Open(10);
  popup.CoinCounter().SetDisplay(&display);
  // The display was attached after opening, so the upgrader must refresh to judge the price
  // against the coins it now shows.
  popup.m_CardUpgrader->Refresh();
  ASSERT_TRUE(popup.m_CardUpgrader->m_CardUpgradeButton->m_UpgradeButton->Interactable());
  popup.m_CardUpgrader->m_CardUpgradeButton->m_UpgradeButton->Click();
  screens.FramesUntil([&] { return !popup.m_CardUpgrader->IsAnimatingLevelUpSpending(); });
  // A single entry means the level-up was granted once, despite four openings.
  EXPECT_EQ(rewards.Amounts(), std::vector<int>{2});
  EXPECT_EQ(gridRefreshes, 1);
  EXPECT_EQ(popup.m_CardLevel->GetText(), "2");
  EXPECT_EQ(popup.CoinCounter().OnCurrencyChanged.Count(), 1u);
}

}  // namespace
}  // namespace collection
