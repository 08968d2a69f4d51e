#pragma once
// The season pass's screen of the navigation bar: the tier reached and the points toward the
// next, the three containers of season missions, and the claim of every tier reward reached.
// Each container lists its missions, each with its skip button (where its pool allows one),
// counts down to its next rotation when it rotates, and claims its finished missions (each
// granted, then a half-second and a one-second beat) at face value or doubled after a rewarded
// video watched to its end. Showing it marks the new season seen and reports the impression.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"
#include "season/season_config.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace season {

class IMission;
class SeasonPass;
class ISeasonTrackSource;

// Which action a missions container offers: the claim of its finished missions, another round
// of bonus missions once every one is claimed (where the container may ask for one), or none.
enum class EButtonState { None = 0, Claim = 1, Bonus = 2 };
EButtonState MissionsButtonState(const std::vector<std::unique_ptr<IMission>>& missions,
                                 bool canRequestBonusMissions);
class SeasonRewardProgress;

// The reward track's view of the pass (its numbers and its claim).
std::unique_ptr<ISeasonTrackSource> MakeSeasonTrackSource(SeasonPass& pass);

class SeasonScreen final : public engine::Component, public game::INavBarScreen {
 public:
  static constexpr float kGrantBeatSeconds = 0.5f;
  static constexpr float kClaimBeatSeconds = 1.0f;
  static constexpr const char* kClaimClip = "Claim";

  enum class Tab { Rewards, Missions };

  SeasonScreen();
  ~SeasonScreen() override;

  // Missions shown per container; a pool that draws more shows its first ones.
  static constexpr std::size_t kMissionRows = 3;
  static constexpr const char* kRewardedVideoPlacement = "season_mission_claim";

  // Without adverts the doubled claim stays hidden.
  static SeasonScreen& Build(engine::GameObject& parent, SeasonPass& pass,
                             foundation::IAdvertising* advertising = nullptr);

  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "SeasonScreen"; }
  void OnEnable() override;
  // Advances the season's remaining time.
  void Update() override;

  void Refresh();
  // Shows that tab's content; the rewards tab rebuilds its track from the season as it is now.
  void SelectTab(Tab tab);
  Tab CurrentTab() const { return m_CurrentTab; }
  SeasonRewardProgress* RewardTrack() const;
  // The badge of the rewards tab: hidden on that tab, else the pending claims plus one when the
  // points already cover the next tier.
  engine::ui::Text* RewardsNotification() const { return m_RewardsNotification.Get(); }
  // Every finished mission of the container; doubled after a watched video.
  void ClaimMissions(SeasonMissionsContainerType type, bool rewardedVideoUsed);
  void ClaimTierRewards();
  bool IsClaimRunning() const { return m_ClaimRunning; }
  // A rewarded video was asked for the doubled claim and has not answered yet.
  bool IsVideoRequested() const { return m_VideoRequested; }

  engine::ui::Text* TierText() const { return m_TierText.Get(); }
  // The season's remaining time, from weeks to seconds.
  engine::ui::Text* Timer() const { return m_Timer.Get(); }
  // Shown while the season has not started yet (joined early).
  engine::GameObject* EarlyAccessIndicator() const { return m_EarlyAccessIndicator.Get(); }
  engine::ui::Text* MissionsText(SeasonMissionsContainerType type) const {
    return m_MissionsText[static_cast<std::size_t>(type)].Get();
  }
  engine::ui::Button* ClaimButton(SeasonMissionsContainerType type) const {
    return m_ClaimButtons[static_cast<std::size_t>(type)].Get();
  }
  // Asks for a rewarded video; the claim runs doubled only once it was watched to its end.
  void ClaimMissionsWithVideo(SeasonMissionsContainerType type);
  engine::ui::Button* ClaimRvButton(SeasonMissionsContainerType type) const {
    return m_ClaimRvButtons[static_cast<std::size_t>(type)].Get();
  }
  engine::ui::Text* MissionRow(SeasonMissionsContainerType type, std::size_t index) const {
    return index < kMissionRows ? m_MissionRows[static_cast<std::size_t>(type)][index].Get() : nullptr;
  }
  engine::ui::Button* SkipButton(SeasonMissionsContainerType type, std::size_t index) const {
    return index < kMissionRows ? m_SkipButtons[static_cast<std::size_t>(type)][index].Get() : nullptr;
  }
  // The mission at `index` replaced by a new draw; refused while a claim runs.
  void SkipMission(SeasonMissionsContainerType type, std::size_t index);
  // The countdown to the container's next rotation; hidden when its missions do not rotate.
  engine::ui::Text* RotationTimer(SeasonMissionsContainerType type) const {
    return m_RotationTimers[static_cast<std::size_t>(type)].Get();
  }
  engine::ui::Button* RewardsButton() const { return m_RewardsButton.Get(); }
  // Shown on the daily container once every mission is claimed; asks for a harder round.
  engine::ui::Button* BonusButton() const { return m_BonusButton.Get(); }
  void RequestBonusMissions();

 private:
  engine::Routine ClaimSequence(SeasonMissionsContainerType type, int multiplier);
  void RefreshNotification();

  void WriteTimer();
  void WriteRotationTimers();

  SeasonPass* m_Pass = nullptr;
  foundation::IAdvertising* m_Advertising = nullptr;
  engine::Handle<engine::ui::Text> m_TierText;
  engine::Handle<engine::ui::Text> m_Timer;
  engine::Handle<engine::GameObject> m_EarlyAccessIndicator;
  std::int64_t m_ShownSeconds = -1;
  // What the header shows, so that a change made elsewhere (the star machine) refreshes it.
  std::int32_t m_ShownPoints = -1;
  std::int32_t m_ShownReachedTier = -1;
  std::array<engine::Handle<engine::ui::Text>, 3> m_MissionsText;
  std::array<engine::Handle<engine::ui::Button>, 3> m_ClaimButtons;
  std::array<engine::Handle<engine::ui::Button>, 3> m_ClaimRvButtons;
  std::array<engine::Handle<engine::ui::Text>, 3> m_RotationTimers;
  std::array<std::int64_t, 3> m_ShownRotationSeconds{-2, -2, -2};
  std::array<std::array<engine::Handle<engine::ui::Text>, kMissionRows>, 3> m_MissionRows;
  std::array<std::array<engine::Handle<engine::ui::Button>, kMissionRows>, 3> m_SkipButtons;
  // A video asked for and not answered yet: no second one, and no other claim meanwhile.
  bool m_VideoRequested = false;
  engine::Handle<engine::ui::Button> m_RewardsButton;
  engine::Handle<engine::ui::Button> m_BonusButton;
  std::unique_ptr<ISeasonTrackSource> m_TrackSource;
  engine::Handle<SeasonRewardProgress> m_Progress;
  engine::Handle<engine::GameObject> m_RewardsContent;
  engine::Handle<engine::GameObject> m_MissionsContent;
  engine::Handle<engine::ui::Text> m_RewardsNotification;
  Tab m_CurrentTab = Tab::Rewards;
  // The track as the player last saw it: its next showing plays the progress since.
  std::int32_t m_LastShownTier = -1;
  std::int32_t m_LastShownPoints = 0;
  bool m_ClaimRunning = false;
};

}  // namespace season
