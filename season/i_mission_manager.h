#pragma once
// The stand-alone daily missions as the game flow starts them.

namespace season {

class IMissionManager {
 public:
  virtual ~IMissionManager() = default;
  // Loads the saved daily missions once (when the feature is on) and arms the next-day timer.
  virtual void InitMissions() = 0;
};

// The daily missions while the feature is off: nothing to load.
class NullMissionManager final : public IMissionManager {
 public:
  void InitMissions() override {}
};

}  // namespace season
