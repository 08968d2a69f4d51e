#pragma once
// Local-mode PvP: a schedule of simulated attacks by generated rivals, kept in the preference
// store (the schedule as JSON, the day's start, the last scheduled date, the day's count), landed
// when they are due and applied when the main menu presents them.
//
// The schedule holds TotalMaxReceivedAttacksAmount entries; each next date is the previous one
// plus a random gap in [Min, Max) minutes. After DailyMaxReceivedAttacksAmount attacks the day
// moves on by 24 hours and its count restarts; an attack that would fall before the new day's
// start is placed at that start plus a second gap. A due attack breaks a held shield, else
// steals a random amount in [MinStolen, MaxStolen) capped by what the base holds; with neither,
// it leaves the schedule without effect.

#include <cstdint>
#include <vector>

#include "foundation/clock/date_time.h"
#include "online/i_pvp_manager.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IDateTimeProvider;
class IRandomSource;
}
namespace home {
class IDioramaManager;
class IDioramaProgress;
}

namespace online {

class IPlayerShieldManager;
class IPvpUpdateManager;
class RivalsGenerator;

// .NET ticks of a game-clock date (100 ns since 0001-01-01) and back.
std::int64_t ToTicks(foundation::LocalDateTime date);
foundation::LocalDateTime FromTicks(std::int64_t ticks);

class LocalReceivedAttacksProvider final : public IReceivedAttacksProvider {
 public:
  static constexpr const char* NextScheduledAttacksKey = "NextScheduledAttacks";
  static constexpr const char* LastDayAttackDateKey = "LastDayAttackDate";
  static constexpr const char* LatestAttackDateKey = "LatestAttackDate";
  static constexpr const char* LastDayAttackCountKey = "LastDayAttackCount";

  LocalReceivedAttacksProvider(const IPvpUpdateManager& tuning, RivalsGenerator& rivals,
                               const IPlayerShieldManager& shields, const home::IDioramaProgress& progress,
                               foundation::IDateTimeProvider& clock, engine::prefs::IPlayerPrefs& prefs,
                               foundation::IRandomSource& random);

  bool ExistsNonProcessedAttacks() override;
  std::vector<ReceivedAttackData> ReceivedAttacks() override;
  void MarkAttacksAsPresented() override { m_ReceivedAttackDatas.clear(); }
  void CHEAT_TriggerOneAttack() override;
  void CHEAT_TriggerOneAttackInOneMinute() override;

  const std::vector<FutureReceivedAttackData>& Schedule();
  foundation::LocalDateTime LastDayAttackDate();
  int LastDayAttackCount();

 private:
  void Load();
  void SaveSchedule();
  void SaveDay();
  void UpdateReceivedAttacks();
  void GenerateNextScheduledAttacks();
  foundation::LocalDateTime NextAttackDate(foundation::LocalDateTime from);
  std::chrono::minutes RandomGap();

  const IPvpUpdateManager& m_Tuning;
  RivalsGenerator& m_Rivals;
  const IPlayerShieldManager& m_Shields;
  const home::IDioramaProgress& m_Progress;
  foundation::IDateTimeProvider& m_Clock;
  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::IRandomSource& m_Random;
  bool m_Loaded = false;
  std::vector<ReceivedAttackData> m_ReceivedAttackDatas;
  std::vector<FutureReceivedAttackData> m_NextScheduledAttacks;
  foundation::LocalDateTime m_LastDayAttackDate{};
  foundation::LocalDateTime m_LatestAttackDate{};
  int m_LastDayAttackCount = 0;
};

class PvpManager final : public IPvpManager {
 public:
  PvpManager(IReceivedAttacksProvider& provider, IPlayerShieldManager& shields, home::IDioramaManager& diorama)
      : m_Provider(provider), m_Shields(shields), m_Diorama(diorama) {}
  bool ExistsNonPresentedAttacks() override { return m_Provider.ExistsNonProcessedAttacks(); }
  std::vector<ReceivedAttackData> ProcessReceivedAttacks() override;

 private:
  IReceivedAttacksProvider& m_Provider;
  IPlayerShieldManager& m_Shields;
  home::IDioramaManager& m_Diorama;
};

}  // namespace online
