#include "level/hud/game_screen.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "level/game_events/i_game_events_dispatcher.h"
#include "level/hud/hud_widgets.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/i_level_rewards.h"

namespace level {

void GameScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  engine::ui::Text& coins = engine::ui::build::Label(root, "EarnedCoins", "0", {300, 860}, 56);
  m_EarnedCoinsDisplay = &coins.GetGameObject().AddComponent<EarnedCoinsDisplay>();
  m_EarnedCoinsDisplay->m_Text = engine::Handle<engine::ui::Text>(&coins);
  // The widgets are made here, after the screen was injected: they take its services.
  m_EarnedCoinsDisplay->SetRewards(m_Rewards);

  engine::ui::Text& timer = engine::ui::build::Label(root, "BonusLevelTimer", "", {0, 860}, 64);
  m_BonusLevelTimer = &timer.GetGameObject().AddComponent<BonusLevelTimerDisplay>();
  m_BonusLevelTimer->m_Timer = engine::Handle<engine::ui::Text>(&timer);
  m_BonusLevelTimer->m_Duration = m_BonusLevelDuration;
  m_BonusLevelTimer->SetDispatcher(m_Events);

  engine::GameObject& rounds = engine::ui::build::Rect(root, "RoundDisplay", {900, 160}, {0, 700});
  m_RoundDisplay = &rounds.AddComponent<RoundDisplay>();
  m_RoundDisplay->m_RoundText =
      engine::Handle<engine::ui::Text>(&engine::ui::build::Label(rounds, "RoundText", "", {0, 50}, 44));
  for (int i = 0; i < kRoundGauges; ++i) {
    engine::ui::Image& fill =
        engine::ui::build::Panel(rounds, "Gauge", {90, 24}, {-350.0f + 100.0f * static_cast<float>(i), -20});
    m_RoundDisplay->m_Gauges.push_back(
        {engine::Handle<engine::GameObject>(&fill.GetGameObject()),
         engine::Handle<engine::ui::Image>(&fill)});
  }
  m_RoundDisplay->Initialise();

  m_HomeButton = &engine::ui::build::LabelledButton(root, "HomeButton", "Home", {-380, 860}, {240, 110});
  m_HomeButton->onClick.Add([this] { OnHome(); });
}

void GameScreen::Inject(engine::di::Container& container) {
  m_Events = container.TryResolve<IGameEventsDispatcher>();
  m_Rewards = container.TryResolve<ILevelRewards>();
  if (const auto* bonus = container.TryResolve<IBonusLevelManager>()) {
    m_BonusLevelDuration = bonus->BonusLevelDuration();
  }
}

void GameScreen::OnOpening() {
  UpdateHudVisibility(true);
  if (m_RoundDisplay) {
    m_RoundDisplay->Initialise();
    m_RoundDisplay->GetGameObject().SetActive(false);
  }
  if (m_Events && !m_SubPhaseToken) {
    m_SubPhaseToken = m_Events->OnGameSubPhaseChanged.Add(
        [this](GameSubPhase subPhase) { OnSubPhase(static_cast<int>(subPhase)); });
  }
}

void GameScreen::OnClosing() {
  if (m_Events && m_SubPhaseToken) m_Events->OnGameSubPhaseChanged.Remove(m_SubPhaseToken);
  m_SubPhaseToken = 0;
}

void GameScreen::OnDestroyed() { OnClosing(); }

void GameScreen::OnSubPhase(int subPhase) {
  if (!m_RoundDisplay) return;
  engine::GameObject& widget = m_RoundDisplay->GetGameObject();
  const GameScreenRounds rounds =
      Properties && Properties->Rounds ? Properties->Rounds() : GameScreenRounds{0, 0, true};
  if (static_cast<GameSubPhase>(subPhase) != GameSubPhase::ROUND_TRANSITION || rounds.Hidden) {
    widget.SetActive(false);
    return;
  }
  widget.SetActive(true);
  m_RoundDisplay->EnterRound(rounds.Round, rounds.Total);
}

void GameScreen::UpdateHudVisibility(bool visible) {
  const bool bonus = Properties && Properties->IsBonusLevel;
  if (m_BonusLevelTimer) m_BonusLevelTimer->GetGameObject().SetActive(visible && bonus);
  if (m_EarnedCoinsDisplay) m_EarnedCoinsDisplay->GetGameObject().SetActive(visible && !bonus);
}

bool GameScreen::CoinsShown() const {
  return m_EarnedCoinsDisplay && m_EarnedCoinsDisplay->GetGameObject().ActiveSelf();
}

bool GameScreen::CountdownShown() const {
  return m_BonusLevelTimer && m_BonusLevelTimer->GetGameObject().ActiveSelf();
}

void GameScreen::OnHome() {
  if (Properties && Properties->OnHomeButtonPressed) Properties->OnHomeButtonPressed();
}

}  // namespace level
