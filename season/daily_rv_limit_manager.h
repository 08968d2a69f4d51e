#pragma once
// The cap on rewarded videos watched in one cycle. A cycle lasts ResetCycleInHours hours and the
// first one starts at ResetHourOfDay o'clock of the day the count was first kept; later cycles
// follow it back to back. The count and the running cycle's start live in the preference store.
//
// The cycle start is stored as round-trip text of the instant itself, so the stored value reads
// back the same on any device culture, and a reset advances it by whole cycles: a remote cycle
// shorter than a day still ends one cycle after it began, instead of restarting from a stored
// day whose next reset may already lie in the past (which would zero the count at every query).

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "foundation/clock/date_time.h"
#include "level/results/i_rewarded_video_limits.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IDateTimeProvider;
}
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace season {

// The remote item that switches the cap on (default off) and shapes its cycle.
struct DailyRvLimitConfiguration {
  static constexpr const char* kItemName = "DailyRvLimitConfiguration";
  bool m_IsFeatureEnabled = false;
  int m_DailyThreshold = 10;
  int m_ResetCycleInHours = 24;
  int m_ResetHourOfDay = 5;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DailyRvLimitConfiguration, m_IsFeatureEnabled,
                                              m_DailyThreshold, m_ResetCycleInHours,
                                              m_ResetHourOfDay)
};

// Developer override of the cap (a new asset holds false and zeros): while its flag is set, it
// replaces the remote item, also in deciding whether the real cap is bound.
struct DailyRvLimitCheatConfiguration {
  static constexpr const char* kAssetName = "DailyRvLimitCheatConfiguration";
  bool m_ShouldOverrideQuorinTune = false;
  bool m_IsFeatureEnabled = false;
  int m_DailyThreshold = 0;
  int m_ResetCycleInHours = 0;
  int m_ResetHourOfDay = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DailyRvLimitCheatConfiguration, m_ShouldOverrideQuorinTune,
                                              m_IsFeatureEnabled, m_DailyThreshold, m_ResetCycleInHours,
                                              m_ResetHourOfDay)
};

// The cap's configuration in force: the asset while its flag is set, else the remote item.
inline DailyRvLimitConfiguration DailyRvLimitConfigurationInForce(const DailyRvLimitCheatConfiguration& cheat,
                                                                  const DailyRvLimitConfiguration& remote) {
  if (!cheat.m_ShouldOverrideQuorinTune) return remote;
  DailyRvLimitConfiguration c;
  c.m_IsFeatureEnabled = cheat.m_IsFeatureEnabled;
  c.m_DailyThreshold = cheat.m_DailyThreshold;
  c.m_ResetCycleInHours = cheat.m_ResetCycleInHours;
  c.m_ResetHourOfDay = cheat.m_ResetHourOfDay;
  return c;
}

class DailyRvLimitTracking {
 public:
  static constexpr const char* TrackingEventName = "Daily Rv Limit";
  explicit DailyRvLimitTracking(foundation::ITrackingManager* tracking) : m_Tracking(tracking) {}
  void TrackPopup();

 private:
  foundation::ITrackingManager* m_Tracking;
};

class DailyRvLimitManager final : public level::IDailyRvLimitManager,
                                  public engine::di::IInitializable {
 public:
  static constexpr const char* DailyRvConsumptionPrefsKey = "DailyRvConsumptionPrefsKey";
  static constexpr const char* DailyRvTimePrefsKey = "DailyRvTimePrefsKey";

  DailyRvLimitManager(DailyRvLimitConfiguration configuration,
                      foundation::IDateTimeProvider& dateTimeProvider,
                      engine::prefs::IPlayerPrefs& prefs, foundation::ITrackingManager* tracking);

  // Reads (or starts) the running cycle; while the feature is off it stays uninitialised and
  // the limit is never reached.
  void Initialize() override;

  // Crossing the cycle's end resets the count first, which is why it writes through a const
  // query: the port asks for the limit as a read.
  bool IsLimitReached() const override;
  void IncreaseDailyConsumption() override;
  void TrackPopup();
  void PopupDismissed() { OnShopPopupDismissed.Invoke(); }

  // Developer operations.
  void CHEAT_IncreaseDailyConsumption() { IncreaseDailyConsumption(); }
  void CHEAT_SetDailyConsumption(int currentDailyConsumption);
  void CHEAT_ResetDailyConsumption();
  std::string CHEAT_DebugState() const;

  int DailyConsumption() const;
  foundation::LocalDateTime NextReset() const { return m_nextReset; }

 private:
  void ResetDailyConsumption(foundation::LocalDateTime cycleStart) const;
  void SetCycle(foundation::LocalDateTime cycleStart) const;

  DailyRvLimitConfiguration m_Configuration;
  foundation::IDateTimeProvider& m_DateTimeProvider;
  engine::prefs::IPlayerPrefs& m_Prefs;
  DailyRvLimitTracking m_Tracker;
  mutable foundation::LocalDateTime m_LastReset{};
  mutable foundation::LocalDateTime m_nextReset{};
  bool m_IsInitialized = false;
};

}  // namespace season
