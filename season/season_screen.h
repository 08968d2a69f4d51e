#pragma once
// The season pass's screen of the navigation bar: the tier reached and the points toward the
// next, the player's star counter, the reward track with its star machine, the three containers
// of season missions, and the claim of every tier reward reached. The missions tab scrolls
// through the containers; each lists every mission of its kind as a mission widget (with its
// skip choice where its pool allows one), counts down to its next rotation when it rotates, and
// claims its finished missions (each granted and its particles sent from its row, then a
// half-second beat and the row's claim clip) at face value or doubled after a rewarded video
// watched to its end. Showing it marks the new season seen and reports the impression.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"
#include "season/mission_screen.h"
#include "season/season_config.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Button;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace foundation {
class IAdvertising;
}  // namespace foundation
namespace game {
class IRewardsEmitter;
}  // namespace game

namespace season {

class IMission;
class MissionWidget;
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

// What the season screen is shown with besides the pass; each may be missing (no doubled claim,
// no particles, no star counter, silent rows).
struct SeasonScreenDependencies {
  foundation::IAdvertising* advertising = nullptr;
  game::IRewardsEmitter* rewardsEmitter = nullptr;
  engine::audio::AudioMiddleware* audio = nullptr;
  // Builds the player's star counter under the screen's header and returns its root; whoever
  // composes the game gives it, as the counter belongs to the home side.
  std::function<engine::GameObject*(engine::GameObject& header)> makeStarsCounter;
  MissionCallToAction callToAction;
};

// The season screen's widgets that other features own; whoever composes the game binds it.
struct SeasonScreenWidgets {
  std::function<engine::GameObject*(engine::GameObject& header)> StarsCounter;
  // Selects the card of this id in the collection (a mission's equip call to action).
  std::function<void(int cardId)> SelectCard;
};

class SeasonScreen final : public engine::Component, public game::INavBarScreen {
 public:
  static constexpr float kGrantBeatSeconds = 0.5f;
  static constexpr float kClaimBeatSeconds = 1.0f;

  enum class Tab { Rewards, Missions };

  SeasonScreen();
  ~SeasonScreen() override;

  static constexpr const char* kRewardedVideoPlacement = "season_mission_claim";

  // Without adverts the doubled claim stays hidden.
  static SeasonScreen& Build(engine::GameObject& parent, SeasonPass& pass,
                             foundation::IAdvertising* advertising = nullptr);
  static SeasonScreen& Build(engine::GameObject& parent, SeasonPass& pass,
                             const SeasonScreenDependencies& dependencies);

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
  // The widget of the container's mission `index` (null beyond the widgets made so far); widgets
  // are made as missions need them and kept for reuse, those beyond the missions hidden.
  MissionWidget* Widget(SeasonMissionsContainerType type, std::size_t index) const;
  std::size_t WidgetCount(SeasonMissionsContainerType type) const {
    return m_MissionWidgets[static_cast<std::size_t>(type)].size();
  }
  // The widget's skip button, which opens its choice to skip or keep the mission.
  engine::ui::Button* SkipButton(SeasonMissionsContainerType type, std::size_t index) const;
  // The missions tab's scroll view.
  engine::ui::ScrollRect* MissionsScroll() const { return m_MissionsScroll.Get(); }
  // The player's star counter, when one was given.
  engine::GameObject* StarsCounter() const { return m_StarsCounter.Get(); }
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
  // The container's widgets set up with its missions in their order, extra widgets hidden.
  void RefreshMissions(std::size_t container, bool animated);
  void RefreshButtons();
  // Stacks the containers down the missions list (each as tall as its missions) and sizes it.
  void LayoutMissions();
  MissionWidget& WidgetAt(std::size_t container, std::size_t index);

  void WriteTimer();
  void WriteRotationTimers();

  SeasonPass* m_Pass = nullptr;
  foundation::IAdvertising* m_Advertising = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  MissionCallToAction m_CallToAction;
  engine::Handle<engine::GameObject> m_StarsCounter;
  engine::Handle<engine::ui::ScrollRect> m_MissionsScroll;
  engine::Handle<engine::GameObject> m_MissionsList;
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
  std::array<std::vector<engine::Handle<MissionWidget>>, 3> m_MissionWidgets;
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
