#pragma once
// The season's three containers of missions (daily, weekly, seasonal). A container listens to
// exactly the missions it holds: a mission that left it (skipped, rotated out, replaced by a
// bonus round) reports nothing more. Containers rotate on a grid of their pool's period counted
// from the season's start; missed periods are skipped in one go. Every change is stored in the
// season record at once.
//
//   SeasonMissionsManager missions(rewards, factory, clock);
//   missions.Init(data, &season, inSeason, onNew, onCompleted);  // rebuilt from the record
//   missions.CreateMissions();                                   // at the join of a season
//   missions.RotateMissionsIfNeeded();                           // every frame of the season

#include <functional>
#include <memory>
#include <vector>

#include "engine/event.h"
#include "foundation/clock/date_time.h"
#include "season/mission_factory.h"
#include "season/season_config.h"

namespace foundation {
class IDateTimeProvider;
}
namespace game {
class IRewardsManager;
}  // namespace game

namespace season {

class SeasonsData;
struct SerializedSeasonMissions;

class SeasonMissions {
 public:
  SeasonMissions(bool shouldMissionsRotate, foundation::LocalDateTime refreshTime,
                 MissionList missions, SeasonMissionsContainerType type);
  ~SeasonMissions();
  SeasonMissions(const SeasonMissions&) = delete;
  SeasonMissions& operator=(const SeasonMissions&) = delete;

  const MissionList& Missions() const { return m_Missions; }
  bool ShouldMissionsRotate() const { return m_ShouldMissionsRotate; }
  foundation::LocalDateTime RefreshTime() const { return m_RefreshTime; }
  SeasonMissionsContainerType Type() const { return m_Type; }

  void RotateMissions(foundation::LocalDateTime newRefreshTime, MissionList newMissions);
  void ReplaceMission(int missionIndex, std::unique_ptr<IMission> mission);
  // Ready to claim first, then in progress, then claimed.
  void Reorder();
  void Dispose();
  // The stored form: rotation flag, refresh time and each mission in the current order.
  void StoreInto(SerializedSeasonMissions& stored) const;

  engine::Event<void()> OnMissionsRotated;
  engine::Event<void()> OnMissionProgressed;
  engine::Event<void(SeasonMissionsContainerType)> OnMissionCompleted;

 private:
  struct Listening {
    IMission* mission;
    engine::EventToken progressed;
    engine::EventToken completed;
  };
  void TakeIn(IMission& mission);
  void LetGo(IMission& mission);

  bool m_ShouldMissionsRotate;
  foundation::LocalDateTime m_RefreshTime;
  MissionList m_Missions;
  SeasonMissionsContainerType m_Type;
  std::vector<Listening> m_Listening;
};

class SeasonMissionsManager {
 public:
  using Notifier = std::function<void()>;

  SeasonMissionsManager(game::IRewardsManager& rewardsManager, IMissionFactory& missionFactory,
                        foundation::IDateTimeProvider& dateTimeProvider)
      : m_RewardsManager(rewardsManager),
        m_MissionFactory(missionFactory),
        m_DateTimeProvider(dateTimeProvider) {}
  ~SeasonMissionsManager() { Dispose(); }
  SeasonMissionsManager(const SeasonMissionsManager&) = delete;
  SeasonMissionsManager& operator=(const SeasonMissionsManager&) = delete;

  // In a season (or with its reward waiting) the containers are rebuilt from the record.
  void Init(SeasonsData& data, const SeasonConfig* currentSeasonConfig, bool inSeason,
            Notifier notifyNewMissions, Notifier notifyCompletedMissions);
  void CreateMissions();
  // None before a join; throws std::out_of_range ("containerType") outside 0..2.
  SeasonMissions* GetMissions(SeasonMissionsContainerType containerType) const;
  void SkipMission(SeasonMissionsContainerType containerType, int missionIndex);
  void RotateMissionsIfNeeded();
  void ClaimMission(IMission& mission, int rewardMultiplier, SeasonMissionsContainerType missionType);
  void RequestBonusMissions(SeasonMissionsContainerType type);
  int BonusIteration() const;
  void SaveMissions();
  void Dispose();

 private:
  std::unique_ptr<SeasonMissions> MakeContainer(SeasonMissionsContainerType type, bool rotate,
                                                foundation::LocalDateTime refreshTime,
                                                MissionList missions);
  MissionList MissionsForPool(const SeasonsConfigMissionsContainer& pool, float difficultyModifier);
  std::unique_ptr<SeasonMissions>& Slot(SeasonMissionsContainerType type);
  SerializedSeasonMissions& Stored(SeasonMissionsContainerType type);
  void ReorderAll();

  std::unique_ptr<SeasonMissions> m_DailyMissions;
  std::unique_ptr<SeasonMissions> m_WeeklyMissions;
  std::unique_ptr<SeasonMissions> m_SeasonalMissions;
  const SeasonConfig* m_CurrentSeasonConfig = nullptr;
  SeasonsData* m_Data = nullptr;
  Notifier m_OnNewMissionsCallback;
  Notifier m_OnCompletedMissionCallback;
  game::IRewardsManager& m_RewardsManager;
  IMissionFactory& m_MissionFactory;
  foundation::IDateTimeProvider& m_DateTimeProvider;
};

}  // namespace season
