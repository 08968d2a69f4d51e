/*
 * Shows the player what attackers did to the base, over flags or as a list. The banner gets a
 * tooltip per attack, then a callback along with the continue button; a press shrinks the tooltips
 * in turn, closes the screen and runs the callback. Widgets are built in code and held through
 * handles, so a routine that wakes after its tooltip is gone finds null and stops. The badge
 * screen shares the tooltip's show clip and flag placement, while the popup rebuilds its rows from
 * its properties at each opening.
 */
#include "online/received_attack_screens.h"

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/config/asset_loader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/utils/random_source.h"
#include "game/screens/i_camera_manager.h"
#include "online/emoji_configs.h"
#include "online/i_player_shield_manager.h"
#include "online/rival_ui.h"

namespace online {

namespace {

using rpc::ZyrPvpAttackResult;
using namespace engine::ui::build;

// The tooltips' and the badge's clips, in seconds.
constexpr float kShowClipSeconds = 0.3f;
constexpr float kHideClipSeconds = 0.25f;
// The emoji's side, over the tooltip's corner.
constexpr float kEmojiSize = 110.0f;

// Without a localization service the key itself becomes the text, so a label still shows
// something.
std::string Translate(foundation::ILocalization* localization, const char* key) {
  return localization ? localization->GetTranslation(key) : std::string(key);
}

// Replaces the first "{0}" only, and a text without one comes back unchanged. "<sprite index=0>
// {0}" with "25" gives "<sprite index=0> 25".
std::string ReplacePlaceholder(std::string text, const std::string& value) {
  const std::size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// Starts inactive, so a freshly built widget shows no outcome until its Init picks one.
engine::GameObject& Marker(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& object = Rect(parent, name, {80, 80}, {0, 0});
  object.SetActive(false);
  return object;
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Takes the shared services a screen reads from the container.
template <class Screen>
void InjectCommon(engine::di::Container& c, Screen& screen) {
  // The frame may be null here; the screens then fall back to a fixed canvas size when they place
  // widgets.
  screen.m_UIFrame = c.TryResolve<foundation::UIFrame>();
  screen.m_MainCamera = &c.Resolve<game::ICameraManager>();
}

// Walks forward by index, which works because a destroyed child keeps its place until the end of
// the frame. Hiding it at once keeps old rows from being drawn together with the new ones added in
// the same frame.
void DestroyChildren(engine::GameObject& root) {
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (!child) continue;
    // Hidden now, gone at the end of the frame.
    child->SetActive(false);
    engine::Destroy(child);
  }
}

}  // namespace

// Starts from the defaults and overwrites field by field, so one bad entry costs only its own
// timing and the result is usable whatever the asset holds.
ReceivedAttacksAnimationSequenceConfig ReceivedAttacksAnimationSequenceConfig::FromJson(const nlohmann::json& json) {
  ReceivedAttacksAnimationSequenceConfig config;
  if (!json.is_object()) {
    engine::log::Error("Attack presentations: the timing asset is not an object; the default timings are used");
    return config;
  }
  auto read = [&json](const char* name, float& field) {
    const auto it = json.find(name);
    if (it == json.end()) return;
    // Whole numbers count as numbers too, and 0 is a valid timing that removes the wait. Text or a
    // negative value leaves the field as it was, and the message names the value kept.
    if (!it->is_number() || it->get<double>() < 0.0) {
      engine::log::Error("Attack presentations: {} must be a number of seconds of 0 or more; {} s is kept", name,
                         field);
      return;
    }
    field = it->get<float>();
  };
  read("m_DurationBeforeStartingFlagAnimations", config.m_DurationBeforeStartingFlagAnimations);
  read("m_DurationBetweenFlagAnimations", config.m_DurationBetweenFlagAnimations);
  read("m_DurationAfterFlagAnimations", config.m_DurationAfterFlagAnimations);
  read("m_DurationAfterRevengeAnimation", config.m_DurationAfterRevengeAnimation);
  read("m_DelayBetweenFlagAnimationAndTooltip", config.m_DelayBetweenFlagAnimationAndTooltip);
  read("m_DelayBetweenAttackTooltipAndEmoji", config.m_DelayBetweenAttackTooltipAndEmoji);
  read("m_DelayBeforeRevengedFlagAnimation", config.m_DelayBeforeRevengedFlagAnimation);
  read("m_DelayBetweenAttackTooltipHideAnimations", config.m_DelayBetweenAttackTooltipHideAnimations);
  return config;
}

// Goes from pixels to a 0 to 1 viewport fraction, then to an offset from the canvas centre. In a
// view 1080 pixels wide, x = 810 gives 0.75, and on a canvas 1080 wide that is (0.75 - 0.5) * 1080
// = 270 to the right. Working in fractions keeps the place right when the view and the canvas
// differ in size.
engine::Vector2 AnchoredPositionOverFlag(const game::ICameraManager& camera, engine::Vector3 flagWorldPosition,
                                         engine::Vector2 canvasSize) {
  const engine::Vector3 screen = camera.WorldToScreenPoint(flagWorldPosition);
  const game::RenderCamera& view = camera.MainCamera();
  // A view with no size yet would divide by zero; the widget goes to the centre on that axis
  // instead.
  const float vx = view.PixelWidth > 0.0f ? screen.x / view.PixelWidth : 0.5f;
  const float vy = view.PixelHeight > 0.0f ? screen.y / view.PixelHeight : 0.5f;
  return {(vx - 0.5f) * canvasSize.x, (vy - 0.5f) * canvasSize.y};
}

// ---- tooltip ----

void ReceivedAttackTooltip::Build() {
  // The name label stands for the whole set: while it lives, a second call adds no duplicate
  // widgets or clips.
  if (m_PlayerName.Get()) return;
  engine::GameObject& root = GetGameObject();
  Panel(root, "Background", {420, 220}, {0, 0});
  m_PlayerName = engine::Handle<engine::ui::Text>(&Label(root, "PlayerName", "", {0, 60}, 40));
  engine::GameObject& successful = Marker(root, "SuccessfulAttack");
  m_SuccessfulAttack = engine::Handle<engine::GameObject>(&successful);
  m_SuccessfulAttackText = engine::Handle<engine::ui::Text>(&Label(successful, "Text", "", {0, -40}, 36));
  m_DefendedAttack = engine::Handle<engine::GameObject>(&Marker(root, "DefendedAttack"));
  m_FailedAttack = engine::Handle<engine::GameObject>(&Marker(root, "FailedAttack"));
  m_ShieldBreakAnimationContainer = engine::Handle<engine::GameObject>(&Marker(root, "ShieldBreak"));
  auto& clips = root.AddComponent<foundation::UiClips>();
  clips.AddClip(ShowClip, kShowClipSeconds, foundation::UiClips::Motion::PopIn);
  clips.AddClip(HideClip, kHideClipSeconds, foundation::UiClips::Motion::PopOut);
  m_Clips = engine::Handle<foundation::UiClips>(&clips);
}

// Builds on demand, so it can be called straight after AddComponent. Each outcome marker is
// switched on or off explicitly, which lets a second call with another result replace the first
// one's markers.
void ReceivedAttackTooltip::Init(const rpc::ZyrPvpReceivedAttack& attack, foundation::ILocalization* localization,
                                 const PlayerNameMapping& names) {
  Build();
  std::string name;
  // Either level of the attacker's data may be absent; the name mapping then receives an empty
  // name.
  if (attack.AttackerPlayerData && attack.AttackerPlayerData->PlayerData_) {
    name = attack.AttackerPlayerData->PlayerData_->DisplayName;
  }
  if (engine::ui::Text* text = m_PlayerName.Get()) SetPlayerName(*text, names(name));
  const bool defended = attack.Result == ZyrPvpAttackResult::DEFENDED_WITH_SHIELD;
  SetShown(m_SuccessfulAttack, attack.Result == ZyrPvpAttackResult::SUCCESSFUL);
  SetShown(m_DefendedAttack, defended);
  // A retreat looks the same as a failed attack.
  SetShown(m_FailedAttack,
           attack.Result == ZyrPvpAttackResult::FAILED || attack.Result == ZyrPvpAttackResult::RETREATED);
  if (engine::ui::Text* text = m_SuccessfulAttackText.Get()) {
    // Filled in for every result, but visible only on success because the label sits under the
    // success marker.
    text->SetText(
        ReplacePlaceholder(Translate(localization, SuccessfulAttackTitleKey), std::to_string(attack.StolenBricks)));
  }
  SetShown(m_ShieldBreakAnimationContainer, defended);
  if (defended) m_ShieldBreakTrigger = ShieldBrokenAnimationTrigger;
  if (foundation::UiClips* clips = m_Clips.Get()) clips->Play(ShowClip);
}

// Starts the clip at the call, not at the await, so a caller can start several hides and wait for
// them afterwards. Without a clips component the returned wait is already over, so the caller
// isn't held up.
engine::WaitUntil ReceivedAttackTooltip::AnimateHide() {
  m_PlayedState = HideClip;
  if (foundation::UiClips* clips = m_Clips.Get()) return clips->Play(HideClip);
  return engine::WaitUntil{[] { return true; }};
}

// ---- banner ----

void ReceivedAttacksBannerScreen::Inject(engine::di::Container& c) {
  InjectCommon(c, *this);
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_EmojiConfigs = &c.Resolve<EmojiConfigs>();
  m_Random = &c.Resolve<foundation::IRandomSource>();
  m_Shields = &c.Resolve<IPlayerShieldManager>();
  // Copied, as are the name mapping and the shield widget's functions below; the services above
  // are kept as pointers and must outlive the screen's use of them.
  m_ReceivedAttacksAnimationSequenceConfig = c.Resolve<ReceivedAttacksAnimationSequenceConfig>();
  if (const auto* names = c.TryResolve<PlayerNameMapping>()) m_Names = *names;
  if (const auto* widget = c.TryResolve<PlayerShieldWidget>()) m_ShieldWidget = *widget;
}

void ReceivedAttacksBannerScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  engine::ui::Button& button = LabelledButton(root, "ContinueButton", "Continue", {0, -760});
  m_ContinueButton = engine::Handle<engine::ui::Button>(&button);
  button.onClick.Add([this] { OnContinueButtonClick(); });
  button.GetGameObject().SetActive(false);
}

void ReceivedAttacksBannerScreen::OnOpening() {
  // The same screen can open again, so the button is hidden here too: it must wait for
  // EnableContinueButton each time.
  if (engine::ui::Button* button = m_ContinueButton.Get()) button->GetGameObject().SetActive(false);
  // Shown with the screen, the widget's slots take the shields' count at once.
  BuildShieldWidget();
}

void ReceivedAttacksBannerScreen::BuildShieldWidget() {
  // Built once and kept over later openings, since OnClosed destroys the tooltips but not this
  // widget. A screen without the shields service or a bound builder simply goes without it.
  if (m_PlayerShieldUI.Get() || !m_Shields || !m_ShieldWidget.Build) return;
  engine::Component* widget = m_ShieldWidget.Build(GetGameObject(), *m_Shields);
  if (!widget) {
    engine::log::Error("Received attacks: the shield widget was not built; the banner shows no shields");
    return;
  }
  engine::GameObject& object = widget->GetGameObject();
  engine::ui::EnsureRectTransform(object).SetAnchoredPosition({0, 820});
  // The builder returns the widget inactive; it is switched on only after it has its place.
  object.SetActive(true);
  m_PlayerShieldUI = engine::Handle<engine::Component>(widget);
}

void ReceivedAttacksBannerScreen::OnClosed() {
  // A later opening starts with no tooltip of this one.
  for (const auto& tooltip : m_Tooltips) {
    if (ReceivedAttackTooltip* t = tooltip.Get()) engine::Destroy(&t->GetGameObject());
  }
  m_Tooltips.clear();
  // Moved out and cleared before the call, so a callback that opens the screen again or sets a new
  // callback doesn't have its work wiped on return, and one callback can't run twice.
  std::function<void()> callback = std::move(m_OnClosedCallback);
  m_OnClosedCallback = nullptr;
  if (callback) callback();
}

engine::Vector2 ReceivedAttacksBannerScreen::CanvasSize() const {
  if (m_UIFrame) return m_UIFrame->Settings().referenceResolution;
  return {1080.0f, 1920.0f};
}

// Can be called several times per opening; each call adds a tooltip, and the order of the calls is
// the order in which HideRoutine shrinks them.
void ReceivedAttacksBannerScreen::ShowTooltipOnFlag(const rpc::ZyrPvpReceivedAttack& attack,
                                                    engine::Vector3 flagWorldPosition) {
  engine::GameObject& object = Rect(GetGameObject(), "ReceivedAttackTooltip", {420, 220}, {0, 0});
  if (m_MainCamera) {
    engine::ui::EnsureRectTransform(object).SetAnchoredPosition(
        AnchoredPositionOverFlag(*m_MainCamera, flagWorldPosition, CanvasSize()));
  }
  auto& tooltip = object.AddComponent<ReceivedAttackTooltip>();
  tooltip.Init(attack, m_Localization, m_Names);
  // The emoji routine outlasts this call, so it gets a handle rather than a pointer that could
  // dangle once the tooltip is destroyed.
  engine::Handle<ReceivedAttackTooltip> handle(&tooltip);
  m_Tooltips.push_back(handle);
  const bool shown = attack.Result == ZyrPvpAttackResult::SUCCESSFUL ||
                     attack.Result == ZyrPvpAttackResult::DEFENDED_WITH_SHIELD;
  // Failed and retreated attacks get no emoji, even when the record carries an id.
  if (shown) StartCoroutine(EmojiRoutine(handle, attack.Emoji));
}

// Waits, then hangs the emoji under the tooltip. The delay runs on the tooltip's own show clip
// when that is playing, and on a plain timer otherwise.
engine::Routine ReceivedAttacksBannerScreen::EmojiRoutine(engine::Handle<ReceivedAttackTooltip> tooltip, int emojiId) {
  const float delay = m_ReceivedAttacksAnimationSequenceConfig.m_DelayBetweenAttackTooltipAndEmoji;
  ReceivedAttackTooltip* popping = tooltip.Get();
  foundation::UiClips* clips = popping ? popping->Clips() : nullptr;
  if (clips && clips->Current() == ReceivedAttackTooltip::ShowClip) {
    // The emoji comes in as the tooltip pops in, that far into its clip (past the clip's end,
    // the rest after it).
    co_await clips->PlayedFor(ReceivedAttackTooltip::ShowClip, delay);
    // With a 0.5 s delay and the 0.3 s clip, 0.2 s are left to wait here; the default 0.1 s falls
    // inside the clip and skips this.
    if (delay > kShowClipSeconds) co_await engine::WaitForSeconds{delay - kShowClipSeconds};
  } else {
    co_await engine::WaitForSeconds{delay};
  }
  // Looked up again because the banner may have closed during the wait. An empty emoji list also
  // ends here, before the random pick would index into it.
  ReceivedAttackTooltip* target = tooltip.Get();
  if (!target || !m_EmojiConfigs || m_EmojiConfigs->m_Configs.empty()) co_return;
  const EmojiConfig* config = m_EmojiConfigs->GetConfig(emojiId);
  const bool sent = config != nullptr;
  if (!config) {
    const int count = static_cast<int>(m_EmojiConfigs->m_Configs.size());
    // Without a random source the first entry is taken.
    const int pick = m_Random ? m_Random->Range(0, count) : 0;
    // The source's range is trusted no further than the list's bounds.
    config = &m_EmojiConfigs->m_Configs[static_cast<std::size_t>(pick >= 0 && pick < count ? pick : 0)];
  }
  // The name carries the effect's name after a fixed prefix that EmojiOf searches for; change both
  // together.
  engine::GameObject& fx = target->GetGameObject().CreateChild("Emoji:" + config->m_ReceivedAttackUIFxPrefab);
  engine::ui::EnsureRectTransform(fx).SetSizeDelta({kEmojiSize, kEmojiSize});
  engine::ui::EnsureRectTransform(fx).SetAnchoredPosition({150, 90});
  fx.AddComponent<engine::ui::Image>().SetSprite(config->m_ReceivedAttackUIFxPrefab);
  // Drawn behind the rest of the tooltip, and popping in.
  fx.GetTransform().SetAsFirstSibling();
  auto& pop = fx.AddComponent<foundation::UiClips>();
  pop.AddClip(ReceivedAttackTooltip::ShowClip, kShowClipSeconds, foundation::UiClips::Motion::PopIn);
  pop.Play(ReceivedAttackTooltip::ShowClip);
  engine::log::Info("Received attack emoji: {} (id {}), {}", config->m_Prefab, config->m_Id,
                    sent ? "the attacker's choice" : "none sent: one at random");
}

std::string ReceivedAttacksBannerScreen::EmojiOf(const ReceivedAttackTooltip& tooltip) {
  const engine::GameObject& object = tooltip.GetGameObject();
  for (std::size_t i = 0; i < object.ChildCount(); ++i) {
    const engine::GameObject* child = object.GetChild(i);
    // Matches the prefix at position 0 only, then cuts its 6 characters: "Emoji:Laugh" gives
    // "Laugh".
    if (child && child->Name().rfind("Emoji:", 0) == 0) return child->Name().substr(6);
  }
  return {};
}

void ReceivedAttacksBannerScreen::RefreshShieldUI() {
  engine::Component* widget = m_PlayerShieldUI.Get();
  if (widget && m_ShieldWidget.Refresh) m_ShieldWidget.Refresh(*widget);
}

// A later call replaces the callback kept by an earlier one. Call it after the last tooltip is
// added, since a press copies the list as it stands then.
void ReceivedAttacksBannerScreen::EnableContinueButton(std::function<void()> onClosedCallback) {
  m_OnClosedCallback = std::move(onClosedCallback);
  if (engine::ui::Button* button = m_ContinueButton.Get()) button->GetGameObject().SetActive(true);
}

void ReceivedAttacksBannerScreen::OnContinueButtonClick() {
  engine::ui::Button* button = m_ContinueButton.Get();
  // Hidden on the first press: a second press never closes twice.
  if (!button || !button->GetGameObject().ActiveSelf()) return;
  button->GetGameObject().SetActive(false);
  StartCoroutine(HideRoutine());
}

engine::Routine ReceivedAttacksBannerScreen::HideRoutine() {
  // A copy, because the routine pauses between steps and OnClosed clears the member list.
  const std::vector<engine::Handle<ReceivedAttackTooltip>> tooltips = m_Tooltips;
  std::vector<engine::WaitUntil> hides;
  for (std::size_t i = 0; i < tooltips.size(); ++i) {
    if (i > 0) {
      co_await engine::WaitForSeconds{m_ReceivedAttacksAnimationSequenceConfig.m_DelayBetweenAttackTooltipHideAnimations};
    }
    // Waits are only collected here; awaiting each one in this loop would make every tooltip wait
    // for the one before it to finish.
    if (ReceivedAttackTooltip* tooltip = tooltips[i].Get()) hides.push_back(tooltip->AnimateHide());
  }
  // Closed once every tooltip has shrunk away (a tooltip gone meanwhile ends its wait).
  for (engine::WaitUntil& hide : hides) co_await std::move(hide);
  UI_Close();
}

// ---- revenge badge ----

void RevengedAttackScreen::Inject(engine::di::Container& c) { InjectCommon(c, *this); }

void RevengedAttackScreen::ShowTooltipOnFlag(const TruePvpGameplayAttackData& attack,
                                             engine::Vector3 flagWorldPosition) {
  // One badge at a time: the previous one goes before the handle is overwritten, or nothing would
  // be left to remove it by.
  if (engine::GameObject* old = m_Badge.Get()) engine::Destroy(old);
  const bool counter = attack.AttackType == TruePvpAttackType::CounterAttack;
  engine::GameObject& badge =
      Rect(GetGameObject(), counter ? kCounterAttackedBadge : kRevengedBadge, {360, 160}, {0, 0});
  if (m_MainCamera) {
    const engine::Vector2 size = m_UIFrame ? m_UIFrame->Settings().referenceResolution : engine::Vector2{1080, 1920};
    engine::ui::EnsureRectTransform(badge).SetAnchoredPosition(
        AnchoredPositionOverFlag(*m_MainCamera, flagWorldPosition, size));
  }
  auto& clips = badge.AddComponent<foundation::UiClips>();
  clips.AddClip(ReceivedAttackTooltip::ShowClip, kShowClipSeconds, foundation::UiClips::Motion::PopIn);
  clips.Play(ReceivedAttackTooltip::ShowClip);
  m_Badge = engine::Handle<engine::GameObject>(&badge);
}

// Meant to follow ShowTooltipOnFlag, which creates the badge and its clips. The hold clip is added
// here rather than there because its length is known only from this call.
engine::WaitUntil RevengedAttackScreen::HoldBadge(float seconds) {
  engine::GameObject* badge = m_Badge.Get();
  auto* clips = badge ? badge->GetComponent<foundation::UiClips>() : nullptr;
  if (!clips) return engine::WaitUntil{[] { return true; }};
  clips->AddClip(kHoldClip, seconds, foundation::UiClips::Motion::Pulse);
  return clips->Play(kHoldClip);
}

void RevengedAttackScreen::OnClosed() {
  if (engine::GameObject* badge = m_Badge.Get()) engine::Destroy(badge);
  // Emptied at once, so Badge() gives null and a later HoldBadge returns a finished wait.
  m_Badge = {};
}

// ---- local list ----

void ReceivedAttackDisplayElement::Build() {
  if (m_RivalName.Get()) return;
  engine::GameObject& root = GetGameObject();
  m_RivalName = engine::Handle<engine::ui::Text>(&Label(root, "RivalName", "", {-200, 30}, 40));
  m_AttackDescription = engine::Handle<engine::ui::Text>(&Label(root, "AttackDescription", "", {-200, -30}, 32));
  m_ResourcesCounter = engine::Handle<engine::ui::Text>(&Label(root, "ResourcesCounter", "", {300, 0}, 40));
  m_ShieldIcon = engine::Handle<engine::GameObject>(&Marker(root, "ShieldIcon"));
}

// Shows one of two forms: a broken shield with its icon, or stolen resources with a count. When an
// attack has both, the shield wins: 1 shield and 50 resources logs an error, shows the icon and
// hides the counter.
void ReceivedAttackDisplayElement::Init(const ReceivedAttackData& attack, foundation::ILocalization* localization,
                                        const PlayerNameMapping& names) {
  Build();
  m_RivalAvatar = attack.Rival.Avatar;
  if (engine::ui::Text* text = m_RivalName.Get()) SetPlayerName(*text, names(attack.Rival.Name));
  const bool broken = attack.BrokenShields > 0;
  if (broken && attack.StolenResources > 0) {
    engine::log::Error(
        "Trying to display a received attacked with broken shields and stolen resources, when isn't supported");
  }
  // Reported only; the row still appears, with a single icon whatever the number of shields.
  if (attack.BrokenShields > 1) {
    engine::log::Error("Trying to display a received attacked with more than one broken shield, when isn't supported");
  }
  if (engine::ui::Text* text = m_AttackDescription.Get()) {
    text->SetText(Translate(localization, broken ? BrokenShieldsDescriptionKey : StolenResourcesDescriptionKey));
  }
  SetShown(m_ShieldIcon, broken);
  if (engine::ui::Text* counter = m_ResourcesCounter.Get()) {
    // Set in both directions, so a row initialized again for a robbery gets its counter back.
    counter->GetGameObject().SetActive(!broken);
    counter->SetText(ReplacePlaceholder(ResourcesCounterFormat, std::to_string(attack.StolenResources)));
  }
}

void ReceivedAttacksPopup::Inject(engine::di::Container& c) {
  m_Localization = c.TryResolve<foundation::ILocalization>();
  if (const auto* names = c.TryResolve<PlayerNameMapping>()) m_Names = *names;
}

void ReceivedAttacksPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {960, 1400}, {0, 0});
  m_ContentRoot = engine::Handle<engine::GameObject>(&Rect(root, "Content", {900, 1100}, {0, 60}));
  engine::ui::Button& close = LabelledButton(root, "CloseButton", "OK", {0, -620});
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  close.onClick.Add([this] { UI_Close(); });
}

// Clears the rows of the last opening before it looks at the properties, so opening without
// properties shows an empty list rather than old attacks.
void ReceivedAttacksPopup::OnOpening() {
  engine::GameObject* content = m_ContentRoot.Get();
  if (!content) return;
  DestroyChildren(*content);
  if (!Properties) return;
  float y = 450.0f;
  for (const ReceivedAttackData& attack : Properties->ReceivedAttacks) {
    engine::GameObject& cell = Rect(*content, "ReceivedAttackDisplayElement", {880, 160}, {0, y});
    cell.AddComponent<ReceivedAttackDisplayElement>().Init(attack, m_Localization, m_Names);
    // Rows go down from 450 in steps of 180: 450, 270, 90 and so on. With cells 160 high, that
    // leaves a gap of 20.
    y -= 180.0f;
  }
}

void ReceivedAttacksPopup::OnClosed() {
  // Both the properties and the callback are optional; without either, closing has no further
  // effect.
  if (Properties && Properties->OnClosedCallback) Properties->OnClosedCallback();
}

}  // namespace online
