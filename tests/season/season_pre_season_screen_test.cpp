// The season place of the bar: the pre-season screen before a season (its countdown and the
// early join), the season screen in a season or while a finished one holds rewards, and a join
// that swaps the screens while the place is shown.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "foundation/localization/i_localization.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "season/season_pre_season_screen.h"

namespace season {
namespace {

// Tests which of two screens the season place of the bar shows, and the texts and button of the
// pre-season one. A fake state answers the questions a season would, and a fake season screen only
// remembers whether it is active. The selector is built in a real frame loop, picks a screen when
// it is made active, and while shown swaps screens when the state raises its joined event. Tests
// set the state's fields first, then show the place, and run a frame when the countdown or button
// has to catch up.
class FakeState final : public IPreSeasonState {
 public:
  bool IsPlayerOnEvent() const override { return onEvent; }
  bool ExistNonClaimedReward() const override { return unclaimed; }
  std::int64_t AnticipationSeconds() const override { return secondsLeft; }
  bool CanJoinEarly() const override { return canJoin; }
  // The flag is set before the event goes out, because a listener choosing its screen then asks
  // IsPlayerOnEvent and must already get true.
  void JoinEvent() override {
    ++joins;
    onEvent = true;
    joined.Invoke();
  }
  void TrackAnticipationScreen() override { ++anticipationReports; }
  std::string SeasonNameKey() const override { return "Season_Title3_Line1"; }
  engine::Event<void()>& OnPlayerJoinedEvent() override { return joined; }

  bool onEvent = false;
  int anticipationReports = 0;
  bool unclaimed = false;
  bool canJoin = true;
  std::int64_t secondsLeft = 0;
  int joins = 0;
  engine::Event<void()> joined;
};

class FakeSeasonScreen final : public game::INavBarScreen {
 public:
  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override { active = isActive; }
  std::string NavBarScreenName() const override { return "Season"; }
  bool active = false;
};

class PreSeasonTest : public ::testing::Test {
 protected:
  PreSeasonTest() { engine::log::SetConsoleEnabled(false); }
  // Each call builds another place in the same scene and points selector at the newest, so
  // PreSeasonShown speaks only of the last one built.
  SeasonsScreenSelector& Place() {
    selector = &SeasonsScreenSelector::Build(loop.Scenes().CreateGameObject("Bar"), state, season);
    return *selector;
  }
  // Asks the hierarchy rather than the object's own flag, so the screen also counts as hidden when
  // a parent is inactive.
  bool PreSeasonShown() const { return selector->PreSeasons()->GetGameObject().ActiveInHierarchy(); }

  // The state outlives the scene, as the season does the bar.
  FakeState state;
  FakeSeasonScreen season;
  engine::FrameLoop loop;
  SeasonsScreenSelector* selector = nullptr;
};

TEST_F(PreSeasonTest, TheSeasonScreenShowsInASeasonOrWhileRewardsWait) {
  struct Case {
    bool onEvent;
    bool unclaimed;
    bool seasonScreen;
  };
  // Either flag alone is enough for the season screen; only with both false does the pre-season
  // one show.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    state.onEvent = c.onEvent;
    state.unclaimed = c.unclaimed;
    SeasonsScreenSelector& place = Place();
    ASSERT_TRUE(place.IsReadyToBeShown());
    place.SetActive(true);
    EXPECT_EQ(season.active, c.seasonScreen) << c.onEvent << c.unclaimed;
    EXPECT_EQ(PreSeasonShown(), !c.seasonScreen) << c.onEvent << c.unclaimed;
    place.SetActive(false);
    EXPECT_FALSE(season.active);
    // Hiding drops the choice of screen, so the next showing chooses again from the state.
    EXPECT_EQ(place.CurrentScreen(), nullptr);
  }
}

TEST_F(PreSeasonTest, JoiningEarlySwapsInTheSeasonScreenAtOnce) {
  // Three units are written, so the 5 seconds do not appear in the text.
  state.secondsLeft = 2 * 86400 + 4 * 3600 + 10 * 60 + 5;
  SeasonsScreenSelector& place = Place();
  place.SetActive(true);
  PreSeasonsScreen& pre = *place.PreSeasons();
  EXPECT_EQ(state.anticipationReports, 1);
  EXPECT_EQ(pre.Timer()->GetText(), "2d 04h 10m");
  state.secondsLeft = 65;
  // The countdown is read again on a frame; changing the state alone does not alter the text.
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(pre.Timer()->GetText(), "1m 05s");
  // A start already passed reads as 0s, never as a negative time.
  state.secondsLeft = -3;
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(pre.Timer()->GetText(), "0s");

  // The click joins through the state, whose event makes the place swap screens without being
  // shown again.
  pre.PassButton()->onClick.Invoke();
  EXPECT_EQ(state.joins, 1);
  EXPECT_TRUE(season.active);
  EXPECT_FALSE(PreSeasonShown());
  EXPECT_TRUE(place.GetGameObject().ActiveSelf());
  // Hidden, the place no longer follows joins.
  place.SetActive(false);
  state.joined.Invoke();
  EXPECT_FALSE(season.active);
}

TEST_F(PreSeasonTest, WithoutAnEarlyJoinTheButtonHidesAndJoinsNothing) {
  state.canJoin = false;
  SeasonsScreenSelector& place = Place();
  place.SetActive(true);
  EXPECT_FALSE(place.PreSeasons()->PassButton()->GetGameObject().ActiveSelf());
  // The event is raised directly, past the hidden button, so the handler must itself check that an
  // early join is allowed.
  place.PreSeasons()->PassButton()->onClick.Invoke();
  EXPECT_EQ(state.joins, 0);
  // A season announced while the screen shows offers the early join at once.
  state.canJoin = true;
  loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(place.PreSeasons()->PassButton()->GetGameObject().ActiveSelf());
}

TEST_F(PreSeasonTest, TheEarlyAccessDescriptionNamesTheComingSeasonThroughTheSheet) {
  struct Case {
    const char* name;
    bool withSheet;
    bool withDescription;
    const char* text;
  };
  // Without a sheet, or with one lacking the text, the built-in sentence stands. With the text,
  // {0} takes the name found under the state's season key.
  const Case cases[] = {
      {"no sheet", false, false, "Join early and start climbing the tiers now"},
      {"a sheet without the text", true, false, "Join early and start climbing the tiers now"},
      {"the sheet's text", true, true, "Join the Frost season early"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    foundation::InMemoryLocalization sheet;
    sheet.Set("Season_Title3_Line1", "Frost");
    if (k.withDescription) sheet.Set(PreSeasonsScreen::EarlyAccessDescriptionKey, "Join the {0} season early");
    SeasonsScreenSelector& place = SeasonsScreenSelector::Build(loop.Scenes().CreateGameObject("Bar"), state, season,
                                                                k.withSheet ? &sheet : nullptr);
    place.SetActive(true);
    EXPECT_EQ(place.PreSeasons()->EarlyAccessDescription()->GetText(), k.text);
    // Hidden before the sheet, a local of this pass, is destroyed.
    place.SetActive(false);
  }
}

TEST(RemainingTimeText, WritesTheThreeLargestUnitsFromTheFirstNonZeroOne) {
  struct Case {
    std::int64_t seconds;
    const char* days;
    const char* weeks;
  };
  // Units after the first are padded to two digits and kept when zero, as in 3h 00m 05s. Nine days
  // and an hour stay 9d in one format and become 1w 02d in the other; under a week both agree.
  const Case cases[] = {
      {-5, "0s", "0s"},
      {65, "1m 05s", "1m 05s"},
      {3 * 3600 + 5, "3h 00m 05s", "3h 00m 05s"},
      {2 * 86400 + 4 * 3600 + 10 * 60 + 5, "2d 04h 10m", "2d 04h 10m"},
      {9 * 86400 + 3600, "9d 01h 00m", "1w 02d 01h"},
      {21 * 86400, "21d 00h 00m", "3w 00d 00h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatThreeFromDayToSecond(c.seconds), c.days) << c.seconds;
    EXPECT_EQ(FormatThreeFromWeekToSecond(c.seconds), c.weeks) << c.seconds;
  }
}

}  // namespace
}  // namespace season
