#pragma once
// The daily missions screen of the navigation bar: one row per mission of the day, a row of
// markers that fill as missions are claimed, the global coin reward for claiming all of them, a
// claim button, a claim doubled by a rewarded video, and the time left until the next missions.
// The screen is set up on its first showing and again after every renewal of the missions; later
// showings only refresh it. Claims run as a routine with half-second beats; each mission is
// claimed and stored before its reward is granted.
//
//   MissionScreen& screen = MissionScreen::Build(parent, {missions, rewards, ...});
//   screen.SetActive(true);      // set up (first time) or refreshed
//   screen.ClaimRewards();       // the claim button; ClaimRewardsRv after a watched video

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class IDateTimeProvider;
class ILocalization;
class UiClips;
}  // namespace foundation
namespace game {
class IRewardsEmitter;
class IRewardsManager;
class ISpendCurrencyDisplay;
}  // namespace game

namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace season {

class IMission;
class IMissionManager;

// What a row's call to action needs: the texts, and who selects a card in the collection (the
// collection belongs to another feature; whoever composes the game gives it). Without either the
// call to action still shows; its label or its press is then left out.
struct MissionCallToAction {
  foundation::ILocalization* localization = nullptr;
  std::function<void(int cardId)> selectCard;
};

// The row of one mission, shared by the daily missions screen and the season's missions tab:
// its icon, description, reward, progress bar with the amount riding along it, and the skip
// button, which opens a choice to skip the mission or keep it. Its animator states are drawn as
// motion of the row (UiClips): a reward that became available swells the row once, a claim
// swells it over the claim clip, and the skip choice pops in and out. The trigger last set
// stands for the animator's state.
//
//   MissionWidget& row = MissionWidget::Build(list, "Mission0", y);
//   row.Init(mission, 0, icon);         // the progress animated from what the row last showed
//   row.OnSkipMission.Add([](int index) { /* replace mission `index` */ });
//
// While a condition of the mission is unmet, the row shows a call to action in place of its
// reward: for a card that must be in use, an equip button that selects the card.
class MissionWidget final : public engine::Component {
 public:
  static constexpr const char* Idle = "Idle";
  static constexpr const char* RewardAvailable = "RewardAvailable";
  static constexpr const char* ClaimRewardTrigger = "ClaimReward";
  static constexpr const char* ClaimRewardRV = "ClaimRewardRV";
  static constexpr const char* RewardClaimed = "RewardClaimed";
  static constexpr const char* SkipIn = "SkipIn";
  static constexpr const char* SkipOut = "SkipOut";
  static constexpr float kClaimClipSeconds = 0.5f;
  static constexpr float kRewardAvailableClipSeconds = 0.4f;
  static constexpr float kSkipClipSeconds = 0.25f;
  // The bar and its amount label move to a new progress over this time, easing in.
  static constexpr float kProgressSeconds = 0.5f;
  // The amount label's horizontal place at progress 0 and at progress 1.
  static constexpr float kAmountPositionRange[2] = {-330.0f, 150.0f};
  static constexpr float kHeight = 200.0f;
  static constexpr const char* kBarFillingSound = "Play_Mission_Bar_Filling";
  static constexpr const char* kFullBarSound = "Play_Mission_Bar_Full";
  static constexpr const char* kEquipButtonKey = "Card_EquipButton";

  static MissionWidget& Build(engine::GameObject& parent, const std::string& name, float y);
  // Where the bar sounds are posted (none: silent).
  void SetAudio(engine::audio::AudioMiddleware* audio) { m_Audio = audio; }
  void SetCallToAction(MissionCallToAction callToAction) { m_CallToAction = std::move(callToAction); }

  void Init(IMission& mission, int missionIndex, const std::string& rewardIcon);
  void RefreshProgress(IMission& mission);
  // The progress shown at once, without the bar's animation.
  void NoAnimatedRefresh(IMission& mission);
  // The first unmet condition of the mission, in order, decides what shows in the reward's place.
  void RefreshCallToAction(IMission& mission);
  // Plays the claim clip; the wait ends at its end.
  engine::WaitUntil ClaimReward(bool isRv);
  // The skip button: the choice to skip or keep the mission pops in.
  void OpenSkipMission();
  // The choice's keep button.
  void KeepMission();
  // The choice's skip button: the choice goes and OnSkipMission is raised with the index.
  void SkipMission();

  int MissionIndex() const { return m_MissionIndex; }
  // The mission the row was last set up with (compared, never reached through).
  const IMission* ShownMission() const { return m_ShownMission; }
  int CurrentAmount() const { return m_CurrentAmount; }
  const std::string& Trigger() const { return m_Trigger; }
  const std::string& RewardIcon() const { return m_RewardIcon; }
  bool IsAnimatingProgress() const { return m_AnimatingProgress; }
  // Screen pixels the reward particles of a claim leave from.
  engine::Vector3 ParticleStartPosition() const;
  engine::ui::Text* Title() const { return m_Title.Get(); }
  engine::ui::Image* Icon() const { return m_Icon.Get(); }
  engine::ui::Image* RewardIconImage() const { return m_RewardIconImage.Get(); }
  engine::ui::Text* RewardAmountText() const { return m_RewardAmountText.Get(); }
  engine::ui::Image* ProgressFill() const { return m_ProgressFill.Get(); }
  engine::ui::Text* ProgressAmountText() const { return m_ProgressAmountText.Get(); }
  engine::ui::Button* SkipButton() const { return m_SkipButton.Get(); }
  engine::GameObject* SkipChoice() const { return m_SkipChoice.Get(); }
  engine::ui::Button* SkipConfirmButton() const { return m_SkipConfirmButton.Get(); }
  engine::ui::Button* SkipCancelButton() const { return m_SkipCancelButton.Get(); }
  engine::GameObject* ClaimedMark() const { return m_ClaimedMark.Get(); }
  engine::GameObject* RewardChildren() const { return m_RewardChildren.Get(); }
  engine::GameObject* CallToActionRoot() const { return m_CallToActionRoot.Get(); }
  engine::ui::Button* CallToActionButton() const { return m_CallToActionButton.Get(); }
  engine::ui::Text* CallToActionLabel() const { return m_CallToActionLabel.Get(); }
  foundation::UiClips* Clips() const { return m_Clips.Get(); }

  engine::Event<void(int)> OnSkipMission;

 private:
  void SetTrigger(const char* trigger);
  void AnimateProgress(IMission& mission);
  void ShowProgress(float fill, float amountX);
  float AmountX(float progress) const;
  engine::Routine ProgressRoutine(float fromFill, float toFill, float fromX, float toX, bool full);
  engine::Routine CloseSkipChoice();
  void Post(const char* sound);

  engine::Handle<engine::ui::Text> m_Title;
  engine::Handle<engine::ui::Image> m_Icon;
  engine::Handle<engine::ui::Button> m_SkipButton;
  engine::Handle<engine::GameObject> m_RewardChildren;
  engine::Handle<engine::ui::Image> m_RewardIconImage;
  engine::Handle<engine::ui::Text> m_RewardAmountText;
  engine::Handle<engine::ui::Image> m_ProgressFill;
  engine::Handle<engine::ui::Text> m_ProgressAmountText;
  engine::Handle<engine::GameObject> m_ClaimedMark;
  engine::Handle<engine::GameObject> m_CallToActionRoot;
  engine::Handle<engine::ui::Button> m_CallToActionButton;
  engine::Handle<engine::ui::Text> m_CallToActionLabel;
  MissionCallToAction m_CallToAction;
  engine::Handle<engine::GameObject> m_SkipChoice;
  engine::Handle<engine::ui::Button> m_SkipConfirmButton;
  engine::Handle<engine::ui::Button> m_SkipCancelButton;
  engine::Handle<foundation::UiClips> m_Clips;
  engine::Handle<foundation::UiClips> m_SkipClips;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::RoutineHandle m_ProgressTween;
  const IMission* m_ShownMission = nullptr;
  std::int32_t m_ShownSettingsId = -1;
  std::string m_RewardIcon;
  std::string m_Trigger = Idle;
  int m_MissionIndex = 0;
  int m_CurrentAmount = 0;
  bool m_AnimatingProgress = false;
};

// One marker of the row of claimed missions.
class MissionGlobal final : public engine::Component {
 public:
  void Init() { m_Trigger = "Idle"; }
  void Complete() { m_Trigger = "Complete"; }
  const std::string& Trigger() const { return m_Trigger; }

 private:
  std::string m_Trigger = "Idle";
};

// The global reward: a bar of the share of claimed missions and the coins it grants.
class MissionGlobalReward final : public engine::Component {
 public:
  void Init(std::int32_t globalReward);
  void SetGlobalProgress(float progress);
  void ClaimReward();

  bool IsClaimed = false;
  float Progress() const { return m_Progress; }
  const std::string& Trigger() const { return m_Trigger; }
  engine::ui::Text* RewardText() const { return m_GlobalRewardText.Get(); }

  engine::Handle<engine::ui::Image> m_GlobalProgressBar;
  engine::Handle<engine::ui::Text> m_GlobalRewardText;

 private:
  float m_Progress = 0.0f;
  std::string m_Trigger = "Idle";
};

class MissionScreen final : public engine::Component, public game::INavBarScreen {
 public:
  struct Dependencies {
    IMissionManager* missionManager = nullptr;
    game::IRewardsManager* rewardsManager = nullptr;
    game::IRewardsEmitter* rewardsEmitter = nullptr;
    game::ISpendCurrencyDisplay* currencyDisplay = nullptr;
    foundation::IDateTimeProvider* dateTimeProvider = nullptr;
    foundation::IAdvertising* advertising = nullptr;
    MissionCallToAction callToAction;
  };
  // Seconds between the beats of a claim.
  static constexpr float kClaimStepSeconds = 0.5f;

  // The screen's tree under `parent`, inactive, with three rows and markers.
  static MissionScreen& Build(engine::GameObject& parent, const Dependencies& dependencies);

  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "MissionScreen"; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void ClaimRewards();
  void ClaimRewardsRv();
  // The rewarded-video claim: a watched video claims with everything doubled.
  void OnClaimRvPressed();
  bool IsClaimRunning() const { return m_ClaimRunning; }

  const std::vector<engine::Handle<MissionWidget>>& Widgets() const { return m_MissionWidgets; }
  const std::vector<engine::Handle<MissionGlobal>>& Markers() const { return m_MissionGlobals; }
  MissionGlobalReward* GlobalReward() const { return m_MissionGlobalReward.Get(); }
  engine::ui::Button* ClaimButton() const { return m_ClaimButton.Get(); }
  engine::GameObject* ClaimRvButton() const { return m_ClaimRvButton.Get(); }
  engine::ui::Text* RemainingTimeText() const { return m_RemainingTimeText.Get(); }
  engine::ui::Text* DateText() const { return m_DateText.Get(); }
  // The claimed ids the last claim reported ("12,7,").
  const std::string& LastClaimedIds() const { return m_LastClaimedIds; }

 private:
  void SetUp();
  void Refresh();
  void RefreshClaimButtons();
  void OnSkip(int index);
  engine::Routine SetUpAtEndOfFrame();
  engine::Routine ClaimSequence(int multiplier, bool rvUsed);
  int ClaimedCount() const;

  engine::Handle<engine::ui::Text> m_DateText;
  engine::Handle<engine::ui::Text> m_RemainingTimeText;
  std::vector<engine::Handle<MissionWidget>> m_MissionWidgets;
  std::vector<engine::Handle<MissionGlobal>> m_MissionGlobals;
  engine::Handle<MissionGlobalReward> m_MissionGlobalReward;
  engine::Handle<engine::ui::Button> m_ClaimButton;
  engine::Handle<engine::GameObject> m_ClaimRvButton;
  Dependencies m_Dependencies;
  std::vector<bool> m_HasSkipHandler;
  engine::EventToken m_ResetToken = 0;
  bool m_Subscribed = false;
  bool m_IsScreenInitialized = false;
  bool m_ClaimRunning = false;
  std::string m_LastClaimedIds;
};

}  // namespace season
