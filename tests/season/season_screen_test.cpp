// The action a season missions container offers: a claim while a finished mission waits, a
// bonus round once every mission is claimed where one may be asked for, else nothing.

#include <gtest/gtest.h>

#include "season/mission_factory.h"
#include "season/season_screen.h"
#include "tests/season/goals_test_fakes.h"

namespace season {
namespace {

using test_support::FakeMission;
using test_support::Journal;

TEST(SeasonMissionsButtonStateTest, ClaimOutranksBonusAndBonusNeedsEveryMissionClaimed) {
  struct Mission {
    int amount;
    bool claimed;
  };
  struct Case {
    std::vector<Mission> missions;
    bool canRequestBonus;
    EButtonState state;
  };
  // Each mission needs 5.
  const Case cases[] = {
      {{{5, false}, {0, false}}, true, EButtonState::Claim},
      {{{5, true}, {5, false}}, true, EButtonState::Claim},
      {{{5, true}, {2, false}}, true, EButtonState::None},
      {{{5, true}, {5, true}}, true, EButtonState::Bonus},
      {{{5, true}, {5, true}}, false, EButtonState::None},
      {{}, true, EButtonState::None},
  };
  Journal journal;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    MissionList list;
    for (const Mission& m : cases[i].missions) {
      auto mission = std::make_unique<FakeMission>(1, 5, journal);
      mission->amount = m.amount;
      mission->claimed = m.claimed;
      list.push_back(std::move(mission));
    }
    EXPECT_EQ(MissionsButtonState(list, cases[i].canRequestBonus), cases[i].state) << "case " << i;
  }
}

}  // namespace
}  // namespace season
