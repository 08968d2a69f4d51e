/*
 * Keeps scheduled notifications in a map by id and logs them; the code here delivers nothing.
 * Initialize must come before Schedule, which otherwise drops the notification with a warning.
 */
#include "platform/notifications/notification_facades.h"

#include "engine/json/utf8.h"
#include "engine/log/log.h"

namespace platform {

void GameNotificationsManager::Initialize(std::vector<std::string> channels) {
  m_Channels = std::move(channels);
  m_Initialized = true;
}

void GameNotificationsManager::Schedule(const foundation::LocalNotification& notification) {
  if (!m_Initialized) {
    engine::log::Warning("Notification {} scheduled before the manager started: ignored",
                         notification.id);
    return;
  }
  // The cast drops fractions of a second, in the log line only; the stored notification keeps its
  // exact time.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           notification.deliveryTime.time_since_epoch())
                           .count();
  engine::log::Info("Notification {} scheduled for {}: {}", notification.id, seconds,
                    engine::json::EscapeForLog(notification.title));
  // Scheduling an id again replaces the earlier notification.
  m_Pending[notification.id] = notification;
}

// An id that is not pending is ignored.
void GameNotificationsManager::Cancel(int id) { m_Pending.erase(id); }

}  // namespace platform
