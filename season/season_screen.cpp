#include "season/season_screen.h"

#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/ui/ui_clips.h"
#include "season/season_pre_season_screen.h"
#include "season/season_reward_track_screen.h"
#include "season/season_visual_selectors.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

namespace {

constexpr SeasonMissionsContainerType kTypes[] = {SeasonMissionsContainerType::Daily,
                                                  SeasonMissionsContainerType::Weekly,
                                                  SeasonMissionsContainerType::Seasonal};
constexpr const char* kTypeNames[] = {"Daily", "Weekly", "Seasonal"};

// The track's view of the pass.
class PassTrackSource final : public ISeasonTrackSource {
 public:
  explicit PassTrackSource(SeasonPass& pass) : m_Pass(pass) {}
  std::int32_t CurrentRewardTier() const override { return m_Pass.CurrentRewardTier(); }
  std::int32_t CurrentReachedTier() const override { return m_Pass.CurrentReachedTier(); }
  std::int32_t MaxRewardTier() const override { return m_Pass.MaxRewardTier(); }
  std::int32_t PlayerSeasonPoints() const override { return m_Pass.PlayerSeasonPoints(); }
  std::int32_t GetSeasonPointsForTier(std::int32_t tier) const override {
    const SeasonConfig* season = m_Pass.CurrentSeason();
    return season ? season->GetSeasonPoints(tier) : 0;
  }
  std::int32_t NextTierSeasonPoints() const override { return m_Pass.NextTierSeasonPoints(); }
  bool CollectStarsTier(std::int32_t stars) override { return m_Pass.CollectStarsTier(stars); }
  const SeasonRewardListConfig& RewardListConfig() const override { return m_Pass.RewardListConfig(); }
  bool IsRewardClaimed(std::int32_t tier, bool premium) const override {
    return m_Pass.IsRewardClaimed(tier, premium);
  }
  bool CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const override {
    return m_Pass.CanBeClaimed(tier, config);
  }
  void ClaimReward(std::int32_t tier, const SeasonRewardConfig& config) override {
    m_Pass.ClaimReward(tier, config);
  }

 private:
  SeasonPass& m_Pass;
};

}  // namespace

std::unique_ptr<ISeasonTrackSource> MakeSeasonTrackSource(SeasonPass& pass) {
  return std::make_unique<PassTrackSource>(pass);
}

EButtonState MissionsButtonState(const std::vector<std::unique_ptr<IMission>>& missions,
                                 bool canRequestBonusMissions) {
  bool allClaimed = !missions.empty();
  for (const auto& m : missions) {
    if (m->IsComplete() && !m->IsClaimed()) return EButtonState::Claim;
    allClaimed &= m->IsClaimed();
  }
  return canRequestBonusMissions && allClaimed ? EButtonState::Bonus : EButtonState::None;
}

SeasonScreen::SeasonScreen() = default;
SeasonScreen::~SeasonScreen() = default;

SeasonScreen& SeasonScreen::Build(engine::GameObject& parent, SeasonPass& pass,
                                  foundation::IAdvertising* advertising) {
  engine::GameObject& root = build::Rect(parent, "SeasonScreen", {1080, 1920}, {0, 0});
  engine::ui::Image& background = build::Panel(root, "Background", {1080, 1920}, {0, 0});
  background.SetColor({0.1f, 0.08f, 0.2f, 0.95f});
  background.GetGameObject().AddComponent<SeasonsSpriteSelector>().Init(
      [&pass] { return pass.VisualConfig(); }, SeasonsSpriteSelector::SpriteType::SeasonPassBackground);
  auto& screen = root.AddComponent<SeasonScreen>();
  screen.m_Pass = &pass;
  screen.m_Advertising = advertising;
  screen.m_TrackSource = MakeSeasonTrackSource(pass);
  build::Label(root, "Title", "Season", {0, 800}, 72);
  screen.m_TierText = engine::Handle<engine::ui::Text>(&build::Label(root, "Tier", "", {0, 700}, 44));
  screen.m_Timer = engine::Handle<engine::ui::Text>(&build::Label(root, "Timer", "", {380, 800}, 36));
  screen.m_EarlyAccessIndicator = engine::Handle<engine::GameObject>(
      &build::Label(root, "EarlyAccessIndicator", "EARLY ACCESS", {-380, 800}, 36).GetGameObject());
  engine::ui::Button& rewardsTab = build::LabelledButton(root, "RewardsTab", "REWARDS", {-270, 600}, {480, 110});
  rewardsTab.onClick.Add([&screen] { screen.SelectTab(Tab::Rewards); });
  screen.m_RewardsNotification =
      engine::Handle<engine::ui::Text>(&build::Label(rewardsTab.GetGameObject(), "Notification", "", {220, 50}, 36));
  engine::ui::Button& missionsTab = build::LabelledButton(root, "MissionsTab", "MISSIONS", {270, 600}, {480, 110});
  missionsTab.onClick.Add([&screen] { screen.SelectTab(Tab::Missions); });

  engine::GameObject& rewardsContent = build::Rect(root, "RewardsContent", {1080, 1500}, {0, -150});
  screen.m_RewardsContent = engine::Handle<engine::GameObject>(&rewardsContent);
  screen.m_Progress = engine::Handle<SeasonRewardProgress>(&SeasonRewardProgress::Build(rewardsContent, *screen.m_TrackSource));
  engine::GameObject& missionsContent = build::Rect(root, "MissionsContent", {1080, 1500}, {0, -150});
  screen.m_MissionsContent = engine::Handle<engine::GameObject>(&missionsContent);
  for (std::size_t i = 0; i < 3; ++i) {
    const float y = 420.0f - 370.0f * static_cast<float>(i);
    const std::string name = kTypeNames[i];
    const SeasonMissionsContainerType type = kTypes[i];
    screen.m_MissionsText[i] = engine::Handle<engine::ui::Text>(
        &build::Label(missionsContent, name + "Missions", name, {-300, y + 150}, 38));
    screen.m_RotationTimers[i] = engine::Handle<engine::ui::Text>(
        &build::Label(missionsContent, name + "RotationTimer", "", {200, y + 150}, 32));
    for (std::size_t row = 0; row < kMissionRows; ++row) {
      const float rowY = y + 90.0f - 58.0f * static_cast<float>(row);
      engine::ui::Text& label = build::Label(missionsContent, name + "Mission" + std::to_string(row), "", {-130, rowY}, 28);
      screen.m_MissionRows[i][row] = engine::Handle<engine::ui::Text>(&label);
      // A claimed mission's row swells and settles over the claim beat.
      label.GetGameObject().AddComponent<foundation::UiClips>().AddClip(kClaimClip, kClaimBeatSeconds,
                                                                        foundation::UiClips::Motion::Pulse);
      // After its row's label, so that presses land on the button.
      engine::ui::Button& skip = build::LabelledButton(missionsContent, name + "Skip" + std::to_string(row), "SKIP",
                                                       {420, rowY}, {150, 52});
      skip.onClick.Add([&screen, type, row] { screen.SkipMission(type, row); });
      screen.m_SkipButtons[i][row] = engine::Handle<engine::ui::Button>(&skip);
    }
    engine::ui::Button& claim = build::LabelledButton(missionsContent, name + "ClaimButton", "CLAIM", {380, y - 100}, {240, 80});
    claim.onClick.Add([&screen, type] { screen.ClaimMissions(type, false); });
    screen.m_ClaimButtons[i] = engine::Handle<engine::ui::Button>(&claim);
    engine::ui::Button& claimRv = build::LabelledButton(missionsContent, name + "ClaimRvButton", "x2 VIDEO",
                                                        {60, y - 100}, {360, 80});
    claimRv.onClick.Add([&screen, type] { screen.ClaimMissionsWithVideo(type); });
    screen.m_ClaimRvButtons[i] = engine::Handle<engine::ui::Button>(&claimRv);
  }
  engine::ui::Button& bonus = build::LabelledButton(missionsContent, "BonusButton", "NEXT ROUND", {-330, 320}, {240, 80});
  bonus.onClick.Add([&screen] { screen.RequestBonusMissions(); });
  screen.m_BonusButton = engine::Handle<engine::ui::Button>(&bonus);
  // Above the navigation bar, which is drawn in front of its screens.
  engine::ui::Button& rewards = build::LabelledButton(root, "RewardsButton", "CLAIM ALL", {0, -690}, {520, 110});
  rewards.onClick.Add([&screen] { screen.ClaimTierRewards(); });
  screen.m_RewardsButton = engine::Handle<engine::ui::Button>(&rewards);
  root.SetActive(false);
  return screen;
}

void SeasonScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

void SeasonScreen::OnEnable() {
  if (!m_Pass) return;
  m_ClaimRunning = false;
  m_ShownRotationSeconds.fill(-2);
  m_Pass->SeasonShown();
  m_Pass->TrackImpression();
  if (engine::GameObject* early = m_EarlyAccessIndicator.Get()) early->SetActive(m_Pass->IsEarlyAccess());
  m_ShownSeconds = -1;
  WriteTimer();
  SelectTab(Tab::Rewards);
}

void SeasonScreen::Update() {
  if (!m_Pass) return;
  // The start may pass while the screen shows: the early access ends with it.
  if (engine::GameObject* early = m_EarlyAccessIndicator.Get()) {
    const bool isEarly = m_Pass->IsEarlyAccess();
    if (early->ActiveSelf() != isEarly) early->SetActive(isEarly);
  }
  WriteTimer();
  WriteRotationTimers();
  // A stars tier collected at the reward track's machine spends the points the header shows.
  if (m_Pass->PlayerSeasonPoints() != m_ShownPoints || m_Pass->CurrentReachedTier() != m_ShownReachedTier) Refresh();
}

void SeasonScreen::WriteRotationTimers() {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int64_t left = m_Pass->SecondsToMissionsRotation(kTypes[i]);
    if (left == m_ShownRotationSeconds[i]) continue;
    const bool rotated = left > m_ShownRotationSeconds[i] && m_ShownRotationSeconds[i] >= 0;
    m_ShownRotationSeconds[i] = left;
    if (engine::ui::Text* timer = m_RotationTimers[i].Get()) {
      timer->GetGameObject().SetActive(left >= 0);
      if (left >= 0) timer->SetText("New in " + FormatTwoFromDayToSecond(left));
    }
    // The countdown starting over is a rotation: the rows show the new missions.
    if (rotated) Refresh();
  }
}

void SeasonScreen::WriteTimer() {
  const std::int64_t left = m_Pass->RemainingSeconds();
  if (left == m_ShownSeconds) return;
  m_ShownSeconds = left;
  if (engine::ui::Text* timer = m_Timer.Get()) timer->SetText(FormatThreeFromWeekToSecond(left));
}

void SeasonScreen::SelectTab(Tab tab) {
  m_CurrentTab = tab;
  if (engine::GameObject* content = m_RewardsContent.Get()) content->SetActive(tab == Tab::Rewards);
  if (engine::GameObject* content = m_MissionsContent.Get()) content->SetActive(tab == Tab::Missions);
  if (tab == Tab::Rewards && m_Pass) {
    if (SeasonRewardProgress* progress = m_Progress.Get()) {
      const std::int32_t tier = m_Pass->CurrentRewardTier();
      // First showing: nothing to replay. A tier below the one last seen is a new season.
      if (m_LastShownTier < 0) {
        m_LastShownTier = tier;
        m_LastShownPoints = m_Pass->PlayerSeasonPoints();
      } else if (tier < m_LastShownTier) {
        m_LastShownTier = 0;
        m_LastShownPoints = 0;
      }
      progress->CreateRewardProgress(true, m_LastShownTier, m_LastShownPoints);
      // With tiers to unlock, the celebration waits for the unlock to end.
      if (tier == m_LastShownTier) {
        progress->RefreshCelebration();
      } else if (engine::GameObject* celebration = progress->Celebration()) {
        celebration->SetActive(false);
      }
      progress->AnimateProgress(m_LastShownTier, m_LastShownPoints, {});
      m_LastShownTier = tier;
      m_LastShownPoints = m_Pass->PlayerSeasonPoints();
    }
  }
  Refresh();
}

SeasonRewardProgress* SeasonScreen::RewardTrack() const { return m_Progress.Get(); }

void SeasonScreen::RefreshNotification() {
  engine::ui::Text* badge = m_RewardsNotification.Get();
  if (!badge || !m_Pass) return;
  int count = 0;
  if (m_CurrentTab != Tab::Rewards) {
    count = m_Pass->GetPendingRewards();
    if (m_Pass->PlayerSeasonPoints() >= m_Pass->NextTierSeasonPoints()) ++count;
  }
  badge->SetText(count > 0 ? std::to_string(count) : "");
  badge->GetGameObject().SetActive(count > 0);
}

void SeasonScreen::Refresh() {
  if (!m_Pass) return;
  m_ShownPoints = m_Pass->PlayerSeasonPoints();
  m_ShownReachedTier = m_Pass->CurrentReachedTier();
  if (engine::ui::Text* tier = m_TierText.Get()) {
    tier->SetText("Tier " + std::to_string(m_Pass->CurrentRewardTier()) + "/" +
                  std::to_string(m_Pass->MaxRewardTier()) + "  " +
                  std::to_string(m_Pass->PlayerSeasonPoints()) + "/" +
                  std::to_string(m_Pass->NextTierSeasonPoints()) + " points");
  }
  const bool videoOffered = m_Advertising && m_Advertising->IsRewardedVideoAvailable();
  for (std::size_t i = 0; i < 3; ++i) {
    SeasonMissions* missions = m_Pass->GetMissions(kTypes[i]);
    EButtonState state = EButtonState::None;
    for (std::size_t row = 0; row < kMissionRows; ++row) {
      const IMission* m = missions && row < missions->Missions().size() ? missions->Missions()[row].get() : nullptr;
      if (engine::ui::Text* label = m_MissionRows[i][row].Get()) {
        label->GetGameObject().SetActive(m != nullptr);
        if (m) {
          const int percent = static_cast<int>(m->Progress() * 100.0f + 0.5f);
          label->SetText(m->Description() + " " + std::to_string(m->CurrentAmount()) + " (" + std::to_string(percent) +
                         "%)" + (m->IsClaimed() ? " claimed" : m->IsComplete() ? " done" : ""));
        }
      }
      if (engine::ui::Button* skip = m_SkipButtons[i][row].Get()) {
        // A claim in progress walks the list: nothing is replaced under it.
        skip->GetGameObject().SetActive(m != nullptr && m->CanBeSkipped());
        skip->SetInteractable(m != nullptr && m->CanBeSkipped() && !m->IsClaimed() && !m_ClaimRunning &&
                              !m_VideoRequested);
      }
    }
    if (missions) {
      // Only the daily container offers bonus rounds: the daily rotation clears them.
      state = MissionsButtonState(missions->Missions(), kTypes[i] == SeasonMissionsContainerType::Daily);
    }
    const bool canClaim = state == EButtonState::Claim && !m_ClaimRunning && !m_VideoRequested;
    if (engine::ui::Button* claim = m_ClaimButtons[i].Get()) claim->SetInteractable(canClaim);
    if (engine::ui::Button* claimRv = m_ClaimRvButtons[i].Get()) {
      claimRv->GetGameObject().SetActive(m_Advertising != nullptr && state == EButtonState::Claim);
      claimRv->SetInteractable(canClaim && videoOffered);
    }
    if (kTypes[i] == SeasonMissionsContainerType::Daily) {
      if (engine::ui::Button* bonus = m_BonusButton.Get()) {
        bonus->GetGameObject().SetActive(state == EButtonState::Bonus && !m_ClaimRunning);
        bonus->SetInteractable(state == EButtonState::Bonus && !m_ClaimRunning);
      }
    }
  }
  if (engine::ui::Button* rewards = m_RewardsButton.Get()) {
    rewards->SetInteractable(m_Pass->GetPendingRewards() > 0);
  }
  RefreshNotification();
}

void SeasonScreen::ClaimMissionsWithVideo(SeasonMissionsContainerType type) {
  if (!m_Pass || m_ClaimRunning || m_VideoRequested) return;
  SeasonMissions* missions = m_Pass->GetMissions(type);
  if (!missions || MissionsButtonState(missions->Missions(), false) != EButtonState::Claim) return;
  if (!m_Advertising || !m_Advertising->IsRewardedVideoAvailable()) {
    engine::log::Info("Season: no rewarded video to double the missions' claim");
    return;
  }
  m_VideoRequested = true;
  Refresh();
  engine::Handle<SeasonScreen> self(this);
  m_Advertising->ShowRewardedVideo(kRewardedVideoPlacement, [self, type](bool watched) {
    SeasonScreen* screen = self.Get();
    if (!screen) return;
    screen->m_VideoRequested = false;
    // A video left before its end doubles nothing, and claims nothing: the plain claim stays
    // on offer.
    if (!watched) {
      engine::log::Info("Season: the rewarded video was not watched to its end; nothing doubled");
      screen->Refresh();
      return;
    }
    screen->ClaimMissions(type, true);
  });
}

void SeasonScreen::SkipMission(SeasonMissionsContainerType type, std::size_t index) {
  if (!m_Pass || m_ClaimRunning || m_VideoRequested) return;
  SeasonMissions* missions = m_Pass->GetMissions(type);
  if (!missions || index >= missions->Missions().size()) return;
  const IMission& mission = *missions->Missions()[index];
  if (!mission.CanBeSkipped() || mission.IsClaimed()) return;
  m_Pass->SkipMission(type, static_cast<int>(index));
  Refresh();
}

void SeasonScreen::ClaimMissions(SeasonMissionsContainerType type, bool rewardedVideoUsed) {
  if (!m_Pass || m_ClaimRunning) return;
  StartCoroutine(ClaimSequence(type, rewardedVideoUsed ? 2 : 1));
}

engine::Routine SeasonScreen::ClaimSequence(SeasonMissionsContainerType type, int multiplier) {
  m_ClaimRunning = true;
  Refresh();
  // The missions are looked up again after every beat: the daily rotation may replace them
  // during one, and what it replaced is gone. At most the missions finished at the press are
  // claimed.
  auto nextFinished = [this, type]() -> IMission* {
    SeasonMissions* container = m_Pass->GetMissions(type);
    if (!container) return nullptr;
    for (const auto& m : container->Missions()) {
      if (m->IsComplete() && !m->IsClaimed()) return m.get();
    }
    return nullptr;
  };
  std::size_t finished = 0;
  if (SeasonMissions* container = m_Pass->GetMissions(type)) {
    for (const auto& m : container->Missions()) {
      if (m->IsComplete() && !m->IsClaimed()) ++finished;
    }
  }
  for (std::size_t i = 0; i < finished; ++i) {
    IMission* mission = nextFinished();
    if (!mission) break;
    foundation::UiClips* rowClips = nullptr;
    if (SeasonMissions* container = m_Pass->GetMissions(type)) {
      const auto& list = container->Missions();
      for (std::size_t row = 0; row < list.size() && row < kMissionRows; ++row) {
        engine::ui::Text* label = list[row].get() == mission ? m_MissionRows[static_cast<std::size_t>(type)][row].Get() : nullptr;
        if (label && label->GetGameObject().ActiveInHierarchy()) rowClips = label->GetGameObject().GetComponent<foundation::UiClips>();
      }
    }
    // Granted, marked and stored by the pass before the beats: a kill during them loses nothing.
    m_Pass->ClaimMission(*mission, multiplier, type);
    co_await engine::WaitForSeconds{kGrantBeatSeconds};
    // The claim beat is the row's clip (a timed wait for a row not shown).
    engine::Handle<foundation::UiClips> clips(rowClips);
    if (clips.Get()) {
      co_await clips.Get()->Play(kClaimClip);
    } else {
      co_await engine::WaitForSeconds{kClaimBeatSeconds};
    }
  }
  m_ClaimRunning = false;
  Refresh();
}

void SeasonScreen::RequestBonusMissions() {
  if (!m_Pass || m_ClaimRunning) return;
  SeasonMissions* daily = m_Pass->GetMissions(SeasonMissionsContainerType::Daily);
  if (!daily || MissionsButtonState(daily->Missions(), true) != EButtonState::Bonus) return;
  m_Pass->RequestBonusMissions(SeasonMissionsContainerType::Daily);
  engine::log::Info("Season: bonus round {} of the daily missions", m_Pass->BonusIteration() + 1);
  Refresh();
}

void SeasonScreen::ClaimTierRewards() {
  if (!m_Pass) return;
  for (const SeasonStepConfig& step : m_Pass->RewardListConfig().m_SeasonSteps) {
    m_Pass->ClaimReward(step.m_Tier, step.m_RewardConfig);
    m_Pass->ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
  }
  if (m_CurrentTab == Tab::Rewards) {
    SelectTab(Tab::Rewards);
    return;
  }
  Refresh();
}

}  // namespace season
