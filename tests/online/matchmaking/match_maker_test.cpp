/*
 * Checks that equal seeds give equal rivals, and that a maker holds just its latest match, even
 * one without rivals. A negative rival count gives an empty match and one logged error.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"
#include "online/match_maker.h"

namespace online {
namespace {

std::vector<std::string> Names(const game::Match& match) {
  std::vector<std::string> names;
  for (const auto& rival : match.Rivals) names.push_back(rival.UserProfile.Name);
  return names;
}

TEST(MatchMaker, SameSeedMeetsTheSameRivalsAndEachMatchReplacesTheLast) {
  engine::log::SetConsoleEnabled(false);
  foundation::StdRandomSource a(7), b(7);
  MatchMaker first(&a), second(&b);
  // Names are copied out, so the maker's next match can't change what the second maker is compared
  // with.
  const std::vector<std::string> names = Names(first.CreateMatch(game::GameMode::Multifaction, 2));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(Names(second.CreateMatch(game::GameMode::Multifaction, 2)), names);
  EXPECT_EQ(first.CurrentMatch().GameMode, game::GameMode::Multifaction);

  first.CreateMatch(game::GameMode::Bonus, 0);
  EXPECT_TRUE(first.CurrentMatch().Rivals.empty());
  EXPECT_EQ(first.CurrentMatch().GameMode, game::GameMode::Bonus);
}

TEST(MatchMaker, NegativeRivalCountIsLoggedAndMakesNoRival) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture capture;
  MatchMaker maker(nullptr);
  EXPECT_TRUE(maker.CreateMatch(game::GameMode::Normal, -1).Rivals.empty());
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
  // The rejected count leaves the maker usable: its next call still makes one rival, with no
  // random source given.
  EXPECT_EQ(maker.CreateMatch(game::GameMode::Normal, 1).Rivals.size(), 1u);
}

}  // namespace
}  // namespace online
