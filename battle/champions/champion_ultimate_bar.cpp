#include "battle/champions/champion_ultimate_bar.h"

#include <cmath>

#include <fmt/format.h>

#include "battle/champions/i_champions_manager.h"
#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace battle {

std::string FormatUltimatePercent(float progress) {
  // Whole percent, halves away from zero, with the invariant percent pattern "n %".
  const double percent = std::round(static_cast<double>(progress) * 100.0);
  return fmt::format("{} %", static_cast<long long>(percent));
}

// ---------------------------------------------------------------- bar

ChampionUltimateBar::~ChampionUltimateBar() {
  StopListening();
}

void ChampionUltimateBar::Awake() {
  if (m_Button) m_ButtonToken = m_Button->onClick.Add([this] { OnButtonPressed(); });
}

void ChampionUltimateBar::OnDestroy() {
  if (m_Button && m_ButtonToken) m_Button->onClick.Remove(m_ButtonToken);
  m_ButtonToken = 0;
  m_Button = nullptr;
  StopListening();
}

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

void ChampionUltimateBar::ShowProgress(float progress) {
  if (m_FillAnimator) m_FillAnimator->SetFloat(Fill, progress);
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(progress);
  if (m_ProgressText) m_ProgressText->SetText(FormatUltimatePercent(progress));
}

void ChampionUltimateBar::OnButtonPressed() {
  if (!m_ChampionsManager || !m_ChampionsManager->IsUltimateReady()) return;
  if (m_OnUltimateTriggered) m_OnUltimateTriggered();
}

// ---------------------------------------------------------------- aiming area

ChampionsUltimateAreaSelector::~ChampionsUltimateAreaSelector() {
  if (m_CancelButton && m_CancelToken) m_CancelButton->onClick.Remove(m_CancelToken);
}

void ChampionsUltimateAreaSelector::Show(std::function<void(engine::Vector2)> onScreenDragged,
                                         std::function<void()> onUltimateActivated,
                                         std::function<void()> onUltimateCanceled) {
  m_OnScreenDragged = std::move(onScreenDragged);
  m_OnUltimateActivated = std::move(onUltimateActivated);
  m_OnUltimateCanceled = std::move(onUltimateCanceled);
  if (m_CancelButton && !m_CancelToken) {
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

// ---------------------------------------------------------------- scripted stand-in

void ScriptedUltimateHud::ShowNormalState(bool isUltimateUnlocked,
                                          std::function<void()> onUltimateTriggered) {
  m_OnUltimateTriggered = isUltimateUnlocked ? std::move(onUltimateTriggered) : nullptr;
  m_OnUltimateActivated = nullptr;
}

void ScriptedUltimateHud::ShowUltimate(std::function<void(engine::Vector2)> onScreenDragged,
                                       std::function<void()> onUltimateActivated,
                                       std::function<void()>) {
  m_OnUltimateTriggered = nullptr;
  m_OnScreenDragged = std::move(onScreenDragged);
  m_OnUltimateActivated = std::move(onUltimateActivated);
}

void ScriptedUltimateHud::Update() {
  if (m_OnUltimateActivated) {
    std::function<void()> activate = std::move(m_OnUltimateActivated);
    m_OnUltimateActivated = nullptr;
    if (m_OnScreenDragged) m_OnScreenDragged(m_AimPixel);
    activate();
    return;
  }
  if (m_OnUltimateTriggered && m_ChampionsManager.IsUltimateReady()) {
    std::function<void()> trigger = std::move(m_OnUltimateTriggered);
    m_OnUltimateTriggered = nullptr;
    trigger();
  }
}

}  // namespace battle
