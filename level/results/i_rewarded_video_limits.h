#pragma once
// What a rewarded-video offer asks of the daily video limit and of the skip tickets. Until the
// daily limit and the shop are built, the null limit (never reached) and no tickets stand in.

#include <functional>
#include <string>

#include "engine/event.h"

namespace engine {
class GameObject;
}

namespace level {

class IDailyRvLimitManager {
 public:
  virtual ~IDailyRvLimitManager() = default;
  // The videos of the current cycle reached the daily threshold.
  virtual bool IsLimitReached() const = 0;
  // One more video watched.
  virtual void IncreaseDailyConsumption() = 0;
  // The skip-ticket shop shown at the limit was dismissed.
  engine::Event<void()> OnShopPopupDismissed;
};

class NullDailyRvLimitManager final : public IDailyRvLimitManager {
 public:
  bool IsLimitReached() const override { return false; }
  void IncreaseDailyConsumption() override {}
};

// The skip tickets of one offer: a ticket spent stands for a watched video.
class ISkipetOverlay {
 public:
  virtual ~ISkipetOverlay() = default;
  // The placement, and what runs once a ticket has been spent.
  virtual void Init(const std::string& type, std::function<void()> onTicketSpent) = 0;
  // True when it took the press: it spent a ticket (the callback follows) or, at the limit
  // without tickets, opened the shop. False: the offer goes on with a video.
  virtual bool UseSkipets() = 0;
  virtual bool SkipetsAvailable() const = 0;
  virtual void CheckAvailability() = 0;
};

// Gives each offer button a skip-ticket part of its own (its spending and delay are per button).
// The part lives on or under the button's object and goes with it.
class ISkipetOverlayFactory {
 public:
  virtual ~ISkipetOverlayFactory() = default;
  virtual ISkipetOverlay* CreateOverlay(engine::GameObject& button) = 0;
};

class NoSkipetOverlay final : public ISkipetOverlay {
 public:
  void Init(const std::string&, std::function<void()>) override {}
  bool UseSkipets() override { return false; }
  bool SkipetsAvailable() const override { return false; }
  void CheckAvailability() override {}
};

}  // namespace level
