#pragma once
// The platform services in the containers:
//
// InstallPlatformServices (project): the analytics recorder (events.jsonl in the data folder),
// the tracking and economy services over the publisher facade, the adverts over the channel,
// the notification and crash-log facades. It replaces the do-nothing tracking services, so it
// goes where they were bound, before the player's records.
//
// InstallGameSceneServices (game scene): the level's analytics and the back key's exit.

namespace engine::di {
class Container;
}

namespace platform {

inline constexpr const char* kEventLogFile = "events.jsonl";

void InstallPlatformServices(engine::di::Container& c);
void InstallGameSceneServices(engine::di::Container& c);

}  // namespace platform
