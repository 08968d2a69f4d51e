// Local PvP's schedule of simulated attacks and their landing on the base, and players' names
// shown as plain text.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "foundation/clock/date_time_provider.h"
#include "online/local_pvp.h"
#include "online/pvp/pvp_fakes.h"
#include "online/rival_ui.h"

namespace online {
namespace {

using namespace std::chrono_literals;
using test_support::PvpWorld;

// A clock that stands still until a test moves it. It starts at 9 in the morning, and Today is
// derived from the same value, so the two can't disagree.
struct FakeClock final : foundation::IDateTimeProvider {
  foundation::LocalDateTime Now() override { return now; }
  foundation::LocalDateTime Today() override { return foundation::DatePart(now); }
  foundation::LocalDateTime now = foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2026} / 3 / 2}} + 9h;
};

class LocalPvpTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::SetConsoleEnabled(false); }
  // Builds the provider at its first use and returns the same one afterwards. A test that resets
  // the pointer gets a new provider over the same preferences, which is how a restart is played.
  LocalReceivedAttacksProvider& Provider() {
    if (!provider) {
      provider = std::make_unique<LocalReceivedAttacksProvider>(world.tuning, world.Rivals(), world.shields,
                                                                world.progress, clock, world.prefs, world.random);
    }
    return *provider;
  }
  PvpWorld world;
  FakeClock clock;
  // Declared after the world and the clock it is built from, so it is destroyed before them.
  std::unique_ptr<LocalReceivedAttacksProvider> provider;
};

// The first question to the provider fills the schedule: ten attacks, five for each of two days.
// Gaps are random, from 30 to 239 minutes.
TEST_F(LocalPvpTest, TheScheduleFillsFiveADayAndTheSixthMovesToTheNextDay) {
  EXPECT_FALSE(Provider().ExistsNonProcessedAttacks());
  const auto& schedule = Provider().Schedule();
  ASSERT_EQ(schedule.size(), 10u);
  const foundation::LocalDateTime dayStart = clock.now;
  foundation::LocalDateTime previous = dayStart;
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    const foundation::LocalDateTime at = FromTicks(schedule[i].AttackDateTicks);
    // The sixth attack is measured from the start of the next day and not from the fifth, whose
    // time doesn't matter here. The later ones are measured from the attack before them again.
    if (i == 5) {
      // Five gaps of at most 239 minutes end before the next day: the sixth starts that day.
      EXPECT_GE(at, dayStart + 24h + 30min);
      EXPECT_LT(at, dayStart + 24h + 240min);
    } else {
      EXPECT_GE(at - previous, 30min) << i;
      EXPECT_LT(at - previous, 240min) << i;
    }
    previous = at;
  }
  // The second day is full as well, so the count stands at 5 for that day and not at 10.
  EXPECT_EQ(Provider().LastDayAttackDate(), dayStart + 24h);
  EXPECT_EQ(Provider().LastDayAttackCount(), 5);

  // The schedule and the day survive a restart unchanged.
  const std::vector<FutureReceivedAttackData> before = schedule;
  // The copy was taken before this, as the schedule may refer into the provider destroyed here.
  provider.reset();
  EXPECT_FALSE(Provider().ExistsNonProcessedAttacks());
  EXPECT_EQ(Provider().Schedule(), before);
}

TEST_F(LocalPvpTest, DueAttacksBreakHeldShieldsFirstThenStealWhatTheBaseHolds) {
  world.shields.CollectShield();
  world.shields.CollectShield();
  world.progress.spent = 300;
  Provider().ExistsNonProcessedAttacks();
  // Copied, because landing attacks leave the schedule and new ones join it.
  const auto schedule = Provider().Schedule();
  // A minute after the third attack. The fourth is at least 30 minutes behind it, so exactly three
  // are due.
  clock.now = FromTicks(schedule[2].AttackDateTicks) + 1min;
  const std::vector<ReceivedAttackData> landed = Provider().ReceivedAttacks();
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_EQ(landed[0].BrokenShields, 1);
  EXPECT_EQ(landed[1].BrokenShields, 1);
  EXPECT_EQ(landed[0].StolenResources + landed[1].StolenResources, 0);
  EXPECT_EQ(landed[2].BrokenShields, 0);
  // The amount is drawn from 25 to 49. The base holds 300, so its limit plays no part here.
  EXPECT_GE(landed[2].StolenResources, 25);
  EXPECT_LT(landed[2].StolenResources, 50);
  EXPECT_EQ(Provider().Schedule().size(), 10u);  // refilled at once

  PvpManager local(Provider(), world.shields, world.diorama);
  // Applies what has landed: both shields go, and the base is robbed once, by the third attack.
  // Attacks that broke a shield pass no steal of 0 on. Afterwards nothing is left to present.
  const std::vector<ReceivedAttackData> applied = local.ProcessReceivedAttacks();
  EXPECT_EQ(applied.size(), 3u);
  EXPECT_EQ(world.shields.SavedShieldsCount(), 0);
  EXPECT_EQ(world.diorama.steals, std::vector<int>{landed[2].StolenResources});
  EXPECT_FALSE(local.ExistsNonPresentedAttacks());
}

TEST_F(LocalPvpTest, WithoutShieldsAnAttackTakesNoMoreThanTheBaseHoldsAndWithNothingItLeavesNoTrace) {
  // Less than the smallest draw of 25, so the theft must be exactly the 10 that are there.
  world.progress.spent = 10;
  Provider().ExistsNonProcessedAttacks();
  clock.now = FromTicks(Provider().Schedule()[0].AttackDateTicks) + 1s;
  ASSERT_EQ(Provider().ReceivedAttacks().size(), 1u);
  EXPECT_EQ(Provider().ReceivedAttacks()[0].StolenResources, 10);
  // Clears the first attack, so that the last check can only be about the next one.
  Provider().MarkAttacksAsPresented();
  world.progress.spent = 0;
  clock.now = FromTicks(Provider().Schedule()[0].AttackDateTicks) + 1s;
  EXPECT_FALSE(Provider().ExistsNonProcessedAttacks());
}

// The first field counts 23 times, so 2 adds 46. The 64-bit ticks are folded to 32 bits by
// combining their halves with exclusive or: 5 above and 7 below give 2, and the hash is 8995.
TEST(FutureReceivedAttackData, TheHashIsTheNotificationId) {
  EXPECT_EQ((FutureReceivedAttackData{0, 0}.HashCode()), 8993);
  EXPECT_EQ((FutureReceivedAttackData{2, 0}.HashCode()), 8993 + 46);
  const std::int64_t ticks = (std::int64_t{5} << 32) | 7;
  EXPECT_EQ((FutureReceivedAttackData{0, ticks}.HashCode()), 8993 + (7 ^ 5));
  EXPECT_EQ((FutureReceivedAttackData{1, ticks}.HashCode()), (FutureReceivedAttackData{1, ticks}.HashCode()));
}

TEST(RivalUI, ANameIsShownAsPlainTextAndTheFlagIsHiddenForThePlayer) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Rival");
  auto& name = loop.Scenes().CreateGameObject("Name").AddComponent<engine::ui::Text>();
  auto& level = loop.Scenes().CreateGameObject("Level").AddComponent<engine::ui::Text>();
  engine::GameObject& flags = loop.Scenes().CreateGameObject("Flags");
  RivalUI& ui = go.AddComponent<RivalUI>();
  ui.m_RivalName = &name;
  ui.m_RivalLevel = &level;
  ui.m_FlagContainer = &flags;

  game::UserProfile rival;
  rival.Name = "<color=red>Boss</color><size=200>!";
  game::DioramaProgressRivalData base;
  // The index counts from 0 and the level shown from 1, so 3 is displayed as 4.
  base.SetDioramaIndex(3);
  ui.Refresh(rival, 1, &base, false);
  // With rich text off the tags stay visible as letters, so a player's name can't colour or
  // enlarge the text around it.
  EXPECT_FALSE(name.RichText());
  EXPECT_EQ(name.GetText(), rival.Name);
  EXPECT_EQ(name.VisibleText(), rival.Name);
  EXPECT_EQ(level.GetText(), "4");
  EXPECT_TRUE(flags.ActiveSelf());

  rival.IsPlayer = true;
  // A level of -1 stands for none and leaves the text empty.
  ui.RefreshUI(rival, -1);
  EXPECT_FALSE(flags.ActiveSelf());
  EXPECT_EQ(level.GetText(), "");
}

}  // namespace
}  // namespace online
