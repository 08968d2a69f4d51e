#pragma once
// The publisher's advert pacing as game code tells it of adverts shown outside the publisher's
// own calls: a spent skip ticket stands for a rewarded video the player did not have to watch.

namespace platform {

class IAdDisplayConditions {
 public:
  virtual ~IAdDisplayConditions() = default;
  // A rewarded video counts as shown; `completed` when it counts as watched to its end.
  virtual void RewardedVideoDisplayed(bool completed) = 0;
};

}  // namespace platform
