#pragma once
// Analytics and crash reporting as features reach them. The game binds TrackingManager
// (platform/analytics/gameplay_tracking.h) over the publisher facade; the do-nothing ones serve
// tools and tests that need no analytics.

#include <map>
#include <string>

namespace foundation {

class ITrackingManager {
 public:
  virtual ~ITrackingManager() = default;
  virtual void TrackCustomEvent(const std::string& eventName,
                                const std::map<std::string, std::string>& properties) = 0;
};

class NullTrackingManager final : public ITrackingManager {
 public:
  void TrackCustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
};

class ICrashLogManager {
 public:
  virtual ~ICrashLogManager() = default;
  virtual void SetUserId(const std::string& userId) = 0;
};

class NullCrashLogManager final : public ICrashLogManager {
 public:
  void SetUserId(const std::string&) override {}
};

// The push-notification facade; this edition has no push service.
class OneSignalFacade {
 public:
  virtual ~OneSignalFacade() = default;
  virtual void Initialize(const std::string& /*userId*/) {}
};

}  // namespace foundation
