/*
 * Passes the level's dot events to the channel facade and its game stop to the current TrazSDK
 * instance, dropping a call whose target is absent.
 */
#include "platform/channel/level_channel_events.h"

#include "platform/channel/traz_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace platform {

void LevelChannelEvents::DoEvent(const std::string& eventName, const std::string& key,
                                 const std::string& value) {
  if (m_Sdk) m_Sdk->DoEventMultiple(eventName, {key, value});
}

void LevelChannelEvents::StopGame(const std::string& actionName) {
  if (TrazSDK* glue = m_Glue ? m_Glue->instance.Get() : nullptr) glue->StopGame(actionName);
}

}  // namespace platform
