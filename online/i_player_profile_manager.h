#pragma once
// The local player's profile as the online screens show it: started from the copy cached on the
// device (or defaults), refreshed from the server in the background, edited through the server,
// which validates the edits.

#include <functional>
#include <string>

#include "engine/event.h"
#include "game/progress/match.h"

namespace online {

class IPlayerProfileManager {
 public:
  virtual ~IPlayerProfileManager() = default;
  // Raised after a successful profile update.
  engine::Event<void()> OnPlayerProfileDataUpdated;
  virtual const game::UserProfile& PlayerProfile() const = 0;
  // The callback gets whether the server took the edit (false offline, refused or failed).
  virtual void UpdateUserProfile(const std::string& name, const std::string& avatarId,
                                 const std::string& countryCode, std::function<void(bool)> done) = 0;
  virtual std::string GetDefaultName() const = 0;
  bool IsDefaultName(const std::string& name) const { return name == GetDefaultName(); }
  virtual std::string GetDefaultAvatar() const { return "AvatarsGenericMale_0"; }
  virtual std::string GetDefaultCountryCode() const { return {}; }
};

}  // namespace online
