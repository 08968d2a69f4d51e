#pragma once
// The reward track of the season screen, built in code: one step per tier (a start step first),
// each with its regular and premium slot, its indicator (off, current or on) and the bar that
// joins it to the next step, a marker on the current step and the celebration shown once the
// last tier is reached. The track reads every number through ISeasonTrackSource and claims
// through it, so a display-only copy (no claim buttons) can show a finished season.
//
//   SeasonRewardProgress& track = SeasonRewardProgress::Build(parent, source);
//   track.CreateRewardProgressWithStarMachine(true, source.CurrentRewardTier(), source.PlayerSeasonPoints());

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"
#include "engine/scene/object.h"
#include "season/season_config.h"
#include "season/season_reward_track.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace game {
class IRewardsEmitter;
}  // namespace game

namespace season {

// What the track reads of the season and its one operation, the claim of a tier's reward.
class ISeasonTrackSource {
 public:
  virtual ~ISeasonTrackSource() = default;
  virtual std::int32_t CurrentRewardTier() const = 0;
  virtual std::int32_t CurrentReachedTier() const = 0;
  virtual std::int32_t MaxRewardTier() const = 0;
  virtual std::int32_t PlayerSeasonPoints() const = 0;
  virtual std::int32_t GetSeasonPointsForTier(std::int32_t tier) const = 0;
  virtual const SeasonRewardListConfig& RewardListConfig() const = 0;
  virtual bool IsRewardClaimed(std::int32_t tier, bool premium) const = 0;
  virtual bool CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const = 0;
  virtual void ClaimReward(std::int32_t tier, const SeasonRewardConfig& config) = 0;
  // The stars tiers past the last regular tier: the points the next one costs, and its
  // collection (false, and nothing granted, while the points do not cover it). A display-only
  // source never collects.
  virtual std::int32_t NextTierSeasonPoints() const { return 0; }
  virtual bool CollectStarsTier(std::int32_t /*stars*/) { return false; }
};

// One reward of a step: its look before and after the claim, and its claim button.
class SeasonRewardSlot final : public engine::Component {
 public:
  static SeasonRewardSlot& Build(engine::GameObject& parent, const std::string& name,
                                 engine::Vector2 position);

  void Init(std::int32_t tier, const SeasonRewardConfig& config, ISeasonTrackSource& source,
            bool interactive);
  // Where a claim sends its reward's particles from the slot (none: no particles).
  void SetRewardsEmitter(game::IRewardsEmitter* emitter) { m_RewardsEmitter = emitter; }
  void Refresh();
  void ClaimReward();

  bool IsClaimable() const { return m_Claimable; }
  const SeasonRewardConfig& Config() const { return m_Config; }
  engine::GameObject* Check() const { return m_Check.Get(); }
  engine::ui::Button* CollectButton() const { return m_CollectButton.Get(); }
  engine::ui::Text* Amount() const { return m_Amount.Get(); }
  engine::ui::Image* Background() const { return m_RewardBg.Get(); }

  static constexpr engine::Color kRewardsBgUnreached{0.25f, 0.25f, 0.3f, 1.0f};
  static constexpr engine::Color kRewardsBgReached{0.95f, 0.8f, 0.3f, 1.0f};

 private:
  ISeasonTrackSource* m_SeasonsManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  std::int32_t m_Tier = 0;
  SeasonRewardConfig m_Config;
  bool m_HasConfig = false;
  bool m_Interactive = false;
  bool m_Claimable = false;
  engine::Handle<engine::ui::Image> m_RewardBg;
  engine::Handle<engine::ui::Text> m_Amount;
  engine::Handle<engine::GameObject> m_Check;
  engine::Handle<engine::ui::Button> m_CollectButton;
};

// One tier of the track.
class SeasonRewardStep final : public engine::Component {
 public:
  static constexpr engine::Color kReachedColor{0.055f, 0.3725f, 0.0118f, 1.0f};
  static constexpr engine::Color kPendingColor{0.153f, 0.137f, 0.31f, 1.0f};
  static constexpr float kMaxHeight = 200.0f;
  // A step's size: the track places them one under the other, kSpacing apart.
  static constexpr float kWidth = 1000.0f;
  static constexpr float kSpacing = 250.0f;

  static SeasonRewardStep& Build(engine::GameObject& parent, const std::string& name,
                                 engine::Vector2 position);

  // stepConfig is null for the start step, whose slots stay hidden.
  void Init(std::int32_t targetTier, std::int32_t targetPoints, const SeasonStepConfig* stepConfig,
            ISeasonTrackSource& source, bool interactive, bool barVisible,
            game::IRewardsEmitter* rewardsEmitter = nullptr);
  void RefreshIndicator();
  void RefreshIndicator(std::int32_t targetTier);
  void SetFillProportion(float proportion);
  // The fill this step's bar shows at the given points (the step being the tier reached).
  float ProportionAt(std::int32_t points) const;

  std::int32_t Tier() const { return m_StepConfig ? m_StepConfig->m_Tier : 0; }
  float FillProportion() const { return m_FillProportion; }
  StepIndicator Indicator() const { return m_Indicator; }
  bool BarVisible() const { return m_BarVisible; }
  float BarHeight() const;
  engine::ui::Text* StepNumber() const { return m_StepNumber.Get(); }
  SeasonRewardSlot* Reward() const { return m_Reward.Get(); }
  SeasonRewardSlot* PremiumReward() const { return m_PremiumReward.Get(); }

 private:
  ISeasonTrackSource* m_SeasonsManager = nullptr;
  const SeasonStepConfig* m_StepConfig = nullptr;
  std::int32_t m_CurrentPoints = 0;
  float m_FillProportion = 0.0f;
  bool m_BarVisible = true;
  StepIndicator m_Indicator = StepIndicator::Off;
  engine::Handle<engine::ui::Text> m_StepNumber;
  engine::Handle<engine::GameObject> m_OffElement;
  engine::Handle<engine::GameObject> m_CurrentElement;
  engine::Handle<engine::GameObject> m_OnElement;
  engine::Handle<engine::GameObject> m_FillBg;
  engine::Handle<engine::GameObject> m_FillBar;
  engine::Handle<SeasonRewardSlot> m_Reward;
  engine::Handle<SeasonRewardSlot> m_PremiumReward;
};

// The end of the track: the stars tiers, collected one at a time once the last regular tier is
// reached, each for as many stars as the tiers reached with it. Its bar fills toward the next
// stars tier; the collect button can be pressed only while the bar is full. A collection grants
// its stars at once and sends them as reward particles from the machine's star icon to the
// star counter (the count is never held up by the flight, nor lost without it).
class SeasonsStarMachine final : public engine::Component {
 public:
  static constexpr float kHeight = 320.0f;

  static SeasonsStarMachine& Build(engine::GameObject& parent, const std::string& name,
                                   engine::Vector2 position);

  void Init(ISeasonTrackSource& source, bool interactive, game::IRewardsEmitter* rewardsEmitter = nullptr);
  // The look, the bar and the reward as the season is now.
  void UpdateStarsMachine();
  // The collect button: one stars tier for m_Reward stars; nothing while the bar is not full.
  void Collect();

  std::int32_t TargetTier() const;
  std::int32_t Reward() const { return m_Reward; }
  bool IsUnlocked() const;
  bool IsFull() const;
  float BarProportion() const;
  engine::ui::Button* RewardButton() const { return m_RewardButton.Get(); }
  engine::ui::Text* RewardAmount() const { return m_RewardAmount.Get(); }
  engine::GameObject* LockedState() const { return m_LockedState.Get(); }
  engine::GameObject* UnlockedState() const { return m_UnlockedState.Get(); }
  engine::GameObject* CollectEffect() const { return m_CollectEffect.Get(); }
  // Screen pixels the stars' particles leave from.
  engine::Vector3 StarIconPosition() const;

 private:
  ISeasonTrackSource* m_SeasonsManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  bool m_Interactive = false;
  std::int32_t m_Reward = 0;
  engine::Handle<engine::GameObject> m_LockedState;
  engine::Handle<engine::GameObject> m_UnlockedState;
  engine::Handle<engine::ui::Image> m_ProgressFill;
  engine::Handle<engine::ui::Text> m_ProgressText;
  engine::Handle<engine::ui::Text> m_RewardAmount;
  engine::Handle<engine::ui::Button> m_RewardButton;
  engine::Handle<engine::GameObject> m_CollectEffect;
  engine::Handle<engine::GameObject> m_StarIcon;
};

// The whole track: its steps in tier order (the list index is the tier), the star machine after
// them (on the season screen's track), the marker on the current step and the celebration of
// the last tier. The track is taller than its view: it scrolls inside a masked viewport, and
// each building brings the current step (or the machine, once the last tier is reached) into
// view. The scroll content holds only the steps and the machine, one panel each.
class SeasonRewardProgress final : public engine::Component {
 public:
  void OnDisable() override { m_Animating = false; }
  static SeasonRewardProgress& Build(engine::GameObject& parent, ISeasonTrackSource& source);

  // The steps alone, the last one without its bar (the display-only end of a season).
  void CreateRewardProgress(bool interactive, std::int32_t targetTier, std::int32_t targetPoints);
  // The steps and, after them, the star machine that the last step's bar leads to.
  void CreateRewardProgressWithStarMachine(bool interactive, std::int32_t targetTier, std::int32_t targetPoints);
  // Where the slots' claims and the machine's collection send their particles.
  void SetRewardsEmitter(game::IRewardsEmitter* emitter) { m_RewardsEmitter = emitter; }
  // The step of the tier reached, or null when the track is empty.
  SeasonRewardStep* GetCurrentStep() const;
  void SetProgressIndicator(const SeasonRewardStep& step);
  // Shows the celebration iff the last tier is reached.
  void RefreshCelebration();

  // Plays the progress made since the track showed (fromTier, fromPoints): each newly reached
  // step's bar fills to the end at its share of the unlock speeds (never longer in all than
  // maxUnlockSeconds), its indicator turns on and the marker moves on; then the current step's
  // bar fills to the points, a full bar taking barFillSeconds. Build the track for fromTier first.
  struct UnlockSettings {
    float baseSpeed = 500.0f;
    float maxUnlockSeconds = 5.0f;
    float barFillSeconds = 0.5f;
  };
  void AnimateProgress(std::int32_t fromTier, std::int32_t fromPoints, UnlockSettings settings);
  bool IsAnimating() const { return m_Animating; }

  const std::vector<SeasonRewardStep*>& Steps() const { return m_Steps; }
  SeasonsStarMachine* StarsMachine() const { return m_StarsMachine.Get(); }
  engine::ui::ScrollRect* Scroll() const { return m_Scroll.Get(); }
  // Scrolls the track so that the current step, or the machine past the last tier, shows.
  void ScrollToCurrent();
  void ScrollToTier(std::int32_t tier);
  const SeasonRewardStep* IndicatedStep() const { return m_IndicatedStep; }
  engine::GameObject* Celebration() const { return m_Celebration.Get(); }

 private:
  void Create(bool interactive, std::int32_t targetTier, std::int32_t targetPoints, bool withStarMachine);
  engine::Routine ProgressRoutine(std::int32_t fromTier, std::int32_t fromPoints, UnlockSettings settings);
  static engine::Routine Fill(SeasonRewardStep& step, float from, float to, float seconds);

  ISeasonTrackSource* m_SeasonsManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
  std::vector<SeasonRewardStep*> m_Steps;
  const SeasonRewardStep* m_IndicatedStep = nullptr;
  bool m_Animating = false;
  engine::Handle<engine::GameObject> m_Content;
  engine::Handle<engine::ui::ScrollRect> m_Scroll;
  engine::Handle<SeasonsStarMachine> m_StarsMachine;
  engine::Handle<engine::GameObject> m_ProgressIndicator;
  engine::Handle<engine::GameObject> m_Celebration;
};

}  // namespace season
