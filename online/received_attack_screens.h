#pragma once
// The screens that present attacks other players made on the base.
//
// With server PvP on, the received-attack presentation plants a flag per attack on the base and
// opens ReceivedAttacksBannerScreen: a ReceivedAttackTooltip over each planted flag (who
// attacked, what happened, the attacker's emoji behind it) and a continue button at the end.
// After a won revenge or counter-attack, RevengedAttackScreen puts a badge over the flag being
// pulled out. With server PvP off, the simulated attacks are listed in ReceivedAttacksPopup, one
// ReceivedAttackDisplayElement each.
//
// A widget goes over a flag at anchored position ((vx - 0.5) * w, (vy - 0.5) * h), (vx, vy) the
// flag's place in the camera's viewport and (w, h) the canvas size: with the screen anchored at
// the canvas centre, a flag in the middle of the view gets its tooltip at (0, 0).
//
// A tooltip pops in over its flag and, at the continue button, shrinks away on a clip of its own
// animator; the banner closes at the end of its last tooltip's clip. The revenge badge pops in.
//
// The banner shows the base's shields with the home screen's widget (bound as a
// PlayerShieldWidget): its slots take the count at opening and play each attack's change.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "online/i_true_pvp_manager.h"
#include "online/rpc/zyr_pvp_records.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class IRandomSource;
class UIFrame;
class UiClips;
}  // namespace foundation
namespace game {
class ICameraManager;
}  // namespace game

namespace online {

class EmojiConfigs;
class IPlayerShieldManager;

// The timings of the attack presentations, in seconds (asset
// "ReceivedAttacksAnimationSequenceConfig"; a missing field keeps its default).
struct ReceivedAttacksAnimationSequenceConfig {
  static constexpr const char* kAssetName = "ReceivedAttacksAnimationSequenceConfig";
  float m_DurationBeforeStartingFlagAnimations = 1.5f;
  float m_DurationBetweenFlagAnimations = 1.0f;
  float m_DurationAfterFlagAnimations = 1.0f;
  float m_DurationAfterRevengeAnimation = 1.0f;
  float m_DelayBetweenFlagAnimationAndTooltip = 0.1f;
  float m_DelayBetweenAttackTooltipAndEmoji = 0.1f;
  float m_DelayBeforeRevengedFlagAnimation = 1.0f;
  float m_DelayBetweenAttackTooltipHideAnimations = 0.1f;

  // Negative or non-numeric fields keep their defaults (logged).
  static ReceivedAttacksAnimationSequenceConfig FromJson(const nlohmann::json& json);
};

// How other players' names are shown (the channel's name mapping); none shows them as they are.
struct PlayerNameMapping {
  std::function<std::string(const std::string&)> Map;
  std::string operator()(const std::string& name) const { return Map ? Map(name) : name; }
};

// The base's shield-count widget, built by the folder that owns it (its slots fill and break as
// the shields change); the banner shows no shields when none is bound.
struct PlayerShieldWidget {
  // Builds the widget under `parent` for `shields`, inactive, and returns it.
  std::function<engine::Component*(engine::GameObject& parent, IPlayerShieldManager& shields)> Build;
  // Plays what changed since the shields' count before the match.
  std::function<void(engine::Component& widget)> Refresh;
};

// Where a widget over a flag at `flagWorldPosition` goes, from the camera and canvas size.
engine::Vector2 AnchoredPositionOverFlag(const game::ICameraManager& camera, engine::Vector3 flagWorldPosition,
                                         engine::Vector2 canvasSize);

class ReceivedAttackTooltip : public engine::Component {
 public:
  static constexpr const char* ShieldBrokenAnimationTrigger = "AttackedSequence";
  static constexpr const char* SuccessfulAttackTitleKey = "AttackedPopup_StoleBricks";
  static constexpr const char* ShowClip = "Show";
  static constexpr const char* HideClip = "Hide";

  // Builds the tooltip's widgets under its object (once).
  void Build();
  void Init(const rpc::ZyrPvpReceivedAttack& attack, foundation::ILocalization* localization,
            const PlayerNameMapping& names);
  // Plays the hide clip; the wait ends at its end.
  engine::WaitUntil AnimateHide();

  engine::Handle<engine::ui::Text> m_PlayerName;
  engine::Handle<engine::ui::Text> m_SuccessfulAttackText;
  engine::Handle<engine::GameObject> m_SuccessfulAttack;
  engine::Handle<engine::GameObject> m_DefendedAttack;
  engine::Handle<engine::GameObject> m_FailedAttack;
  engine::Handle<engine::GameObject> m_ShieldBreakAnimationContainer;

  // What the animators were told: the shield-break trigger set, and the state played ("Hide").
  const std::string& ShieldBreakTrigger() const { return m_ShieldBreakTrigger; }
  const std::string& PlayedState() const { return m_PlayedState; }
  foundation::UiClips* Clips() const { return m_Clips.Get(); }

 private:
  std::string m_ShieldBreakTrigger;
  std::string m_PlayedState;
  engine::Handle<foundation::UiClips> m_Clips;
};

class ReceivedAttacksBannerScreen : public foundation::UIScreen<> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;

  // Adds the tooltip of one attack over its flag (the flag's world position).
  void ShowTooltipOnFlag(const rpc::ZyrPvpReceivedAttack& attack, engine::Vector3 flagWorldPosition);
  // Plays the shield widget's change to the saved count.
  void RefreshShieldUI();
  // Keeps the callback (called once when the screen has closed) and shows the continue button.
  void EnableContinueButton(std::function<void()> onClosedCallback);
  void OnContinueButtonClick();

  engine::ui::Button* ContinueButton() const { return m_ContinueButton.Get(); }
  const std::vector<engine::Handle<ReceivedAttackTooltip>>& Tooltips() const { return m_Tooltips; }
  // The emoji effect shown behind a tooltip (its template's name), or empty.
  static std::string EmojiOf(const ReceivedAttackTooltip& tooltip);

  // Set by Inject; tests may set them by hand.
  foundation::UIFrame* m_UIFrame = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  const game::ICameraManager* m_MainCamera = nullptr;
  const EmojiConfigs* m_EmojiConfigs = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  IPlayerShieldManager* m_Shields = nullptr;
  ReceivedAttacksAnimationSequenceConfig m_ReceivedAttacksAnimationSequenceConfig;
  PlayerNameMapping m_Names;
  PlayerShieldWidget m_ShieldWidget;

  // The shield widget, once the screen has opened with a widget bound.
  engine::Component* ShieldWidget() const { return m_PlayerShieldUI.Get(); }

 private:
  void BuildShieldWidget();
  engine::Routine EmojiRoutine(engine::Handle<ReceivedAttackTooltip> tooltip, int emojiId);
  engine::Routine HideRoutine();
  engine::Vector2 CanvasSize() const;

  engine::Handle<engine::ui::Button> m_ContinueButton;
  engine::Handle<engine::Component> m_PlayerShieldUI;
  std::vector<engine::Handle<ReceivedAttackTooltip>> m_Tooltips;
  std::function<void()> m_OnClosedCallback;
};

class RevengedAttackScreen : public foundation::UIScreen<> {
 public:
  static constexpr const char* kRevengedBadge = "RevengedBadge";
  static constexpr const char* kCounterAttackedBadge = "CounterAttackedBadge";

  void Inject(engine::di::Container& container) override;
  void OnClosed() override;
  // Adds the revenge badge (or the counter-attack badge) over the flag being pulled.
  void ShowTooltipOnFlag(const TruePvpGameplayAttackData& attack, engine::Vector3 flagWorldPosition);
  // The badge shown, or null.
  engine::GameObject* Badge() const { return m_Badge.Get(); }
  // The badge swells and settles over `seconds` once its flag is out; the wait ends at the
  // clip's end (at once without a badge, or when the screen is put away meanwhile).
  engine::WaitUntil HoldBadge(float seconds);
  static constexpr const char* kHoldClip = "Hold";

  foundation::UIFrame* m_UIFrame = nullptr;
  const game::ICameraManager* m_MainCamera = nullptr;

 private:
  engine::Handle<engine::GameObject> m_Badge;
};

// One simulated attack of local mode, as the popup lists it.
class ReceivedAttackDisplayElement : public engine::Component {
 public:
  static constexpr const char* BrokenShieldsDescriptionKey = "Attacked_Popup_Cell2";
  static constexpr const char* StolenResourcesDescriptionKey = "Attacked_Popup_Cell1";
  static constexpr const char* ResourcesCounterFormat = "<sprite index=0> {0}";

  void Build();
  void Init(const ReceivedAttackData& attack, foundation::ILocalization* localization,
            const PlayerNameMapping& names);

  engine::Handle<engine::ui::Text> m_RivalName;
  engine::Handle<engine::ui::Text> m_AttackDescription;
  engine::Handle<engine::ui::Text> m_ResourcesCounter;
  engine::Handle<engine::GameObject> m_ShieldIcon;
  std::string m_RivalAvatar;
};

struct ReceivedAttacksPopupProperties : foundation::IScreenProperties {
  std::vector<ReceivedAttackData> ReceivedAttacks;
  std::function<void()> OnClosedCallback;
};

class ReceivedAttacksPopup : public foundation::UIScreen<ReceivedAttacksPopupProperties> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;

  engine::GameObject* ContentRoot() const { return m_ContentRoot.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }

  foundation::ILocalization* m_Localization = nullptr;
  PlayerNameMapping m_Names;

 private:
  engine::Handle<engine::GameObject> m_ContentRoot;
  engine::Handle<engine::ui::Button> m_CloseButton;
};

}  // namespace online
