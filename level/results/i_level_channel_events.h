#pragma once
// The distribution channel's events the level's result screens send: the "Panel" dot event of
// the screen shown and the stop of the channel's game timer with the level's outcome.

#include <string>

namespace level {

class ILevelChannelEvents {
 public:
  virtual ~ILevelChannelEvents() = default;
  // A dot event with one key and value ("Panel", "scene", "win_settlement").
  virtual void DoEvent(const std::string& eventName, const std::string& key,
                       const std::string& value) = 0;
  // Stops the channel's game timer and reports it with the action ("SuccessPanel").
  virtual void StopGame(const std::string& actionName) = 0;
};

}  // namespace level
