/*
 * Builds and runs the daily missions screen: a row for each mission, markers and a bar for the
 * claims made, and the claim buttons. The screen reads the mission list from the manager each time
 * and keeps no copy; SetUp binds rows to missions, Refresh updates them, and RefreshClaimButtons
 * decides whether a claim is possible. A skip goes from the row to the screen, on to the manager,
 * and back into the row's Init. A claim runs as a coroutine that stores and pays for one mission
 * after another, waiting between steps, so the list may change while it runs.
 */
#include "season/mission_screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/anim/ease.h"
#include "engine/audio/audio_middleware.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/i_condition_base.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/ui/ui_clips.h"
#include "game/economy/i_spend_currency_display.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"
#include "season/i_mission_manager.h"
#include "season/mission.h"

namespace season {

namespace build = engine::ui::build;

namespace {

// Thousands separated by commas, no decimals (the invariant "N0").
std::string ThousandsText(std::int64_t value) {
  // The sign is taken off first and put back last, so that it is not counted as a digit when the
  // commas are placed.
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Commas go in from the right, which leaves the positions still to come unchanged: 1234567
  // becomes 1234,567 at 4 and then 1,234,567 at 1. Up to three digits the loop does not run.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return value < 0 ? "-" + digits : digits;
}

// The invariant long date: "Sunday, 27 December 2026".
std::string LongDateText(foundation::LocalDateTime when) {
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::weekday weekday{day};
  char text[64];
  // c_encoding counts from 0 for Sunday, which is the order of kDays, while months count from 1
  // and need the minus one.
  std::snprintf(text, sizeof text, "%s, %02u %s %d", kDays[weekday.c_encoding()],
                static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                static_cast<int>(ymd.year()));
  return text;
}

std::string RemainingText(std::chrono::seconds left) {
  // Hours are not wrapped into days, since the wait can exceed 24 hours: 97199 seconds read
  // 26:59:59. A negative time reads as 00:00:00.
  const long long total = std::max<long long>(0, left.count());
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60,
                total % 60);
  return text;
}

// The visual settings are not part of IMission, so they are reached through the concrete class.
// Another implementation gives null, and the callers then do without its icons.
const MissionBase* AsBase(const IMission& mission) {
  return dynamic_cast<const MissionBase*>(&mission);
}

}  // namespace

// ---- MissionWidget ----

MissionWidget& MissionWidget::Build(engine::GameObject& parent, const std::string& name, float y) {
  // The row keeps handles to its parts, and the methods check Get for null before using one, so a
  // part that is gone is passed over.
  engine::ui::Image& row = build::Panel(parent, name, {960, kHeight}, {0, y});
  row.SetColor({0.15f, 0.2f, 0.3f, 1});
  engine::GameObject& go = row.GetGameObject();
  auto& widget = go.AddComponent<MissionWidget>();
  auto& clips = go.AddComponent<foundation::UiClips>();
  // The row swells once as its reward becomes available, and over the claim clip as it is taken.
  clips.AddClip(RewardAvailable, kRewardAvailableClipSeconds, foundation::UiClips::Motion::Pulse);
  clips.AddClip(ClaimRewardTrigger, kClaimClipSeconds, foundation::UiClips::Motion::Pulse);
  clips.AddClip(ClaimRewardRV, kClaimClipSeconds, foundation::UiClips::Motion::Pulse);
  widget.m_Clips = engine::Handle<foundation::UiClips>(&clips);
  engine::ui::Image& icon = build::Panel(go, "Icon", {110, 110}, {-400, 20});
  icon.SetColor({0.35f, 0.45f, 0.7f, 1});
  widget.m_Icon = engine::Handle<engine::ui::Image>(&icon);
  widget.m_Title = engine::Handle<engine::ui::Text>(&build::Label(go, "Title", "", {-90, 55}, 36));
  build::Panel(go, "ProgressBg", {480, 30}, {-90, -15}).SetColor({0.08f, 0.1f, 0.16f, 1});
  engine::ui::Image& fill = build::Panel(go, "ProgressFill", {480, 30}, {-90, -15});
  fill.SetColor({0.3f, 0.85f, 0.4f, 1});
  fill.SetType(engine::ui::Image::Type::Filled);
  fill.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  fill.SetFillAmount(0);
  widget.m_ProgressFill = engine::Handle<engine::ui::Image>(&fill);
  // Starts at the left end of the range, which is where AmountX puts a progress of 0.
  engine::ui::Text& amount = build::Label(go, "ProgressAmount", "", {kAmountPositionRange[0], -60}, 30);
  if (auto* rect = amount.GetGameObject().GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({160, 50});
  widget.m_ProgressAmountText = engine::Handle<engine::ui::Text>(&amount);
  engine::GameObject& reward = build::Rect(go, "RewardChildren", {220, 80}, {300, 55});
  widget.m_RewardChildren = engine::Handle<engine::GameObject>(&reward);
  widget.m_RewardIconImage = engine::Handle<engine::ui::Image>(&build::Panel(reward, "RewardIcon", {60, 60}, {-60, 0}));
  engine::ui::Text& rewardAmount = build::Label(reward, "RewardAmount", "", {40, 0}, 36);
  if (auto* rect = rewardAmount.GetGameObject().GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({140, 60});
  widget.m_RewardAmountText = engine::Handle<engine::ui::Text>(&rewardAmount);
  engine::ui::Text& claimed = build::Label(go, "Claimed", "CLAIMED", {330, -50}, 32);
  if (auto* rect = claimed.GetGameObject().GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({200, 60});
  claimed.GetGameObject().SetActive(false);
  widget.m_ClaimedMark = engine::Handle<engine::GameObject>(&claimed.GetGameObject());
  // The call to action stands where the reward does, shown instead of it.
  engine::GameObject& callToAction = build::Rect(go, "CallToActionButtonRoot", {240, 80}, {300, 55});
  engine::ui::Button& act =
      build::LabelledButton(callToAction, "CallToActionButton", "", {0, 0}, {240, 80});
  widget.m_CallToActionButton = engine::Handle<engine::ui::Button>(&act);
  widget.m_CallToActionLabel = engine::Handle<engine::ui::Text>(act.GetGameObject().GetComponentInChildren<engine::ui::Text>(true));
  callToAction.SetActive(false);
  widget.m_CallToActionRoot = engine::Handle<engine::GameObject>(&callToAction);
  engine::ui::Button& skip = build::LabelledButton(go, "SkipButton", "Skip", {330, -50}, {200, 80});
  widget.m_SkipButton = engine::Handle<engine::ui::Button>(&skip);
  // The handler refers to the widget, which sits on the row's own object, above the button in the
  // hierarchy.
  skip.onClick.Add([&widget] { widget.OpenSkipMission(); });
  // The choice covers the row while it shows, so that nothing under it takes a press.
  engine::ui::Image& choice = build::Panel(go, "SkipChoice", {960, kHeight}, {0, 0});
  choice.SetColor({0.05f, 0.06f, 0.1f, 0.92f});
  engine::GameObject& choiceObject = choice.GetGameObject();
  build::Label(choiceObject, "Question", "Skip this mission?", {-200, 0}, 38);
  engine::ui::Button& confirm =
      build::LabelledButton(choiceObject, "SkipConfirmButton", "SKIP", {150, 0}, {200, 90});
  confirm.onClick.Add([&widget] { widget.SkipMission(); });
  widget.m_SkipConfirmButton = engine::Handle<engine::ui::Button>(&confirm);
  engine::ui::Button& keep =
      build::LabelledButton(choiceObject, "SkipCancelButton", "KEEP", {370, 0}, {200, 90});
  keep.onClick.Add([&widget] { widget.KeepMission(); });
  widget.m_SkipCancelButton = engine::Handle<engine::ui::Button>(&keep);
  auto& skipClips = choiceObject.AddComponent<foundation::UiClips>();
  skipClips.AddClip(SkipIn, kSkipClipSeconds, foundation::UiClips::Motion::PopIn);
  skipClips.AddClip(SkipOut, kSkipClipSeconds, foundation::UiClips::Motion::PopOut);
  widget.m_SkipClips = engine::Handle<foundation::UiClips>(&skipClips);
  choiceObject.SetActive(false);
  widget.m_SkipChoice = engine::Handle<engine::GameObject>(&choiceObject);
  return widget;
}

void MissionWidget::Init(IMission& mission, int missionIndex, const std::string& rewardIcon) {
  m_MissionIndex = missionIndex;
  m_RewardIcon = rewardIcon;
  // Another mission in this row (a skip, a rotation, a bonus round) starts its bar from empty:
  // what the row showed belonged to the one before.
  if (&mission != m_ShownMission || mission.SettingsId() != m_ShownSettingsId) {
    // The old routine would go on writing the previous mission's values into the bar, and once
    // stopped it cannot clear its flag itself.
    if (m_ProgressTween) StopCoroutine(m_ProgressTween);
    m_AnimatingProgress = false;
    // Together with the empty bar this makes AnimateProgress, called through RefreshProgress
    // below, run from zero to the new mission's amount.
    m_CurrentAmount = 0;
    ShowProgress(0.0f, AmountX(0.0f));
    if (engine::ui::Text* amount = m_ProgressAmountText.Get()) amount->SetText("0");
  }
  // The id is kept beside the pointer because a new mission can be allocated at the address of a
  // destroyed one, and the pointer alone would then look unchanged.
  m_ShownMission = &mission;
  m_ShownSettingsId = mission.SettingsId();
  if (engine::ui::Text* amount = m_RewardAmountText.Get()) {
    // A mission without a reward shows x0.
    amount->SetText("x" + std::to_string(mission.Reward() ? mission.Reward()->Amount() : 0));
  }
  if (engine::ui::Image* icon = m_RewardIconImage.Get()) icon->SetSprite(rewardIcon);
  if (const MissionBase* base = AsBase(mission)) {
    if (engine::ui::Image* icon = m_Icon.Get()) icon->SetSprite(base->VisualSettings().m_MissionIcon);
  }
  if (engine::ui::Text* title = m_Title.Get()) title->SetText(mission.Description());
  RefreshProgress(mission);
  if (engine::ui::Button* skip = m_SkipButton.Get()) skip->SetInteractable(mission.CanBeSkipped());
}

// Acts on a change only, so repeated refreshes do not restart the pulse. The trigger is recorded
// even when the row is hidden, so a mission completed out of sight does not pulse when the row is
// shown later. The claim clips are played by ClaimReward instead.
void MissionWidget::SetTrigger(const char* trigger) {
  const bool changed = m_Trigger != trigger;
  m_Trigger = trigger;
  if (!changed) return;
  foundation::UiClips* clips = m_Clips.Get();
  if (!clips || !GetGameObject().ActiveInHierarchy()) return;
  if (m_Trigger == RewardAvailable) {
    clips->Play(m_Trigger);
  } else if (m_Trigger == Idle) {
    clips->Rest();
  }
}

void MissionWidget::RefreshProgress(IMission& mission) {
  AnimateProgress(mission);
  // The reward is shown by default and the call to action hidden; only RefreshCallToAction,
  // reached for unfinished missions, swaps the two.
  if (engine::GameObject* reward = m_RewardChildren.Get()) reward->SetActive(true);
  if (engine::GameObject* callToAction = m_CallToActionRoot.Get()) callToAction->SetActive(false);
  if (engine::ui::Button* skip = m_SkipButton.Get()) {
    skip->SetInteractable(mission.CanBeSkipped());
    // A claimed mission's row shows its mark where the skip was.
    skip->GetGameObject().SetActive(!mission.IsClaimed());
  }
  if (engine::GameObject* mark = m_ClaimedMark.Get()) mark->SetActive(mission.IsClaimed());
  // Claimed is tested first, because a claimed mission normally has full progress too and would
  // otherwise pulse as available again.
  if (mission.IsClaimed()) {
    SetTrigger(RewardClaimed);
  } else if (mission.Progress() >= 1.0f) {
    SetTrigger(RewardAvailable);
  } else {
    SetTrigger(Idle);
    RefreshCallToAction(mission);
  }
}

void MissionWidget::RefreshCallToAction(IMission& mission) {
  engine::ui::Button* button = m_CallToActionButton.Get();
  // Each refresh may add a handler below, so the earlier ones go first; otherwise one press would
  // select a card several times. Done before the early returns, so a button without a card does
  // nothing.
  if (button) button->onClick.Clear();
  foundation::IConditionBase* unmet = nullptr;
  for (const auto& condition : mission.Conditions()) {
    // The first unmet condition in the task's order decides what the row offers; later ones get
    // their turn on a refresh after it is met.
    if (condition && !condition->IsFulfilled()) {
      unmet = condition.get();
      break;
    }
  }
  if (engine::GameObject* reward = m_RewardChildren.Get()) reward->SetActive(unmet == nullptr);
  if (engine::GameObject* callToAction = m_CallToActionRoot.Get()) callToAction->SetActive(unmet != nullptr);
  if (!unmet) return;
  // Any other condition shows the area with nothing to press and its label as it was.
  const std::shared_ptr<foundation::SerializableCondition> stored = unmet->ToSerializable();
  // The cast pointer lives only as long as stored does, so the card id is copied out for the press
  // handler.
  const auto* useCard = dynamic_cast<const foundation::SerializableConditionUseCard*>(stored.get());
  if (!useCard || !button) return;
  if (engine::ui::Text* label = m_CallToActionLabel.Get()) {
    std::string text = m_CallToAction.localization
                           ? m_CallToAction.localization->GetTranslation(kEquipButtonKey, std::nullopt, true)
                           : std::string();
    // EQUIP stands in when there is no localisation or the translation is empty.
    label->SetText(text.empty() ? "EQUIP" : text);
  }
  const int cardId = useCard->CardId;
  IMission* shown = &mission;
  button->onClick.Add([this, cardId, shown] {
    if (m_CallToAction.selectCard) {
      m_CallToAction.selectCard(cardId);
    } else {
      engine::log::Error("Missions: no collection to select card {} in", cardId);
    }
    // The row may have been given another mission since; only its own is scanned again.
    if (shown == m_ShownMission) RefreshCallToAction(*shown);
  });
}

float MissionWidget::AmountX(float progress) const {
  // Clamped so that the label stays inside its range; a progress of 0.25 puts it a quarter of the
  // way from the first position to the second.
  const float p = std::clamp(progress, 0.0f, 1.0f);
  return kAmountPositionRange[0] + (kAmountPositionRange[1] - kAmountPositionRange[0]) * p;
}

void MissionWidget::ShowProgress(float fill, float amountX) {
  if (engine::ui::Image* bar = m_ProgressFill.Get()) bar->SetFillAmount(fill);
  engine::ui::Text* amount = m_ProgressAmountText.Get();
  auto* rect = amount ? amount->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  // Only x follows the progress; the height given by Build is kept.
  if (rect) rect->SetAnchoredPosition({amountX, rect->AnchoredPosition().y});
}

// Moves the bar and its amount label from where they stand now to the mission's progress. It
// starts from the shown fill and not from the last target, so progress that arrives during an
// animation carries on without a jump. The number itself changes at once.
void MissionWidget::AnimateProgress(IMission& mission) {
  const int current = mission.CurrentAmount();
  engine::ui::Image* bar = m_ProgressFill.Get();
  const float fromFill = bar ? bar->FillAmount() : 0.0f;
  // Nothing to animate at amount 0, for an amount already shown, or once the bar is full.
  // RefreshProgress can therefore be called freely without replaying the sound.
  if (current == 0 || current == m_CurrentAmount || fromFill >= 1.0f) return;
  m_CurrentAmount = current;
  if (engine::ui::Text* amount = m_ProgressAmountText.Get()) amount->SetText(std::to_string(current));
  const float progress = std::clamp(mission.Progress(), 0.0f, 1.0f);
  engine::ui::Text* amount = m_ProgressAmountText.Get();
  auto* rect = amount ? amount->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  // Without a label the start falls back to the left end; ShowProgress then moves the bar alone.
  const float fromX = rect ? rect->AnchoredPosition().x : AmountX(0.0f);
  Post(kBarFillingSound);
  // Two routines running together would both write the bar and the label each frame.
  if (m_ProgressTween) StopCoroutine(m_ProgressTween);
  // Not shown: the row stands at the end of its animation.
  if (!GetGameObject().ActiveInHierarchy()) {
    ShowProgress(progress, AmountX(progress));
    m_AnimatingProgress = false;
    if (progress >= 1.0f) Post(kFullBarSound);
    return;
  }
  m_ProgressTween = StartCoroutine(ProgressRoutine(fromFill, progress, fromX, AmountX(progress), progress >= 1.0f));
}

engine::Routine MissionWidget::ProgressRoutine(float fromFill, float toFill, float fromX, float toX, bool full) {
  // A routine that is stopped half-way does not reach the line that clears this flag, so Init and
  // NoAnimatedRefresh clear it themselves after stopping one.
  m_AnimatingProgress = true;
  for (float elapsed = 0.0f; elapsed < kProgressSeconds;) {
    // Waits a frame before measuring, so the first step already has a frame's time in it.
    co_yield nullptr;
    elapsed += GetTime().DeltaTime();
    // Capped at 1, so a long last frame ends on the target values and does not overshoot. InSine
    // starts slowly and gains speed.
    const float e = engine::anim::Evaluate(engine::anim::Ease::InSine, std::min(elapsed / kProgressSeconds, 1.0f));
    ShowProgress(fromFill + (toFill - fromFill) * e, fromX + (toX - fromX) * e);
  }
  m_AnimatingProgress = false;
  if (full) Post(kFullBarSound);
}

// Puts the row at its mission's present state without animation or sound, cutting short an
// animation that is running.
void MissionWidget::NoAnimatedRefresh(IMission& mission) {
  if (m_ProgressTween) StopCoroutine(m_ProgressTween);
  m_AnimatingProgress = false;
  const float progress = std::clamp(mission.Progress(), 0.0f, 1.0f);
  ShowProgress(progress, AmountX(progress));
  // Recorded before Init runs, so that AnimateProgress finds the amount unchanged and returns
  // early.
  m_CurrentAmount = mission.CurrentAmount();
  if (engine::ui::Text* amount = m_ProgressAmountText.Get()) amount->SetText(std::to_string(m_CurrentAmount));
  // Set up as the mission it is now, with the row's bar already where it belongs.
  m_ShownMission = &mission;
  m_ShownSettingsId = mission.SettingsId();
  Init(mission, m_MissionIndex, m_RewardIcon);
}

// Returns something the claim sequence can wait on. The trigger is set directly, because
// SetTrigger plays nothing for the claim clips; the next RefreshProgress moves a claimed row on to
// RewardClaimed.
engine::WaitUntil MissionWidget::ClaimReward(bool isRv) {
  m_Trigger = isRv ? ClaimRewardRV : ClaimRewardTrigger;
  if (foundation::UiClips* clips = m_Clips.Get(); clips && GetGameObject().ActiveInHierarchy()) {
    return clips->Play(m_Trigger);
  }
  // Nothing plays on a hidden row or without clips, so the wait is over at once and the caller is
  // not held up.
  return engine::WaitUntil{[] { return true; }};
}

void MissionWidget::OpenSkipMission() {
  m_Trigger = SkipIn;
  engine::GameObject* choice = m_SkipChoice.Get();
  if (!choice) return;
  choice->SetActive(true);
  if (foundation::UiClips* clips = m_SkipClips.Get()) clips->Play(SkipIn);
}

void MissionWidget::KeepMission() {
  m_Trigger = SkipOut;
  // The closing clip runs in a coroutine, which is started only while the row is shown; a hidden
  // row closes its choice at once.
  if (GetGameObject().ActiveInHierarchy()) {
    StartCoroutine(CloseSkipChoice());
  } else if (engine::GameObject* choice = m_SkipChoice.Get()) {
    choice->SetActive(false);
  }
}

engine::Routine MissionWidget::CloseSkipChoice() {
  engine::Handle<foundation::UiClips> clips = m_SkipClips;
  if (clips.Get()) co_await clips.Get()->Play(SkipOut);
  // Gone once it has shrunk away: an invisible choice takes no press.
  if (engine::GameObject* choice = m_SkipChoice.Get(); choice && m_Trigger == SkipOut) choice->SetActive(false);
}

void MissionWidget::SkipMission() {
  KeepMission();
  // The row replaces nothing itself. It reports the index it got in Init, and
  // MissionScreen::OnSkip asks the manager for another mission and calls Init on the row again.
  OnSkipMission.Invoke(m_MissionIndex);
}

engine::Vector3 MissionWidget::ParticleStartPosition() const {
  // The reward icon is where particles should start; without it the row's own position serves.
  if (const engine::ui::Image* icon = m_RewardIconImage.Get()) return icon->GetTransform().Position();
  return GetTransform().Position();
}

void MissionWidget::Post(const char* sound) {
  // Audio is optional, and without it the row is silent.
  if (m_Audio) m_Audio->PostEvent(sound, Name());
}

// ---- MissionGlobalReward ----

void MissionGlobalReward::Init(std::int32_t globalReward) {
  // IsClaimed is left as it was; MissionScreen::SetUp sets it from the stored flag straight after
  // this call.
  m_Trigger = "Idle";
  SetGlobalProgress(0.0f);
  if (engine::ui::Text* text = m_GlobalRewardText.Get()) text->SetText(ThousandsText(globalReward));
}

void MissionGlobalReward::SetGlobalProgress(float progress) {
  m_Progress = progress;
  if (engine::ui::Image* bar = m_GlobalProgressBar.Get()) bar->SetFillAmount(progress);
  // The bar counts claimed missions, so with three of them it turns claimable at the third. A
  // reward already claimed keeps its trigger.
  if (progress >= 1.0f && !IsClaimed) m_Trigger = "Claimable";
}

// Changes the display only; the stored flag and the coins are the manager's. With IsClaimed set, a
// later SetGlobalProgress no longer goes back to Claimable.
void MissionGlobalReward::ClaimReward() {
  m_Trigger = "Claimed";
  IsClaimed = true;
}

// ---- MissionScreen ----

MissionScreen& MissionScreen::Build(engine::GameObject& parent, const Dependencies& dependencies) {
  engine::GameObject& root = build::Rect(parent, "MissionScreen", {1080, 1920}, {0, 0});
  build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.08f, 0.1f, 0.18f, 0.95f});
  auto& screen = root.AddComponent<MissionScreen>();
  screen.m_Dependencies = dependencies;
  build::Label(root, "Title", "Daily missions", {0, 800}, 72);
  screen.m_DateText = engine::Handle<engine::ui::Text>(&build::Label(root, "Date", "", {0, 710}, 40));
  screen.m_RemainingTimeText =
      engine::Handle<engine::ui::Text>(&build::Label(root, "RemainingTime", "", {0, 640}, 40));
  for (int i = 0; i < 3; ++i) {
    // The rows stand at heights 400, 160 and -80, and the markers below at x -120, 0 and 120.
    MissionWidget& widget =
        MissionWidget::Build(root, "Mission" + std::to_string(i), 400.0f - 240.0f * static_cast<float>(i));
    widget.SetCallToAction(dependencies.callToAction);
    screen.m_MissionWidgets.emplace_back(&widget);
    engine::ui::Image& marker = build::Panel(root, "Marker" + std::to_string(i), {60, 60},
                                             {-120.0f + 120.0f * static_cast<float>(i), -360});
    screen.m_MissionGlobals.emplace_back(&marker.GetGameObject().AddComponent<MissionGlobal>());
  }
  // One flag per row records that its skip handler is attached. SetUp runs again after each reset,
  // and a second handler would replace two missions for one skip.
  screen.m_HasSkipHandler.assign(screen.m_MissionWidgets.size(), false);
  engine::ui::Image& bar = build::Panel(root, "GlobalProgress", {700, 40}, {0, -450});
  bar.SetType(engine::ui::Image::Type::Filled);
  bar.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  auto& global = bar.GetGameObject().AddComponent<MissionGlobalReward>();
  global.m_GlobalProgressBar = engine::Handle<engine::ui::Image>(&bar);
  global.m_GlobalRewardText =
      engine::Handle<engine::ui::Text>(&build::Label(root, "GlobalReward", "", {0, -520}, 44));
  screen.m_MissionGlobalReward = engine::Handle<MissionGlobalReward>(&global);
  engine::ui::Button& claim = build::LabelledButton(root, "ClaimButton", "CLAIM", {-200, -660});
  claim.onClick.Add([&screen] { screen.ClaimRewards(); });
  screen.m_ClaimButton = engine::Handle<engine::ui::Button>(&claim);
  engine::ui::Button& claimRv = build::LabelledButton(root, "ClaimRvButton", "CLAIM x2", {300, -660},
                                                      {400, 140});
  claimRv.onClick.Add([&screen] { screen.OnClaimRvPressed(); });
  screen.m_ClaimRvButton = engine::Handle<engine::GameObject>(&claimRv.GetGameObject());
  // Built hidden; showing it through SetActive leads to OnEnable, which does the first SetUp.
  root.SetActive(false);
  return screen;
}

void MissionScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

void MissionScreen::Start() {
  // The flag keeps a second call from subscribing twice, which would leave a handler whose token
  // is lost.
  if (m_Subscribed || !m_Dependencies.missionManager) return;
  m_Subscribed = true;
  m_ResetToken = m_Dependencies.missionManager->OnMissionsReset.Add([this] {
    if (GetGameObject().ActiveInHierarchy()) {
      StartCoroutine(SetUpAtEndOfFrame());
    } else {
      m_IsScreenInitialized = false;  // set up again when shown next
    }
  });
}

void MissionScreen::OnDestroy() {
  if (m_Subscribed && m_Dependencies.missionManager) {
    // The manager is not owned by the screen and its handler captures this, so it is removed
    // before the screen goes.
    m_Dependencies.missionManager->OnMissionsReset.Remove(m_ResetToken);
  }
  m_Subscribed = false;
}

engine::Routine MissionScreen::SetUpAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame{};
  SetUp();
}

void MissionScreen::OnEnable() {
  if (!m_Dependencies.missionManager) return;
  // A claim cut short by hiding the screen leaves its buttons to be recomputed.
  m_ClaimRunning = false;
  // A full SetUp is needed on the first showing and after a reset that came while hidden.
  // Otherwise the rows keep their missions, and refreshing lets their bars run on from what was
  // last seen.
  if (!m_IsScreenInitialized) {
    SetUp();
  } else {
    Refresh();
    RefreshClaimButtons();
  }
}

// Binds rows to the present list from the beginning and can be run again. Init resets the rows,
// markers and global bar first; the Refresh near the end then fills them from the missions' state.
// The manager must be set.
void MissionScreen::SetUp() {
  IMissionManager& missions = *m_Dependencies.missionManager;
  const auto& list = missions.DailyMissions();
  const std::size_t count = std::min(list.size(), m_MissionWidgets.size());
  if (list.size() > m_MissionWidgets.size()) {
    engine::log::Error("The missions screen shows {} of {} daily missions", m_MissionWidgets.size(),
                       list.size());
  }
  for (std::size_t i = 0; i < m_MissionWidgets.size(); ++i) {
    MissionWidget* widget = m_MissionWidgets[i].Get();
    if (!widget) continue;
    // Rows beyond the list are hidden: with two missions the third row goes, and it comes back
    // when a later list has three.
    widget->GetGameObject().SetActive(i < count);
    if (i >= count) continue;
    const MissionBase* base = AsBase(*list[i]);
    widget->Init(*list[i], static_cast<int>(i), base ? base->VisualSettings().m_RewardIcon : "");
    if (!m_HasSkipHandler[i]) {
      widget->OnSkipMission.Add([this](int index) { OnSkip(index); });
      m_HasSkipHandler[i] = true;
    }
    // Reset here because Refresh only completes markers and does not take a completion back.
    if (MissionGlobal* marker = m_MissionGlobals[i].Get()) marker->Init();
  }
  if (MissionGlobalReward* global = m_MissionGlobalReward.Get()) {
    global->Init(missions.GlobalCoinsAward());
    // Read before Refresh sets the progress, so a full bar whose reward was already taken does not
    // show as claimable.
    global->IsClaimed = missions.IsGlobalRewardTaken();
  }
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(false);
  if (engine::GameObject* rv = m_ClaimRvButton.Get()) rv->SetActive(false);
  m_IsScreenInitialized = true;
  if (engine::ui::Text* date = m_DateText.Get(); date && m_Dependencies.dateTimeProvider) {
    date->SetText(LongDateText(m_Dependencies.dateTimeProvider->Today()));
  }
  Refresh();
  // Refresh returns early on an empty list, before its own call to this, so the buttons are
  // settled here in that case as well.
  RefreshClaimButtons();
}

int MissionScreen::ClaimedCount() const {
  const auto& list = m_Dependencies.missionManager->DailyMissions();
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const auto& m) { return m->IsClaimed(); }));
}

void MissionScreen::Refresh() {
  IMissionManager& missions = *m_Dependencies.missionManager;
  const auto& list = missions.DailyMissions();
  // Besides having nothing to show, an empty list would make the progress below a division by
  // zero.
  if (list.empty()) {
    engine::log::Error("No missions available");
    return;
  }
  const std::size_t count = std::min(list.size(), m_MissionWidgets.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (MissionWidget* widget = m_MissionWidgets[i].Get()) widget->RefreshProgress(*list[i]);
  }
  const int claimed = ClaimedCount();
  // Markers fill from the first one by the number of claims, not by which mission was claimed:
  // claiming only the third mission completes the first marker.
  for (int i = 0; i < claimed && i < static_cast<int>(m_MissionGlobals.size()); ++i) {
    if (MissionGlobal* marker = m_MissionGlobals[static_cast<std::size_t>(i)].Get()) marker->Complete();
  }
  if (MissionGlobalReward* global = m_MissionGlobalReward.Get()) {
    // With one of three missions claimed the bar stands at a third.
    global->SetGlobalProgress(static_cast<float>(claimed) / static_cast<float>(list.size()));
    if (claimed == static_cast<int>(list.size()) && missions.IsGlobalRewardTaken()) {
      global->ClaimReward();
    }
  }
  RefreshClaimButtons();
}

// The claim buttons work when a mission is complete and unclaimed, or when the missions are all
// claimed but the global reward is still due, as after an interruption between the two. They stay
// off while a claim runs. Both buttons follow the same condition.
void MissionScreen::RefreshClaimButtons() {
  IMissionManager& missions = *m_Dependencies.missionManager;
  const auto& list = missions.DailyMissions();
  const bool someClaimable = std::any_of(list.begin(), list.end(), [](const auto& m) {
    return m->IsComplete() && !m->IsClaimed();
  });
  // An empty list is excluded because all_of is true for it.
  const bool allClaimed = !list.empty() && std::all_of(list.begin(), list.end(), [](const auto& m) {
    return m->IsComplete() && m->IsClaimed();
  });
  const MissionGlobalReward* global = m_MissionGlobalReward.Get();
  const bool globalPending = global && !global->IsClaimed && !missions.IsGlobalRewardTaken();
  const bool claimable = !m_ClaimRunning && (someClaimable || (globalPending && allClaimed));
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(claimable);
  if (engine::GameObject* rv = m_ClaimRvButton.Get()) rv->SetActive(claimable);
}

void MissionScreen::Update() {
  IMissionManager* missions = m_Dependencies.missionManager;
  // Until the manager is initialised the text is left as it was.
  if (!missions || !missions->IsInitialized()) return;
  if (engine::ui::Text* left = m_RemainingTimeText.Get()) {
    left->SetText(RemainingText(missions->TimeUntilNextMissions()));
  }
}

void MissionScreen::OnSkip(int index) {
  IMissionManager& missions = *m_Dependencies.missionManager;
  missions.ReplaceMission(index);
  const auto& list = missions.DailyMissions();
  // The index is checked again against the present list, since ReplaceMission only logs a bad one.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  if (MissionWidget* widget = m_MissionWidgets.at(static_cast<std::size_t>(index)).Get()) {
    const MissionBase* base = AsBase(*list[static_cast<std::size_t>(index)]);
    // When no replacement was found this is still the same mission, and Init then leaves its bar
    // as it stands.
    widget->Init(*list[static_cast<std::size_t>(index)], index,
                 base ? base->VisualSettings().m_RewardIcon : "");
  }
  RefreshClaimButtons();
}

void MissionScreen::ClaimRewards() {
  // A sequence already running blocks both claim entries, so a second press cannot start another
  // beside it.
  if (m_ClaimRunning || !m_Dependencies.missionManager) return;
  StartCoroutine(ClaimSequence(1, false));
}

void MissionScreen::ClaimRewardsRv() {
  if (m_ClaimRunning || !m_Dependencies.missionManager) return;
  // A watched video doubles both the mission rewards and the global coins.
  StartCoroutine(ClaimSequence(2, true));
}

void MissionScreen::OnClaimRvPressed() {
  foundation::IAdvertising* adverts = m_Dependencies.advertising;
  if (!adverts || !adverts->IsRewardedVideoAvailable()) {
    engine::log::Info("Daily missions: no rewarded video to double the claim");
    return;
  }
  // The video's answer comes through a callback, by which time the screen may be gone. The handle
  // then gives null, where a captured this would dangle. A video not watched to the end claims
  // nothing.
  engine::Handle<MissionScreen> self(this);
  adverts->ShowRewardedVideo("mission_claim", [self](bool watched) {
    if (MissionScreen* screen = self.Get(); screen && watched) screen->ClaimRewardsRv();
  });
}

// Claims the complete missions one by one in list order, with waits for the show, then the global
// reward. It grants under the same rules as ClaimDailyMissions and adds particles, clips, markers
// and the bar.
engine::Routine MissionScreen::ClaimSequence(int multiplier, bool rvUsed) {
  m_ClaimRunning = true;
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(false);
  if (engine::GameObject* rv = m_ClaimRvButton.Get()) rv->SetActive(false);
  IMissionManager& missions = *m_Dependencies.missionManager;
  std::string claimedIds;
  // Taken once, so the divisor of the global bar stays the same from one step to the next.
  const std::size_t count = missions.DailyMissions().size();
  // Indexed again after every beat: the daily rotation may replace the list during one.
  for (std::size_t i = 0; i < count && i < missions.DailyMissions().size(); ++i) {
    // This reference is used only up to the first wait; after it the mission may have been
    // destroyed, so the code below goes by index and by the manager's counts.
    IMission& mission = *missions.DailyMissions()[i];
    if (!mission.IsComplete() || mission.IsClaimed()) continue;
    claimedIds += std::to_string(mission.SettingsId()) + ",";
    // Stored claimed before the reward is granted: a kill in between loses a reward at worst,
    // never grants it twice.
    mission.Claim();
    missions.SaveMissions();
    if (const game::IRewardConfig* reward = mission.Reward()) {
      if (m_Dependencies.rewardsManager) {
        m_Dependencies.rewardsManager->GiveReward(*reward, game::EGameLocation::Mission, multiplier);
      }
      engine::log::Info("Daily mission claimed: {} (reward {} x{})", mission.Description(),
                        reward->Amount(), multiplier);
      MissionWidget* widget = i < m_MissionWidgets.size() ? m_MissionWidgets[i].Get() : nullptr;
      if (m_Dependencies.rewardsEmitter && widget) {
        m_Dependencies.rewardsEmitter->EmitParticles(*reward, widget->GetTransform().Position(),
                                                     nullptr, nullptr);
      }
    }
    co_await engine::WaitForSeconds{kClaimStepSeconds};
    // The widget's claim clip is the next beat.
    MissionWidget* widget = i < m_MissionWidgets.size() ? m_MissionWidgets[i].Get() : nullptr;
    if (widget) {
      co_await widget->ClaimReward(rvUsed);
    } else {
      // Without a row the beat still takes its time, which keeps the pace of the sequence.
      co_await engine::WaitForSeconds{kClaimStepSeconds};
    }
    const int claimed = ClaimedCount();
    // The second claim completes the marker at index 1. The bounds matter because the count comes
    // from the list as it is now, which may hold no claimed mission or more than there are
    // markers.
    if (claimed > 0 && static_cast<std::size_t>(claimed) <= m_MissionGlobals.size()) {
      if (MissionGlobal* marker = m_MissionGlobals[static_cast<std::size_t>(claimed - 1)].Get()) {
        marker->Complete();
      }
    }
    if (MissionGlobalReward* global = m_MissionGlobalReward.Get()) {
      global->SetGlobalProgress(static_cast<float>(claimed) / static_cast<float>(count));
    }
    co_await engine::WaitForSeconds{kClaimStepSeconds};
  }
  m_LastClaimedIds = claimedIds;
  // Reported once with the ids together, such as "4,9,", and not at all when the loop claimed
  // nothing.
  if (!claimedIds.empty()) missions.OnMissionsClaimed(claimedIds);
  const auto& list = missions.DailyMissions();
  // Reached also when the loop had nothing to claim, which is how a global reward left over from
  // an interrupted claim is still paid.
  const bool allComplete = !list.empty() && std::all_of(list.begin(), list.end(), [](const auto& m) {
    return m->IsComplete();
  });
  MissionGlobalReward* global = m_MissionGlobalReward.Get();
  if (allComplete && !missions.IsGlobalRewardTaken() && !(global && global->IsClaimed)) {
    // An award of 2000 becomes 4000 with the video's multiplier of 2, and the display and the
    // payment use the same number.
    const std::int32_t coins = missions.GlobalCoinsAward() * multiplier;
    if (m_Dependencies.currencyDisplay && global) {
      m_Dependencies.currencyDisplay->EmitEarning(global->GetTransform().Position(), coins, 1.0f, 108,
                                                  nullptr, nullptr);
    }
    // Marked taken first, as each mission is: the coins are never granted twice.
    missions.SetGlobalRewardTaken();
    missions.GiveCoinReward(coins, rvUsed);
    engine::log::Info("Daily missions: every mission claimed, global reward {} coins", coins);
    co_await engine::WaitForSeconds{kClaimStepSeconds};
    // Looked up again after the wait, as the pointer taken before it may no longer hold.
    if (MissionGlobalReward* g = m_MissionGlobalReward.Get()) g->ClaimReward();
  }
  // Cleared before the buttons are refreshed, which would otherwise keep them off.
  m_ClaimRunning = false;
  RefreshClaimButtons();
  missions.SaveMissions();
}

}  // namespace season
