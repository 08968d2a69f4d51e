#pragma once
// The race's four local notifications (race starts, mid-event pot, 24 hours left, race ends)
// and its analytics events.
//
// Each notification kind has a stable id kept in the preference store under the kind's key;
// scheduling a kind first cancels the one scheduled before, so rescheduling at every start
// leaves at most one notification of each kind. Errors while scheduling are logged and go no
// further.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/clock/date_time.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class ILocalization;
}
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace foundation {
class ILocalNotifications;
}  // namespace foundation

namespace events {

class PiggyRaceNotifications {
 public:
  static constexpr const char* StartsIdKey = "PiggyRaceNotificationStartsIdKey";
  static constexpr const char* StartsTitleKey = "PiggyRaceNotificationStartsTitleKey";
  static constexpr const char* StartsBodyKey = "PiggyRaceNotificationStartsBodyKey";
  static constexpr const char* MidPotUpdateIdKey = "PiggyRaceNotificationMidPotUpdateIdKey";
  static constexpr const char* MidPotUpdateTitleKey = "PiggyRaceNotificationMidPotUpdateTitleKey";
  static constexpr const char* MidPotUpdateBodyKey = "PiggyRaceNotificationMidPotUpdateBodyKey";
  static constexpr const char* HoursLeftIdKey = "PiggyRaceNotification24HoursLeftIdKey";
  static constexpr const char* HoursLeftTitleKey = "PiggyRaceNotification24HoursLeftTitleKey";
  static constexpr const char* HoursLeftBodyKey = "PiggyRaceNotification24HoursLeftBodyKey";
  static constexpr const char* EndsIdKey = "PiggyRaceNotificationEndsIdKey";
  static constexpr const char* EndsTitleKey = "PiggyRaceNotificationEndsTitleKey";
  static constexpr const char* EndsBodyKey = "PiggyRaceNotificationEndsBodyKey";

  // Without a localisation the keys themselves are the texts.
  PiggyRaceNotifications(foundation::ILocalNotifications& notifications, engine::prefs::IPlayerPrefs& prefs,
                         foundation::ILocalization* localization);

  void ScheduleEventStart(foundation::LocalDateTime startDate);
  void ScheduleMidEventPot(foundation::LocalDateTime date, std::int32_t potAmount);
  void ScheduleEvent24HoursLeft(foundation::LocalDateTime date);
  void ScheduleEventEnd(foundation::LocalDateTime endDate);
  void CancelAllNotifications();

  // The id a kind's notifications carry: a hash of the key's text that does not change
  // between builds or devices.
  static int NotificationId(const std::string& notificationKey);

 private:
  void CreateLocalizedNotification(const std::string& notificationKey, const std::string& titleKey,
                                   const std::string& bodyKey, foundation::LocalDateTime deliveryTime);
  void CreateNotification(const std::string& notificationKey, const std::string& title, const std::string& body,
                          foundation::LocalDateTime deliveryTime);
  void CancelNotificationIfExist(const std::string& notificationKey);
  std::string Translate(const std::string& key);

  foundation::ILocalNotifications& m_Notifications;
  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::ILocalization* m_Localization;
};

class PiggyRaceTracking {
 public:
  static constexpr const char* TrackingEventType = "Piggy Race";

  // Without a tracking service (tools and tests) nothing is sent.
  explicit PiggyRaceTracking(foundation::ITrackingManager* tracking) : m_Tracking(tracking) {}

  void TrackEventImpression(std::int64_t eventId);
  void TrackEventScreenShown(std::int64_t eventId, std::int64_t anticipationTimeSeconds);
  void TrackEventStart(std::int64_t eventId, bool accept, std::int32_t numOpponents);
  // tier: the player's tier index; the event carries it counted from 1.
  void TrackEventProgression(std::int64_t eventId, std::int32_t bricksSpent, std::int32_t tier, std::int32_t position);
  void TrackEventFinish(std::int64_t eventId, std::int32_t position, std::int32_t rewardObtained,
                        std::int32_t totalRaceReward);

  static std::map<std::string, std::string> CreateBaseProperties(std::int64_t eventId);

 private:
  void Send(const std::string& name, std::map<std::string, std::string> properties);

  foundation::ITrackingManager* m_Tracking;
};

}  // namespace events
