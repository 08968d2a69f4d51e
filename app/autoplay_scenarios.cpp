/*
 * Builds the list of scripted steps in a fixed order: season claims first, then the piggy and PvP
 * steps. The season step looks its pass up once at injection and acts from then on only while the
 * run is at home, claiming missions before tiers because mission points can raise the tier. It
 * does this at most once for each value of levelsPlayed.
 */
#include "app/autoplay_scenarios.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "season/seasons_manager.h"

namespace app {

// Defined in app/autoplay_scenario_<feature>.cpp.
std::unique_ptr<autoplay::Step> MakePiggyAutoplay();
std::unique_ptr<autoplay::Step> MakePvpAutoplay();

namespace {

// Back home during a season: claims the finished season missions, then every tier reward they
// made claimable. The claims need no screen, so the step never holds the flow.
class SeasonClaims final : public autoplay::Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Pass = container.TryResolve<season::SeasonPass>();
  }

  bool Update(const autoplay::Context& run) override {
    if (!run.atHome || !m_Pass || !m_Pass->IsPlayerInSeason() || m_DoneAt == run.levelsPlayed) {
      return false;
    }
    // Stored before the claims run, so the next update at home with the same count returns early.
    // The initial -1 lets the first visit through even when levelsPlayed is 0.
    m_DoneAt = run.levelsPlayed;
    for (auto type : {season::SeasonMissionsContainerType::Daily, season::SeasonMissionsContainerType::Weekly,
                      season::SeasonMissionsContainerType::Seasonal}) {
      season::SeasonMissions* missions = m_Pass->GetMissions(type);
      if (!missions) continue;
      // Collected first, so ClaimMission never runs while Missions() is still being iterated.
      std::vector<season::IMission*> done;
      for (const auto& m : missions->Missions()) {
        if (m->IsComplete() && !m->IsClaimed()) done.push_back(m.get());
      }
      for (season::IMission* m : done) m_Pass->ClaimMission(*m, 1, type);
    }
    engine::log::Info("Autoplay: season tier {} with {} points", m_Pass->CurrentRewardTier(),
                      m_Pass->PlayerSeasonPoints());
    // Goes through the whole configured list without comparing tiers with the current one, so
    // ClaimReward decides what is granted.
    for (const season::SeasonStepConfig& step : m_Pass->RewardListConfig().m_SeasonSteps) {
      m_Pass->ClaimReward(step.m_Tier, step.m_RewardConfig);
      m_Pass->ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
    }
    return false;
  }

 private:
  season::SeasonPass* m_Pass = nullptr;
  int m_DoneAt = -1;
};

}  // namespace

std::vector<std::unique_ptr<autoplay::Step>> MakeScenarioSteps() {
  std::vector<std::unique_ptr<autoplay::Step>> steps;
  steps.push_back(std::make_unique<SeasonClaims>());
  steps.push_back(MakePiggyAutoplay());
  steps.push_back(MakePvpAutoplay());
  return steps;
}

}  // namespace app
