#pragma once
// The public face of a timed event's manager: the container initialises it after the saved
// records are loaded, ticks it every frame and disposes it at the end.

#include <chrono>

#include "engine/di/container.h"
#include "engine/event.h"

namespace foundation {

class IEventManager : public engine::di::IInitializable,
                      public engine::di::ITickable,
                      public engine::di::IDisposable {
 public:
  using TimeSpan = std::chrono::microseconds;

  // Raised after the player joined an occurrence.
  engine::Event<void()> OnPlayerJoinedEvent;

  virtual bool IsAnticipationPeriod() const = 0;
  virtual bool IsPendingPeriod() const = 0;
  // Start minus now; negative once the start has passed.
  virtual TimeSpan AnticipationTime() const = 0;
  // End minus now, never below zero.
  virtual TimeSpan RemainingTime() const = 0;
  virtual bool ExistNonJoinedEvent() const = 0;
  virtual bool IsPlayerOnEvent() const = 0;
  virtual bool ExistNonClaimedReward() const = 0;
  virtual void JoinEvent() = 0;
  virtual void ClaimEvent() = 0;
};

}  // namespace foundation
