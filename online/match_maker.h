#pragma once
// Makes the match of a level on this device: the level's mode and as many generated rivals as
// it needs, their names drawn from the run's random source (so a seeded run meets the same
// rivals).

#include "online/i_match_maker.h"

namespace foundation {
class IRandomSource;
}

namespace online {

class MatchMaker final : public IMatchMaker {
 public:
  // Without a random source every rival gets the first name.
  explicit MatchMaker(foundation::IRandomSource* random) : m_Random(random) {}

  // A negative rival count is logged and makes a match without rivals.
  const Match& CreateMatch(level::GameMode gameMode, int rivalCount) override;
  const Match& CurrentMatch() const override { return m_CurrentMatch; }

 private:
  foundation::IRandomSource* m_Random;
  Match m_CurrentMatch;
};

}  // namespace online
