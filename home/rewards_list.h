#pragma once
// The reward rows of the level's success and lose screens: counters that roll up to the won
// amounts one row after another and later multiply them.
//
//   list.ResetRewards();
//   list.SetupShieldsVisibility(false);
//   StartCoroutine(list.ShowWithAnimation({.CoinsAmount = 100}));
//   ...
//   StartCoroutine(list.ApplyMultiplierWithAnimation(1.5f));   // coins 150, "x1.5"

#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/ui/color.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "home/i_rewards_list.h"

namespace engine::ui {
class Text;
}
namespace foundation {
class ScaleAnimation;
}

namespace home {

// The colour of a reward multiplier: entry floor(clamp(multiplier − 1, 0, count − 1)).
struct MultiplierVisualConfig {
  std::vector<engine::Color> m_Colors;
  // White without entries.
  engine::Color GetVisualData(float multiplier) const;
};

class RewardElement : public engine::Component {
 public:
  float m_CounterAnimationDuration = 0.5f;
  engine::audio::SoundEvent m_UpdateSfxEvent;
  engine::Handle<engine::ui::Text> m_ValueText;
  MultiplierVisualConfig m_MultiplierVisualConfig;
  engine::Handle<engine::ui::Text> m_MultiplayerText;
  engine::Handle<engine::GameObject> m_BonusMultiplierObj;
  engine::Handle<engine::ui::Text> m_BonusMultiplierText;
  engine::Handle<foundation::ScaleAnimation> m_ValueScaleAnimation;
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;

  void ResetValue();
  void SetBonusMultiplier(int value);
  void ChangeValueWithAnimation(int value);
  void ApplyMultiplierWithAnimation(float multiplier);

  int Value() const { return m_Value; }
  float CurrentMultiplier() const { return m_CurrentMultiplier; }
  bool IsCounting() const { return m_Counting; }

 private:
  void RefreshValue(int previous);
  void RefreshMultiplier();
  void ShowCount(int value);

  int m_Value = 0;
  float m_CurrentMultiplier = 0.0f;
  // The running count from m_CountFrom to m_Value.
  bool m_Counting = false;
  bool m_CountWithSound = false;
  int m_CountFrom = 0;
  float m_CountTime = 0.0f;
};

class RewardsList : public engine::Component, public IRewardsList {
 public:
  float m_DelayBetweenElements = 0.3f;
  engine::Handle<RewardElement> m_ResourcesElement;
  engine::Handle<RewardElement> m_CoinsElement;
  engine::Handle<RewardElement> m_ShieldsElement;
  engine::Handle<RewardElement> m_BoosterPackElement;

  void ResetRewards() override;
  void SetupResourcesVisibility(bool visible) override;
  void SetupShieldsVisibility(bool visible) override;
  void SetupBoosterPacksVisibility(bool visible) override;
  bool AreResourcesVisible() const { return m_AreResourcesVisible; }
  bool AreShieldsVisible() const { return m_AreShieldsVisible; }
  bool AreBoosterPacksVisible() const { return m_AreBoosterPacksVisible; }

  // Routines: run them with StartCoroutine. Each row shown waits m_DelayBetweenElements after it.
  engine::Routine ShowWithAnimation(RewardListParameters parameters) override;
  // Resources (when shown) and coins only: shields and booster packs are never multiplied.
  engine::Routine ApplyMultiplierWithAnimation(float multiplier) override;

 private:
  static void SetRowActive(const engine::Handle<RewardElement>& row, bool active);

  bool m_AreResourcesVisible = true;
  bool m_AreShieldsVisible = true;
  bool m_AreBoosterPacksVisible = true;
};

}  // namespace home
