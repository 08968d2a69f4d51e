#pragma once
// Analytics and crash reporting as the installers bind them. Until the analytics work binds the
// real services, the do-nothing ones stand behind the same interfaces.

#include <map>
#include <string>

namespace platform {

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

}  // namespace platform
