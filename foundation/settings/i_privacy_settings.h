#pragma once
// The publisher SDK's privacy (consent) settings, as the player's settings open them.

#include <functional>

namespace foundation {

class IPrivacySettings {
 public:
  virtual ~IPrivacySettings() = default;
  // Shows the settings; onSettingsClosed (may be empty) runs once they are closed.
  virtual void ShowGDPRSettings(const std::function<void()>& onSettingsClosed) = 0;
};

}  // namespace foundation
