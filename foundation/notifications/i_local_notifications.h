#pragma once
// Local notifications as features schedule them: an integer id, a delivery time, a title and a
// body; scheduled, and cancelled by id. Scheduling an id again replaces its notification.

#include <chrono>
#include <string>

namespace foundation {

struct LocalNotification {
  int id = 0;
  std::chrono::system_clock::time_point deliveryTime;
  std::string title;
  std::string body;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;
};

}  // namespace foundation
