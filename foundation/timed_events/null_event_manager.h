#pragma once
// The timed event that is switched off: nothing is running, announced or waiting, every span
// is the largest one, subscribers are kept but never called, and joining or claiming is an
// error (callers test ExistNonJoinedEvent / ExistNonClaimedReward first, which are false).

#include <stdexcept>

#include "foundation/timed_events/i_event_manager.h"

namespace foundation {

class NullEventManager : public virtual IEventManager {
 public:
  void Initialize() override {}
  void Tick() override {}
  void Dispose() override {}
  bool IsAnticipationPeriod() const override { return false; }
  bool IsPendingPeriod() const override { return false; }
  TimeSpan AnticipationTime() const override { return TimeSpan::max(); }
  TimeSpan RemainingTime() const override { return TimeSpan::max(); }
  bool ExistNonJoinedEvent() const override { return false; }
  bool IsPlayerOnEvent() const override { return false; }
  bool ExistNonClaimedReward() const override { return false; }
  void JoinEvent() override { throw std::logic_error("The event is switched off: nothing to join"); }
  void ClaimEvent() override { throw std::logic_error("The event is switched off: nothing to claim"); }
};

}  // namespace foundation
