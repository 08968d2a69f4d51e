#pragma once
// A season pass on a hand-set clock, over a life cycle the test drives: twelve seasons (month m
// has m tiers of 10 points, tier t paying t coins and 100 + t premium coins), two fake missions
// per container, tracking and grants written down.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/seasons_data.h"
#include "season/seasons_manager.h"
#include "tests/season/goals_test_fakes.h"

namespace season::test_support {

inline foundation::LocalDateTime At(int y, unsigned mo, unsigned d, int h) {
  using namespace std::chrono;
  return foundation::LocalDateTime{local_days{year{y} / month{mo} / day{d}}} + hours(h);
}

struct Tracking final : foundation::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

// The life cycle as plain flags; onClaim stands for what the real one does on a claim.
struct Lifecycle final : ISeasonLifecycle {
  bool IsPlayerOnEvent() const override { return inSeason; }
  bool ExistNonClaimedReward() const override { return over; }
  bool IsAnticipationPeriod() const override { return announced; }
  std::chrono::microseconds AnticipationTime() const override { return untilStart; }
  std::chrono::microseconds RemainingTime() const override { return untilEnd; }
  void JoinEvent() override { ++joins; }
  void ClaimEvent() override {
    ++claims;
    if (onClaim) onClaim();
  }
  bool inSeason = false;
  bool over = false;
  bool announced = false;
  std::chrono::microseconds untilStart{0};
  std::chrono::microseconds untilEnd{0};
  int joins = 0;
  int claims = 0;
  std::function<void()> onClaim;
};

// Two fake missions per container (ids 1, 2, then 3, 4, ...), or perDraw of them.
struct NoMissions final : IMissionFactory {
  explicit NoMissions(Journal& j) : journal(j) {}
  std::optional<MissionList> CreateMissions(int, const std::vector<MissionSetting>&, bool, float) override {
    MissionList list;
    for (int i = 0; i < perDraw; ++i) list.push_back(std::make_unique<FakeMission>(++next, 5, journal));
    return list;
  }
  Journal& journal;
  int next = 0;
  int perDraw = 2;
  // A skip draws the next fake mission.
  std::unique_ptr<IMission> GetSingleMission(const MissionList&, const std::vector<MissionSetting>&, bool) override {
    return std::make_unique<FakeMission>(++next, 5, journal);
  }
  std::unique_ptr<IMission> RecreateMissionFromStruct(const SerializableMission&,
                                                      const std::vector<MissionSetting>&) override {
    return nullptr;
  }
};

inline SeasonsManagerSettings TwelveSeasons() {
  SeasonsManagerSettings settings;
  for (int m = 1; m <= 12; ++m) {
    SeasonConfig season;
    season.m_VisualConfig.m_IconSmall = "icon_" + std::to_string(m);
    for (int t = 1; t <= m; ++t) {  // month m has m tiers of 10 points
      SeasonStepConfig step;
      step.m_Tier = t;
      step.m_Points = 10;
      step.m_RewardConfig.m_Reward = std::make_shared<Coins>(t);
      step.m_PremiumRewardConfig.m_Reward = std::make_shared<Coins>(100 + t);
      step.m_PremiumRewardConfig.m_Premium = true;
      season.m_RewardListConfig.m_SeasonSteps.push_back(std::move(step));
    }
    settings.m_Seasons.push_back(std::move(season));
  }
  return settings;
}

class SeasonPassTest : public ::testing::Test {
 protected:
  SeasonPassTest() : clock([this] { return now; }) { engine::log::SetConsoleEnabled(false); }
  SeasonPass& Make(SeasonsManagerSettings settings = TwelveSeasons()) {
    pass = std::make_unique<SeasonPass>(true, data, std::move(settings), SeasonRemoteConfig{}, rewards,
                                        factory, clock, prefs, &tracking, nullptr);
    pass->SetLifecycle(&lifecycle);
    return *pass;
  }
  void Join(foundation::LocalDateTime start) {
    data.SetStartingTime(start);
    data.SetEventId(42);
    pass->OnJoin();
    lifecycle.inSeason = true;
    pass->OnJoined();
  }

  foundation::LocalDateTime now = At(2027, 6, 18, 21);
  foundation::DateTimeProvider clock;
  SeasonsData data;
  Journal journal;
  FakeRewards rewards{journal};
  NoMissions factory{journal};
  engine::prefs::MemoryPlayerPrefs prefs;
  Tracking tracking;
  Lifecycle lifecycle;
  std::unique_ptr<SeasonPass> pass;
};

}  // namespace season::test_support
