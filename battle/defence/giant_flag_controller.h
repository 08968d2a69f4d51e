#pragma once
// The rival's flag over an enemy giant: the first giant of a team (other than the player's)
// spawned while that team has none carries it, showing the avatar of that team's rival; a boss
// match shows none. The count of flags alive per team belongs to the game scene's bridge, and
// a flag is given back when its giant's body is cleaned (pooled, or released with the level),
// so at most one flag per team is alive and none is counted across levels.
//
//   if (flags.TryTake(team)) { ...make the flag...; }   // on a giant's spawn
//   flags.GiveBack(team);                                // when its body is cleaned

#include <array>
#include <string>

#include "engine/scene/component.h"

namespace online {
class IMatchMaker;
}

namespace battle {

class GiantFlags {
 public:
  static constexpr int kTeams = 3;
  // True (and counted) when the team may show a flag now: a team other than 0 with none.
  bool TryTake(int teamId);
  void GiveBack(int teamId);
  int Alive(int teamId) const;

 private:
  std::array<int, kTeams> m_FlagsAmount{};
};

class GiantFlagController : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Start() override;
  // Shows the rival's avatar of the current match, or hides the flag in a boss match; run at
  // the start and again whenever a kept flag is handed to another giant.
  void Refresh();

  void SetMatchMaker(const online::IMatchMaker* matchMaker) { m_MatchMaker = matchMaker; }
  // The avatar picture shown (empty until it starts, or without a rival for the team).
  const std::string& PlayerProfileFlag() const { return m_PlayerProfileFlag; }

  int TeamId = 0;

 private:
  const online::IMatchMaker* m_MatchMaker = nullptr;
  std::string m_PlayerProfileFlag;
};

}  // namespace battle
