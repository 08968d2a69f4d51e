#pragma once
// The screens that cover the way from the main menu into a level while its match is made: the
// searching screen of an ordinary level, or the versus screen of a direct attack, revenge or
// counter-attack. The level's matchmaking state hands over two steps and the screens decide
// when each runs:
//
//   presentation.Present(isBonusLevel,
//                        [&] { /* phase MATCHMAKING, make the match */ },
//                        [&] { /* the level plays */ });
//   ...
//   presentation.Hide();   // leaving matchmaking: whichever screen shows plays its way out
//
// buildMatch runs exactly once: at once for an attack, after the searching screen's way in
// otherwise. onPresented runs exactly once, after the match was shown.

#include <functional>

namespace online {

class IMatchmakingPresentation {
 public:
  virtual ~IMatchmakingPresentation() = default;
  virtual void Present(bool isBonusLevel, std::function<void()> buildMatch, std::function<void()> onPresented) = 0;
  virtual void Hide() = 0;
};

}  // namespace online
