#pragma once
// The achievements tab of the profile screens, when the achievements feature provides one.

#include "online/rpc/zyr_pvp_records.h"

namespace engine {
class GameObject;
}

namespace online {

class IProfileAchievementsPanel {
 public:
  virtual ~IProfileAchievementsPanel() = default;
  virtual bool IsFeatureEnabled() const = 0;
  // The player's own achievements (none: another player's, from the server's data).
  virtual void Build(engine::GameObject& parent, const rpc::ZyrAchievementsData* otherPlayer) = 0;
};

}  // namespace online
