#pragma once
// The thin services between the game and outside libraries: the local-notification manager
// (a desktop one that keeps what is scheduled, by id, and logs it), and the crash-log hook,
// which has no crash reporter to feed in this edition. The push-notification facade
// (OneSignalFacade) lives with the tracking ports.

#include <map>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "foundation/notifications/i_local_notifications.h"

namespace platform {

class GameNotificationsManager final : public foundation::ILocalNotifications {
 public:
  // The manager starts with the given channels (the game passes none).
  void Initialize(std::vector<std::string> channels);
  bool IsInitialized() const { return m_Initialized; }
  void Schedule(const foundation::LocalNotification& notification) override;
  void Cancel(int id) override;
  const std::map<int, foundation::LocalNotification>& Pending() const { return m_Pending; }

 private:
  bool m_Initialized = false;
  std::vector<std::string> m_Channels;
  std::map<int, foundation::LocalNotification> m_Pending;
};

class FireBaseCrashLogManager final : public engine::di::IInitializable,
                                      public engine::di::IDisposable {
 public:
  void Initialize() override { m_Registered = true; }
  void Dispose() override { m_Registered = false; }
  // The log handler: no crash reporter is connected, so entries are not forwarded.
  void OnLogMessage(const std::string&, const std::string&, int) const {}
  bool IsRegistered() const { return m_Registered; }

 private:
  bool m_Registered = false;
};

}  // namespace platform
