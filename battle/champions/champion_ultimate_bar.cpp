/*
 * Shows the ultimate's charge, starts the aiming and passes the player's touches on as callbacks.
 * While the bar is enabled it follows the manager's progress event; a press on its button goes to
 * the stored callback only if the manager says the ultimate is ready. The full-screen area
 * forwards pointer positions and then the activation or the cancel. UltimateHud builds both under
 * one root and switches between them, so entering the aiming hides the bar and returning to the
 * normal state hides the area first.
 */
#include "battle/champions/champion_ultimate_bar.h"

#include <cmath>

#include <fmt/format.h>

#include "battle/champions/i_champions_manager.h"
#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"

namespace battle {

// A progress of 0.125 makes 12.5 and is written "13 %". The range is not clamped, so 1.2 would
// read "120 %".
std::string FormatUltimatePercent(float progress) {
  // Whole percent, halves away from zero, with the invariant percent pattern "n %".
  const double percent = std::round(static_cast<double>(progress) * 100.0);
  return fmt::format("{} %", static_cast<long long>(percent));
}

// ---------------------------------------------------------------- bar

ChampionUltimateBar::~ChampionUltimateBar() {
  StopListening();
}

// Runs with m_Button already assigned, which is why Build keeps the object inactive until its
// wiring is complete.
void ChampionUltimateBar::Awake() {
  if (m_Button) m_ButtonToken = m_Button->onClick.Add([this] { OnButtonPressed(); });
}

// Clears the token and the button pointer after the removal, so a later call finds nothing left to
// detach. The destructor only drops the progress subscription.
void ChampionUltimateBar::OnDestroy() {
  if (m_Button && m_ButtonToken) m_Button->onClick.Remove(m_ButtonToken);
  m_ButtonToken = 0;
  m_Button = nullptr;
  StopListening();
}

// Subscribes afresh each time the bar is enabled, dropping an earlier subscription first so that
// one event never updates the bar twice. It then shows the current progress at once, as changes
// made while the bar was disabled were not heard.
void ChampionUltimateBar::OnEnable() {
  if (!m_ChampionsManager) return;
  StopListening();
  m_ProgressToken =
      m_ChampionsManager->OnUltimateProgressed.Add([this](float p) { ShowProgress(p); });
  m_ListensToProgress = true;
  ShowProgress(m_ChampionsManager->UltimateProgress());
}

void ChampionUltimateBar::OnDisable() {
  StopListening();
}

// Can be called repeatedly: the flag tells whether a subscription exists, so only the first call
// removes it. The manager is held by a raw pointer and must outlive a bar that still listens.
void ChampionUltimateBar::StopListening() {
  if (m_ListensToProgress && m_ChampionsManager) {
    m_ChampionsManager->OnUltimateProgressed.Remove(m_ProgressToken);
  }
  m_ListensToProgress = false;
  m_ProgressToken = 0;
}

void ChampionUltimateBar::Init(bool isUltimateUnlocked, std::function<void()> onUltimateTriggered) {
  m_OnUltimateTriggered = std::move(onUltimateTriggered);
  GetGameObject().SetActive(isUltimateUnlocked);
}

// Readiness is asked of the manager and not derived from the progress value. Each widget is
// optional; a bar made by Build has no m_FillAnimator, so that step is skipped there.
void ChampionUltimateBar::ShowProgress(float progress) {
  // The button acts only once the ultimate is ready: it greys out until then.
  if (m_Button && m_ChampionsManager) m_Button->SetInteractable(m_ChampionsManager->IsUltimateReady());
  if (m_FillAnimator) m_FillAnimator->SetFloat(Fill, progress);
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(progress);
  if (m_ProgressText) m_ProgressText->SetText(FormatUltimatePercent(progress));
}

// Asks for readiness again at the press, since the button's look dates from the last ShowProgress.
void ChampionUltimateBar::OnButtonPressed() {
  if (!m_ChampionsManager || !m_ChampionsManager->IsUltimateReady()) return;
  if (m_OnUltimateTriggered) m_OnUltimateTriggered();
}

// ---------------------------------------------------------------- aiming area

ChampionsUltimateAreaSelector::~ChampionsUltimateAreaSelector() {
  OnDestroy();
}

// Goes through the handle and not m_CancelButton, which may point to a button already destroyed.
// Resetting handle and token lets the destructor call this again without effect.
void ChampionsUltimateAreaSelector::OnDestroy() {
  if (engine::ui::Button* button = m_ListenedCancelButton.Get(); button && m_CancelToken) {
    button->onClick.Remove(m_CancelToken);
  }
  m_ListenedCancelButton = engine::Handle<engine::ui::Button>();
  m_CancelToken = 0;
}

void ChampionsUltimateAreaSelector::Show(std::function<void(engine::Vector2)> onScreenDragged,
                                         std::function<void()> onUltimateActivated,
                                         std::function<void()> onUltimateCanceled) {
  m_OnScreenDragged = std::move(onScreenDragged);
  m_OnUltimateActivated = std::move(onUltimateActivated);
  m_OnUltimateCanceled = std::move(onUltimateCanceled);
  // The handler is added on the first Show only. It reads m_OnUltimateCanceled when pressed, so
  // later calls can replace the callback without adding a second handler.
  if (m_CancelButton && !m_CancelToken) {
    m_ListenedCancelButton = engine::Handle<engine::ui::Button>(m_CancelButton);
    m_CancelToken = m_CancelButton->onClick.Add([this] {
      if (m_OnUltimateCanceled) m_OnUltimateCanceled();
    });
  }
  GetGameObject().SetActive(true);
}

void ChampionsUltimateAreaSelector::OnPointerDown(engine::ui::PointerEventData& e) {
  if (m_OnScreenDragged) m_OnScreenDragged(e.position);
}

void ChampionsUltimateAreaSelector::OnDrag(engine::ui::PointerEventData& e) {
  if (m_OnScreenDragged) m_OnScreenDragged(e.position);
}

// Reports the release position before activating, so the ultimate lands where the finger was
// lifted and not at the last drag position.
void ChampionsUltimateAreaSelector::OnPointerUp(engine::ui::PointerEventData& e) {
  if (m_OnScreenDragged) m_OnScreenDragged(e.position);
  Activate();
}

void ChampionsUltimateAreaSelector::OnEndDrag(engine::ui::PointerEventData&) {
  Activate();
}

void ChampionsUltimateAreaSelector::Activate() {
  // The aiming state hides the area at the first activation: one release, one ultimate.
  if (m_OnUltimateActivated) m_OnUltimateActivated();
}

// ---------------------------------------------------------------- on the game screen

UltimateHud& UltimateHud::Build(engine::GameObject& screen, IChampionsManager* championsManager) {
  namespace build = engine::ui::build;
  engine::GameObject& root = build::Rect(screen, "UltimateHud", {1080, 1920}, {0, 0});
  auto& hud = root.AddComponent<UltimateHud>();

  // The bar beside the lane, clear of where a finger rests to steer the cannon.
  engine::GameObject& barObject = build::Rect(root, "ChampionUltimateBar", {240, 300}, {400, -560});
  barObject.SetActive(false);  // wired before it wakes
  auto& bar = barObject.AddComponent<ChampionUltimateBar>();
  engine::ui::Image& back = build::Panel(barObject, "Back", {60, 240}, {-90, 0});
  back.SetColor({0.1f, 0.1f, 0.15f, 0.6f});
  bar.m_ProgressBar = &build::Panel(back.GetGameObject(), "Fill", {60, 240}, {0, 0});
  bar.m_ProgressBar->SetColor({0.95f, 0.75f, 0.2f, 1.0f});
  bar.m_ProgressBar->SetType(engine::ui::Image::Type::Filled);
  bar.m_ProgressBar->SetFillMethod(engine::ui::Image::FillMethod::Vertical);
  // With the "0 %" label below, this is what the bar shows until a first ShowProgress; without a
  // manager it stays so.
  bar.m_ProgressBar->SetFillAmount(0.0f);
  bar.m_ProgressBar->SetRaycastTarget(false);
  back.SetRaycastTarget(false);
  bar.m_Button = &build::LabelledButton(barObject, kButtonName, "ULTI", {40, 30}, {160, 160});
  bar.m_ProgressText = &build::Label(barObject, "Progress", "0 %", {40, -100}, 40);
  bar.m_ProgressText->SetRaycastTarget(false);
  bar.m_ChampionsManager = championsManager;
  // The brief activation lets Awake attach the button handler now that the fields are set.
  barObject.SetActive(true);
  barObject.SetActive(false);  // shown by the normal chunk state when the ultimate is unlocked
  hud.m_Bar = engine::Handle<ChampionUltimateBar>(&bar);

  engine::ui::Image& area = build::Panel(root, kAreaName, {1080, 1920}, {0, 0});
  area.SetColor({0.0f, 0.0f, 0.0f, 0.2f});
  auto& selector = area.GetGameObject().AddComponent<ChampionsUltimateAreaSelector>();
  selector.m_CancelButton = &build::LabelledButton(area.GetGameObject(), "UltimateCancelButton",
                                                   "CANCEL", {0, 760}, {360, 120});
  // Needs no such activation: the cancel handler is attached in Show.
  area.GetGameObject().SetActive(false);
  hud.m_Selector = engine::Handle<ChampionsUltimateAreaSelector>(&selector);
  return hud;
}

void UltimateHud::ShowNormalState(bool isUltimateUnlocked, std::function<void()> onUltimateTriggered) {
  HideUltimateSelector();
  if (ChampionUltimateBar* bar = m_Bar.Get()) bar->Init(isUltimateUnlocked, std::move(onUltimateTriggered));
}

void UltimateHud::ShowUltimate(std::function<void(engine::Vector2)> onScreenDragged,
                               std::function<void()> onUltimateActivated,
                               std::function<void()> onUltimateCanceled) {
  // Hiding the bar also ends its progress subscription; ShowNormalState brings it back with a
  // fresh reading.
  if (ChampionUltimateBar* bar = m_Bar.Get()) bar->GetGameObject().SetActive(false);
  if (ChampionsUltimateAreaSelector* selector = m_Selector.Get()) {
    selector->Show(std::move(onScreenDragged), std::move(onUltimateActivated),
                   std::move(onUltimateCanceled));
  }
}

void UltimateHud::HideUltimateSelector() {
  if (ChampionsUltimateAreaSelector* selector = m_Selector.Get()) {
    selector->GetGameObject().SetActive(false);
  }
}

}  // namespace battle
