#pragma once
// The level's channel events on the channel SDK: dot events through YavixSdk, the game timer's
// stop through the channel glue (nothing when the glue is not up).

#include "level/results/i_level_channel_events.h"

namespace platform {

class YavixSdk;
struct TrazSDKInstance;

class LevelChannelEvents final : public level::ILevelChannelEvents {
 public:
  LevelChannelEvents(YavixSdk* sdk, const TrazSDKInstance* glue) : m_Sdk(sdk), m_Glue(glue) {}
  void DoEvent(const std::string& eventName, const std::string& key,
               const std::string& value) override;
  void StopGame(const std::string& actionName) override;

 private:
  YavixSdk* m_Sdk;
  const TrazSDKInstance* m_Glue;
};

}  // namespace platform
