/*
 * Lets the player page through the bases, turn the shown one by dragging, and see its title,
 * progress, lock state and coin bonus. Opening leads through Show to ChangeToDiorama, which the
 * arrows use as well: it computes the display values into members and ShowOnWidgets then copies
 * them to the widgets. Drags only move a target angle, and Update turns the base towards it frame
 * by frame. The injected services may be missing, so their uses are guarded and fall back to plain
 * values. Two small widgets at the end show the current base's title and progress elsewhere.
 */
#include "home/diorama_viewer_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/math/smooth_damp.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_system.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_tracking.h"
#include "home/diorama_world_controller.h"
#include "home/i_diorama_bonus_coins.h"
#include "home/i_diorama_progress.h"
#include "home/incremental_button.h"

namespace home {

namespace {

// A critically damped follow of an angle (degrees), the shortest way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // fmod leaves a difference between -360 and 360, which the next two lines fold into -180 to 180.
  // From 350 to 10 the raw difference is -340, folded to 20, so the angle moves on towards 370
  // instead of turning back through 180. The result is not wrapped into 0 to 360.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return engine::SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}

}  // namespace

// Fills the title format with the one-based number first and the name second. The name is the
// translation of the descriptor's key, or the key itself without a localization; a number base
// gets its number appended, so index 4 adds " 5".
std::string DioramaTitle(const std::string& titleFormat, int dioramaIndex,
                         const DioramaProgressionDescriptor& descriptor,
                         foundation::ILocalization* localization) {
  const std::string& key = descriptor.GetDioramaName(dioramaIndex);
  std::string name = localization ? localization->GetTranslation(key) : key;
  if (descriptor.IsNumberDiorama(dioramaIndex)) name += " " + std::to_string(dioramaIndex + 1);
  std::string title = ApplyCompositeFormat(titleFormat, std::to_string(dioramaIndex + 1));
  // The name is put in by hand at each "{1}" still in the text. The search goes on behind the
  // inserted name, so a name that itself contains "{1}" is not expanded again and cannot loop
  // forever.
  for (std::size_t at = title.find("{1}"); at != std::string::npos; at = title.find("{1}", at + name.size())) {
    title.replace(at, 3, name);
  }
  return title;
}

// ---- viewer ---------------------------------------------------------------------------------

void DioramaViewerScreen::Inject(engine::di::Container& c) {
  // References that are already set are kept; the container only fills the empty ones. The UI
  // system further down is the exception and is looked up on each call.
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_DioramaProgressionDescriptor) {
    m_DioramaProgressionDescriptor = c.TryResolve<DioramaProgressionDescriptor>();
  }
  if (!m_DioramaWorldController) m_DioramaWorldController = c.TryResolve<DioramaWorldController>();
  if (!m_GameplayRewardsManager) m_GameplayRewardsManager = c.TryResolve<DioramaBonusCoinsConfig>();
  if (!m_DioramaTracking) m_DioramaTracking = c.TryResolve<DioramaTracking>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  m_UISystem = c.TryResolve<engine::ui::UISystem>();
}

// Without a progress service or its data the first base, index 0, counts as the current one.
int DioramaViewerScreen::CurrentIndex() const {
  const game::IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  return data ? data->DioramaIndex() : 0;
}

void DioramaViewerScreen::OnCreated() {
  using engine::ui::build::Rect;
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  // Behind the widgets, over the base: see-through, it takes the drags.
  auto& area = Rect(root, "DragArea", {1080, 1300}, {0, 0}).AddComponent<engine::ui::Image>();
  // Alpha 0 makes the image invisible, while it still gives the drag component below an area to
  // work on.
  area.SetColor({0, 0, 0, 0});
  area.GetGameObject().AddComponent<DioramaViewerDragArea>().m_Viewer =
      engine::Handle<DioramaViewerScreen>(this);
  auto panel = [&](const std::string& name, engine::Vector2 size, engine::Vector2 at, engine::Color color) -> engine::ui::Image& {
    auto& image = Rect(root, name, size, at).AddComponent<engine::ui::Image>();
    image.SetColor(color);
    return image;
  };
  auto text = [](engine::GameObject& parent, const std::string& name, engine::Vector2 size,
                 engine::Vector2 at, int fontSize) -> engine::ui::Text& {
    auto& label = Rect(parent, name, size, at).AddComponent<engine::ui::Text>();
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    return label;
  };
  engine::ui::Image& header = panel("Header", {1000, 300}, {0, 740}, {0.1f, 0.12f, 0.2f, 0.85f});
  m_TitleText = engine::Handle<engine::ui::Text>(&text(header.GetGameObject(), "Title", {760, 90}, {0, 90}, 56));
  m_RewardBonusAmount =
      engine::Handle<engine::ui::Text>(&text(header.GetGameObject(), "RewardBonus", {400, 70}, {200, -10}, 44));
  // The two lock labels share one position; ShowOnWidgets activates one and deactivates the other.
  m_DioramaLockedIcon = engine::Handle<engine::GameObject>(&text(header.GetGameObject(), "Locked", {300, 70}, {-250, -10}, 44).GetGameObject());
  m_DioramaLockedIcon->GetComponent<engine::ui::Text>()->SetText("Locked");
  m_DioramaUnlockedIcon = engine::Handle<engine::GameObject>(&text(header.GetGameObject(), "Unlocked", {300, 70}, {-250, -10}, 44).GetGameObject());
  m_DioramaUnlockedIcon->GetComponent<engine::ui::Text>()->SetText("Unlocked");
  auto& barBack = Rect(header.GetGameObject(), "ProgressBar", {800, 40}, {0, -100}).AddComponent<engine::ui::Image>();
  barBack.SetColor({0.05f, 0.05f, 0.08f, 1});
  auto& bar = Rect(barBack.GetGameObject(), "Fill", {800, 40}, {0, 0}).AddComponent<engine::ui::Image>();
  bar.SetColor({0.3f, 0.8f, 0.35f, 1});
  // As a filled image the bar keeps its full 800 width and is drawn in part: a fill amount of 0.5
  // shows 400 of it.
  bar.SetType(engine::ui::Image::Type::Filled);
  bar.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  m_ProgressBarImg = engine::Handle<engine::ui::Image>(&bar);
  auto button = [&](const std::string& name, const std::string& sprite, const std::string& label,
                    engine::Vector2 size, engine::Vector2 at) -> engine::ui::Button& {
    engine::ui::Image& image = panel(name, size, at, {0.25f, 0.3f, 0.45f, 1});
    image.SetSprite(sprite);
    // A button without label text, such as the close button, shows its sprite alone.
    if (!label.empty()) text(image.GetGameObject(), "Label", size, {0, 0}, 72).SetText(label);
    return image.GetGameObject().AddComponent<engine::ui::Button>();
  };
  engine::ui::Button& left = button("LeftArrow", "", "<", {160, 200}, {-440, 0});
  engine::ui::Button& right = button("RightArrow", "", ">", {160, 200}, {440, 0});
  engine::ui::Button& close = button("CloseButton", "close", "", {130, 130}, {440, 740});
  m_LeftArrow = engine::Handle<engine::ui::Button>(&left);
  m_RightArrow = engine::Handle<engine::ui::Button>(&right);
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  left.onClick.Add([this] { SelectPrevDiorama(); });
  right.onClick.Add([this] { SelectNextDiorama(); });
  close.onClick.Add([this] { OnCloseButtonPressed(); });
}

// The width keeps its earlier value when there is no UI system or it reports no size yet, since
// OnDrag divides by it. An opening without properties gets default ones, and so no close callback
// of its own.
void DioramaViewerScreen::OnOpening() {
  // Drags come in the screen's pixels.
  if (m_UISystem && m_UISystem->ScreenSize().x > 0.0f) m_ScreenWidth = m_UISystem->ScreenSize().x;
  Show(Properties ? *Properties : DioramaViewerScreenProperties{});
}

// Writes the members that the Refresh methods filled; each handle is checked, so a widget that is
// not there is skipped. A changed member reaches the screen only through this call.
void DioramaViewerScreen::ShowOnWidgets() {
  if (auto* image = m_ProgressBarImg.Get()) image->SetFillAmount(m_ProgressBar);
  if (auto* title = m_TitleText.Get()) title->SetText(m_Title);
  if (auto* bonus = m_RewardBonusAmount.Get()) bonus->SetText("Coin bonus " + m_RewardBonusText);
  if (auto* locked = m_DioramaLockedIcon.Get()) locked->SetActive(m_Locked);
  if (auto* unlocked = m_DioramaUnlockedIcon.Get()) unlocked->SetActive(!m_Locked);
  if (auto* left = m_LeftArrow.Get()) left->GetGameObject().SetActive(m_LeftArrowShown);
  if (auto* right = m_RightArrow.Get()) right->GetGameObject().SetActive(m_RightArrowShown);
}

void AddDioramaViewerScreen(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  foundation::LayerInfo screens;
  screens.LayerId = foundation::ELayerId::Screens;
  std::shared_ptr<foundation::ScreenInfo> entry =
      foundation::ScreenEntry(registry.Register<DioramaViewerScreen>("DioramaViewerScreen"));
  screens.Screens = {entry};
  frame.AddLayerInfos({screens});
}

void DioramaViewerDragArea::OnDrag(engine::ui::PointerEventData& e) {
  // Only the horizontal part of a drag turns the base; a drag that arrives after the viewer is
  // gone is dropped.
  if (DioramaViewerScreen* viewer = m_Viewer.Get()) viewer->OnDrag(e.delta.x);
}

void DioramaViewerScreen::Show(DioramaViewerScreenProperties properties) {
  m_Properties = std::move(properties);
  m_Open = true;
  engine::log::Debug("Audio: {}", m_EnterViewerSfx);
  const int current = CurrentIndex();
  if (m_DioramaTracking && m_DioramaProgressionDescriptor) {
    // An index at or past the descriptor's count is reported as coming soon: with 5 bases, indices
    // 0 to 4 are normal and 5 is not.
    m_DioramaTracking->OnDioramaDetail(current,
                                       current >= m_DioramaProgressionDescriptor->DioramaCount());
  }
  if (m_DioramaWorldController) m_DioramaWorldController->SetDioramaViewerCameraMode();
  // Set before ChangeToDiorama, so that its rotation reset applies to this base rather than to the
  // one selected in an earlier opening, and so that opening does not log the switch sound.
  m_SelectedDiorama = current;
  m_CurrentDioramaRotation = m_TargetRotation = m_RotationVelocity = 0.0f;
  ChangeToDiorama(current);
}

// The world controller turns the base back over kResetRotationDuration, while the angles kept here
// drop to 0 at once. With angle, target and velocity all equal to 0, Update returns early and does
// not write over that timed turn.
void DioramaViewerScreen::ResetDioramaRotation() {
  if (m_DioramaWorldController && m_SelectedDiorama >= 0 &&
      m_DioramaWorldController->FindDiorama(m_SelectedDiorama)) {
    m_DioramaWorldController->SetSegmentsRotation(m_SelectedDiorama, 0.0f, kResetRotationDuration);
  }
  m_CurrentDioramaRotation = m_TargetRotation = m_RotationVelocity = 0.0f;
}

// Ignores a negative index but has no upper limit; the arrow flags keep paging in range.
void DioramaViewerScreen::ChangeToDiorama(int i) {
  if (i < 0) return;
  // Must come before m_SelectedDiorama changes, because it is the base being left that has to turn
  // back.
  ResetDioramaRotation();
  RefreshProgressBar(i);
  RefreshDioramaName(i);
  RefreshDioramaUnlockIcons(i);
  RefreshArrowsVisibility(i);
  RefreshRewardBonus(i);
  if (m_DioramaWorldController) m_DioramaWorldController->TransitionCameraToDiorama(i);
  if (i != m_SelectedDiorama) engine::log::Debug("Audio: {}", m_SwitchDioramaSfx);
  m_SelectedDiorama = i;
  ShowOnWidgets();
}

// The flag is checked as well as the button being hidden: it is set only for an index above 0, so
// the step cannot go below the first base.
void DioramaViewerScreen::SelectPrevDiorama() {
  if (m_LeftArrowShown) ChangeToDiorama(m_SelectedDiorama - 1);
}

void DioramaViewerScreen::SelectNextDiorama() {
  if (m_RightArrowShown) ChangeToDiorama(m_SelectedDiorama + 1);
}

// Bases before the current one are full, later ones empty, and only the current one asks for its
// real progress. With current index 3, base 2 shows 1, base 4 shows 0.
void DioramaViewerScreen::RefreshProgressBar(int i) {
  const int current = CurrentIndex();
  m_ProgressBar = i < current   ? 1.0f
                  : i > current ? 0.0f
                                : (m_DioramaProgress ? m_DioramaProgress->CurrentDioramaProgressFactor() : 0.0f);
}

void DioramaViewerScreen::RefreshDioramaName(int i) {
  // Without a descriptor there is no name to show, so the title is just the one-based number.
  m_Title = m_DioramaProgressionDescriptor
                ? DioramaTitle(m_TitleFormat, i, *m_DioramaProgressionDescriptor, m_Localization)
                : std::to_string(i + 1);
}

void DioramaViewerScreen::RefreshDioramaUnlockIcons(int i) {
  m_Locked = i > CurrentIndex();
}

void DioramaViewerScreen::RefreshArrowsVisibility(int i) {
  const int count = m_DioramaProgressionDescriptor ? m_DioramaProgressionDescriptor->DioramaCount() : 0;
  m_LeftArrowShown = i > 0;
  // The test is against count, not count - 1, so the player can go one page past the last base,
  // the one reported as coming soon. With 5 bases, index 4 still leads to 5, and 5 ends the paging
  // unless the player's current index is higher still.
  m_RightArrowShown = i < count || i < CurrentIndex();
}

void DioramaViewerScreen::RefreshRewardBonus(int i) {
  const float multiplier = m_GameplayRewardsManager ? m_GameplayRewardsManager->GetMultiplier(i + 1) : 1.0f;
  // Rounded before the cast, which would cut off the fraction: a multiplier of 1.15 can come out
  // just under 15 in float and would show as 14%. Without a bonus config the multiplier is 1 and
  // the text "0%".
  const float percent = std::nearbyint((multiplier - 1.0f) * 100.0f);
  m_RewardBonusText = std::to_string(static_cast<int>(percent)) + "%";
}

void DioramaViewerScreen::OnDrag(float deltaX) {
  if (m_ScreenWidth <= 0.0f) return;
  // Dragging across half the screen width changes the target by the full maximum, against the sign
  // of the drag. On a width of 1080, a drag of 270 to the right gives 270 / -540 = -0.5, half the
  // maximum in the negative direction.
  m_TargetRotation += m_MaxRotationDegrees * (deltaX / (-0.5f * m_ScreenWidth));
  // The clamp keeps long drags from piling up beyond the limit, so dragging back takes effect at
  // once. It needs a maximum that is not negative.
  m_TargetRotation = std::clamp(m_TargetRotation, -m_MaxRotationDegrees, m_MaxRotationDegrees);
}

void DioramaViewerScreen::Update() {
  if (!m_Open || m_SelectedDiorama < 0) return;
  // At rest nothing is sent to the world controller. The velocity is tested too, because the angle
  // may pass exactly through the target while still moving.
  if (m_CurrentDioramaRotation == m_TargetRotation && m_RotationVelocity == 0.0f) return;
  m_CurrentDioramaRotation = SmoothDampAngle(m_CurrentDioramaRotation, m_TargetRotation,
                                             m_RotationVelocity, kRotationSmoothTime,
                                             GetTime().DeltaTime());
  if (m_DioramaWorldController && m_DioramaWorldController->FindDiorama(m_SelectedDiorama)) {
    // A duration of 0 because the smoothing was already done here for this frame.
    m_DioramaWorldController->SetSegmentsRotation(m_SelectedDiorama, m_CurrentDioramaRotation, 0.0f);
  }
}

// The camera returns to the player's current base, not to the one being viewed, while the rotation
// reset still works on the viewed one. Clearing m_Open makes a second press do nothing and stops
// Update.
void DioramaViewerScreen::OnCloseButtonPressed() {
  if (!m_Open) return;
  if (m_DioramaWorldController) m_DioramaWorldController->TransitionCameraToDiorama(CurrentIndex());
  ResetDioramaRotation();
  if (m_DioramaWorldController) m_DioramaWorldController->SetHomeScreenCameraMode();
  m_Open = false;
  // Without a transition the frame has closed the screen when this returns.
  UI_Close();
  // The callback is moved into a local before it runs, so it may open the viewer again, which
  // replaces m_Properties, without destroying the function that is running.
  if (auto callback = std::move(m_Properties.OnClosedCallback)) callback();
}

// ---- widgets --------------------------------------------------------------------------------

void DioramaTitleInfo::Inject(engine::di::Container& c) {
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_DioramaProgressionDescriptor) {
    m_DioramaProgressionDescriptor = c.TryResolve<DioramaProgressionDescriptor>();
  }
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

void DioramaTitleInfo::RefreshDioramaName(int i) {
  // Without a descriptor the title keeps its old text; there is no fallback to a number as in the
  // viewer.
  if (m_DioramaProgressionDescriptor) {
    m_Title = DioramaTitle(m_TitleFormat, i, *m_DioramaProgressionDescriptor, m_Localization);
  }
}

void DioramaTitleInfo::Update() {
  // The title is written once, on the first update, for the base that is current then; a later
  // change of base does not rewrite it here.
  if (m_Written) return;
  m_Written = true;
  const game::IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  RefreshDioramaName(data ? data->DioramaIndex() : 0);
}

void DioramaVisualProgressBar::Inject(engine::di::Container& c) {
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
}

// The progress is sampled when the widget is enabled, so progress made while it stays enabled is
// picked up here only at the next enabling.
void DioramaVisualProgressBar::OnEnable() {
  m_Fill = m_DioramaProgress ? m_DioramaProgress->CurrentDioramaProgressFactor() : 0.0f;
}

}  // namespace home
