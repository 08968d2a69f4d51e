#pragma once
// The season pass as the home side and the stand-alone daily missions see it. While the season
// pass is off the do-nothing manager stands in: it answers false, never raises its events, and the
// daily missions run in its place.

#include <string>

#include "engine/event.h"

namespace season {

class ISeasonsManager {
 public:
  virtual ~ISeasonsManager() = default;
  virtual bool IsFeatureEnabled() const = 0;
  // The running season's small icon (the bar button, season-point rewards); empty without one.
  virtual std::string CurrentSeasonSmallIcon() const = 0;

  // The player joined a season.
  engine::Event<void()> OnSeasonJoined;
  // A container of season missions drew its next set.
  engine::Event<void()> OnSeasonMissionsRotated;
  // A season mission reached its target.
  engine::Event<void()> OnSeasonMissionCompleted;
};

class NullSeasonsManager final : public ISeasonsManager {
 public:
  bool IsFeatureEnabled() const override { return false; }
  std::string CurrentSeasonSmallIcon() const override { return {}; }
};

}  // namespace season
