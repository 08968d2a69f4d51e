/*
 * Schedules and cancels the race's local notifications, and sends its analytics events as maps of
 * strings. Each Schedule call turns its keys into text and passes it to CreateNotification, which
 * replaces whatever was pending under the same key. The player prefs link scheduling to
 * cancelling: an id is stored under the notification's key and read back to cancel it, even after
 * a restart. Standard exceptions are logged inside the public scheduling and cancelling calls, so
 * a failed notification does not interrupt the caller. The tracking half keeps no record of what
 * was sent and does nothing without a tracking manager.
 */
#include "events/piggy_race/piggy_race_notifications.h"

#include <exception>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/localization/i_localization.h"
#include "foundation/notifications/i_local_notifications.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "foundation/ui/number_abbreviation.h"

namespace events {

namespace {

// The game clock's local time read as the device's clock, as the notification manager expects.
std::chrono::system_clock::time_point DeviceTime(foundation::LocalDateTime t) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(t.time_since_epoch()));
}

// Replaces only the first {0}: "Pot {0}" with "12K" gives "Pot 12K". A format without the
// placeholder comes back unchanged and the argument is dropped.
std::string FormatOne(std::string format, const std::string& argument) {
  const auto at = format.find("{0}");
  if (at != std::string::npos) format.replace(at, 3, argument);
  return format;
}

}  // namespace

PiggyRaceNotifications::PiggyRaceNotifications(foundation::ILocalNotifications& notifications,
                                               engine::prefs::IPlayerPrefs& prefs,
                                               foundation::ILocalization* localization)
    : m_Notifications(notifications), m_Prefs(prefs), m_Localization(localization) {}

// The id depends on the key alone, so it is the same in every run. An empty key would give
// 2166136261 with its top bit cleared, 18652613.
int PiggyRaceNotifications::NotificationId(const std::string& notificationKey) {
  // FNV-1a over the key's bytes, kept positive.
  std::uint32_t hash = 2166136261u;
  // Read as unsigned, since a plain char may be negative and would then set the upper bits in the
  // XOR.
  for (unsigned char c : notificationKey) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int>(hash & 0x7fffffffu);
}

void PiggyRaceNotifications::ScheduleEventStart(foundation::LocalDateTime startDate) {
  CreateLocalizedNotification(StartsIdKey, StartsTitleKey, StartsBodyKey, startDate);
}

// The amount is written into the title now, so the delivered text shows the pot as passed here,
// not as it stands at delivery.
void PiggyRaceNotifications::ScheduleMidEventPot(foundation::LocalDateTime date, std::int32_t potAmount) {
  try {
    const std::string title = FormatOne(Translate(MidPotUpdateTitleKey), foundation::NumberAbbreviation::Abbreviate(potAmount, 0));
    CreateNotification(MidPotUpdateIdKey, title, Translate(MidPotUpdateBodyKey), date);
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race: the mid-event notification was not scheduled: {}", e.what());
  }
}

void PiggyRaceNotifications::ScheduleEvent24HoursLeft(foundation::LocalDateTime date) {
  CreateLocalizedNotification(HoursLeftIdKey, HoursLeftTitleKey, HoursLeftBodyKey, date);
}

void PiggyRaceNotifications::ScheduleEventEnd(foundation::LocalDateTime endDate) {
  CreateLocalizedNotification(EndsIdKey, EndsTitleKey, EndsBodyKey, endDate);
}

void PiggyRaceNotifications::CancelAllNotifications() {
  // A key scheduled under a new name must be added here too, or its notification outlives the
  // cancel. The try sits inside the loop so that one failure does not keep the remaining keys from
  // being cancelled.
  for (const char* key : {StartsIdKey, MidPotUpdateIdKey, HoursLeftIdKey, EndsIdKey}) {
    try {
      CancelNotificationIfExist(key);
    } catch (const std::exception& e) {
      engine::log::Error("Piggy race: cancelling {} failed: {}", key, e.what());
    }
  }
}

void PiggyRaceNotifications::CreateLocalizedNotification(const std::string& notificationKey,
                                                         const std::string& titleKey, const std::string& bodyKey,
                                                         foundation::LocalDateTime deliveryTime) {
  try {
    CreateNotification(notificationKey, Translate(titleKey), Translate(bodyKey), deliveryTime);
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race: the notification {} was not scheduled: {}", notificationKey, e.what());
  }
}

void PiggyRaceNotifications::CreateNotification(const std::string& notificationKey, const std::string& title,
                                                const std::string& body, foundation::LocalDateTime deliveryTime) {
  // The device clock counts in nanoseconds: a time past its range ("no occurrence") is never due.
  constexpr auto kLatest = std::chrono::local_days{std::chrono::year{2200} / 1 / 1};
  // Must come before DeviceTime, whose cast to the device clock's finer unit could overflow for
  // such a date. Nothing has been touched yet, so the stored id stays as it was.
  if (deliveryTime >= foundation::LocalDateTime(kLatest)) {
    engine::log::Warning("Piggy race: the notification {} lies beyond the year 2200 and is not scheduled",
                         notificationKey);
    return;
  }
  CancelNotificationIfExist(notificationKey);
  foundation::LocalNotification notification;
  notification.id = NotificationId(notificationKey);
  // Stored before scheduling: if Schedule throws, a leftover id costs one needless cancel later,
  // whereas a scheduled notification without a stored id could not be cancelled.
  m_Prefs.SetInt(notificationKey, notification.id);
  notification.deliveryTime = DeviceTime(deliveryTime);
  notification.title = title;
  notification.body = body;
  m_Notifications.Schedule(notification);
}

// The stored key marks a notification as scheduled. Delivery does not clear it, so the id may
// belong to one already shown. The key is deleted last, so a cancel that throws can be tried
// again.
void PiggyRaceNotifications::CancelNotificationIfExist(const std::string& notificationKey) {
  if (!m_Prefs.HasKey(notificationKey)) return;
  m_Notifications.Cancel(m_Prefs.GetInt(notificationKey));
  m_Prefs.DeleteKey(notificationKey);
}

// Without a localization service the key itself becomes the visible text.
std::string PiggyRaceNotifications::Translate(const std::string& key) {
  return m_Localization ? m_Localization->GetTranslation(key) : key;
}

std::map<std::string, std::string> PiggyRaceTracking::CreateBaseProperties(std::int64_t eventId) {
  return {{"event_id", std::to_string(eventId)}, {"event_type", TrackingEventType}};
}

void PiggyRaceTracking::Send(const std::string& name, std::map<std::string, std::string> properties) {
  if (m_Tracking) m_Tracking->TrackCustomEvent(name, properties);
}

void PiggyRaceTracking::TrackEventImpression(std::int64_t eventId) {
  Send("event_impression", CreateBaseProperties(eventId));
}

void PiggyRaceTracking::TrackEventScreenShown(std::int64_t eventId, std::int64_t anticipationTimeSeconds) {
  auto p = CreateBaseProperties(eventId);
  p["anticipation_time_seconds"] = std::to_string(anticipationTimeSeconds);
  Send("event_screen_shown", std::move(p));
}

void PiggyRaceTracking::TrackEventStart(std::int64_t eventId, bool accept, std::int32_t numOpponents) {
  auto p = CreateBaseProperties(eventId);
  p["accept"] = accept ? "true" : "false";
  p["num_opponents"] = std::to_string(numOpponents);
  Send("event_start", std::move(p));
}

void PiggyRaceTracking::TrackEventProgression(std::int64_t eventId, std::int32_t bricksSpent, std::int32_t tier,
                                              std::int32_t position) {
  auto p = CreateBaseProperties(eventId);
  p["bricks_spent"] = std::to_string(bricksSpent);
  // Tiers count from 0 in the code and from 1 in the event: tier 0 is sent as "1". The position is
  // sent as given.
  p["tier"] = std::to_string(tier + 1);
  p["position"] = std::to_string(position);
  Send("event_progression", std::move(p));
}

void PiggyRaceTracking::TrackEventFinish(std::int64_t eventId, std::int32_t position, std::int32_t rewardObtained,
                                         std::int32_t totalRaceReward) {
  auto p = CreateBaseProperties(eventId);
  p["position"] = std::to_string(position);
  p["reward_obtained"] = std::to_string(rewardObtained);
  p["total_race_reward"] = std::to_string(totalRaceReward);
  Send("event_finish", std::move(p));
}

}  // namespace events
