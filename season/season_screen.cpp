#include "season/season_screen.h"

#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

namespace {

constexpr SeasonMissionsContainerType kTypes[] = {SeasonMissionsContainerType::Daily,
                                                  SeasonMissionsContainerType::Weekly,
                                                  SeasonMissionsContainerType::Seasonal};
constexpr const char* kTypeNames[] = {"Daily", "Weekly", "Seasonal"};

}  // namespace

SeasonScreen& SeasonScreen::Build(engine::GameObject& parent, SeasonPass& pass) {
  engine::GameObject& root = build::Rect(parent, "SeasonScreen", {1080, 1920}, {0, 0});
  build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.1f, 0.08f, 0.2f, 0.95f});
  auto& screen = root.AddComponent<SeasonScreen>();
  screen.m_Pass = &pass;
  build::Label(root, "Title", "Season", {0, 800}, 72);
  screen.m_TierText = engine::Handle<engine::ui::Text>(&build::Label(root, "Tier", "", {0, 700}, 44));
  for (std::size_t i = 0; i < 3; ++i) {
    const float y = 420.0f - 380.0f * static_cast<float>(i);
    screen.m_MissionsText[i] = engine::Handle<engine::ui::Text>(
        &build::Label(root, std::string(kTypeNames[i]) + "Missions", "", {-120, y}, 34));
    engine::ui::Button& claim = build::LabelledButton(
        root, std::string(kTypeNames[i]) + "ClaimButton", "CLAIM", {380, y}, {240, 120});
    const SeasonMissionsContainerType type = kTypes[i];
    claim.onClick.Add([&screen, type] { screen.ClaimMissions(type, false); });
    screen.m_ClaimButtons[i] = engine::Handle<engine::ui::Button>(&claim);
  }
  engine::ui::Button& rewards = build::LabelledButton(root, "RewardsButton", "TIER REWARDS", {0, -720});
  rewards.onClick.Add([&screen] { screen.ClaimTierRewards(); });
  screen.m_RewardsButton = engine::Handle<engine::ui::Button>(&rewards);
  root.SetActive(false);
  return screen;
}

void SeasonScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

void SeasonScreen::OnEnable() {
  if (!m_Pass) return;
  m_ClaimRunning = false;
  m_Pass->SeasonShown();
  m_Pass->TrackImpression();
  Refresh();
}

void SeasonScreen::Refresh() {
  if (!m_Pass) return;
  if (engine::ui::Text* tier = m_TierText.Get()) {
    tier->SetText("Tier " + std::to_string(m_Pass->CurrentRewardTier()) + "/" +
                  std::to_string(m_Pass->MaxRewardTier()) + "  " +
                  std::to_string(m_Pass->PlayerSeasonPoints()) + "/" +
                  std::to_string(m_Pass->NextTierSeasonPoints()) + " points");
  }
  for (std::size_t i = 0; i < 3; ++i) {
    SeasonMissions* missions = m_Pass->GetMissions(kTypes[i]);
    std::string text = kTypeNames[i];
    bool claimable = false;
    if (missions) {
      for (const auto& m : missions->Missions()) {
        text += "\n" + m->Description() + " " + std::to_string(m->CurrentAmount()) +
                (m->IsClaimed() ? " (claimed)" : m->IsComplete() ? " (done)" : "");
        claimable |= m->IsComplete() && !m->IsClaimed();
      }
    }
    if (engine::ui::Text* label = m_MissionsText[i].Get()) label->SetText(text);
    if (engine::ui::Button* claim = m_ClaimButtons[i].Get()) claim->SetInteractable(claimable && !m_ClaimRunning);
  }
  if (engine::ui::Button* rewards = m_RewardsButton.Get()) {
    rewards->SetInteractable(m_Pass->GetPendingRewards() > 0);
  }
}

void SeasonScreen::ClaimMissions(SeasonMissionsContainerType type, bool rewardedVideoUsed) {
  if (!m_Pass || m_ClaimRunning) return;
  StartCoroutine(ClaimSequence(type, rewardedVideoUsed ? 2 : 1));
}

engine::Routine SeasonScreen::ClaimSequence(SeasonMissionsContainerType type, int multiplier) {
  m_ClaimRunning = true;
  Refresh();
  SeasonMissions* container = m_Pass->GetMissions(type);
  std::vector<IMission*> finished;
  if (container) {
    for (const auto& m : container->Missions()) {
      if (m->IsComplete() && !m->IsClaimed()) finished.push_back(m.get());
    }
  }
  for (IMission* mission : finished) {
    // Granted, marked and stored by the pass before the beats: a kill during them loses nothing.
    m_Pass->ClaimMission(*mission, multiplier, type);
    co_await engine::WaitForSeconds{kGrantBeatSeconds};
    co_await engine::WaitForSeconds{kClaimBeatSeconds};
  }
  m_ClaimRunning = false;
  Refresh();
}

void SeasonScreen::ClaimTierRewards() {
  if (!m_Pass) return;
  for (const SeasonStepConfig& step : m_Pass->RewardListConfig().m_SeasonSteps) {
    m_Pass->ClaimReward(step.m_Tier, step.m_RewardConfig);
    m_Pass->ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
  }
  Refresh();
}

}  // namespace season
