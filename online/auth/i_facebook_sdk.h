#pragma once
// What the Facebook sign-in provider uses of the Facebook SDK: whether it is initialised, the
// log-in with read permissions, and the current access token. No desktop stand-in exists: the
// provider is not registered in this edition.

#include <functional>
#include <string>
#include <vector>

namespace online {

class IFacebookSdk {
 public:
  virtual ~IFacebookSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `onInitialized` runs once the SDK is ready, at once when it already is.
  virtual void Init(std::function<void()> onInitialized) = 0;
  virtual bool IsLoggedIn() const = 0;
  // `done` runs once with whether the player is logged in.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(bool)> done) = 0;
  virtual std::string AccessToken() const = 0;
};

}  // namespace online
