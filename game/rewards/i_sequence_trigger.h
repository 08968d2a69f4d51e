#pragma once
// One presentation of the main-menu entry sequence, played by features when the player arrives
// on the home side. The manager reads ShouldTriggerSequence when its walk reaches the trigger
// and runs TriggerSequence() to its end before going on.

#include "engine/routine/routine.h"

namespace game {

class ISequenceTrigger {
 public:
  virtual ~ISequenceTrigger() = default;
  virtual bool ShouldTriggerSequence() const = 0;
  virtual engine::Routine TriggerSequence() = 0;
};

// A presentation played before the home screen: it says whether the navigation screens stay
// visible while it plays.
class IPreMainMenuSequenceTrigger : public ISequenceTrigger {
 public:
  virtual bool ShouldShowHomeScreen() const = 0;
};

// Read after it played: true ends the breakable pass for this entry.
class IBreakablePreMainMenuSequenceTrigger : public IPreMainMenuSequenceTrigger {
 public:
  virtual bool ShouldBreakSequenceAfterComplete() const = 0;
};

// The navigation the entry sequence drives (the main-menu screen).
class IMainMenuNavigation {
 public:
  virtual ~IMainMenuNavigation() = default;
  virtual void SetNavScreensVisibility(bool visible) = 0;
  virtual void HideEverything() = 0;
  virtual void ShowHomeScreen() = 0;
};

class IMainMenuSequenceManager {
 public:
  virtual ~IMainMenuSequenceManager() = default;
  virtual void AddPreMainMenuSequence(IPreMainMenuSequenceTrigger* sequence) = 0;
  // The breakable list, played after the pre-menu list (a feature offer that may end the pass).
  virtual void AddBreakablePreMainMenuSequence(IBreakablePreMainMenuSequenceTrigger* sequence) = 0;
  virtual void AddMainMenuUpdateSequence(ISequenceTrigger* sequence) = 0;
  virtual engine::Routine RunEnterMainMenuSequence(IMainMenuNavigation& screen) = 0;
};

}  // namespace game
