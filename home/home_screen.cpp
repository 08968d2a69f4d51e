/*
 * Switches the home side's objects on and off: each activation picks the visible feature widgets,
 * the progress widget and the play button look. The progress selector sorts its list once in Awake
 * and later walks that order, so the first willing entry wins. A play press passes the selector's
 * guard, then goes to the deck strip, which was handed the action, or straight to the action.
 * SetDependencies fixes that route, so m_DeckStrip must be set before it.
 */
#include "home/home_screen.h"

#include <algorithm>
#include <utility>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "level/i_true_pvp_manager.h"

namespace home {

void HomeScreenWidget::Show() {
  GetGameObject().SetActive(true);
  ShowInternal();
}

void HomeScreenWidget::Hide() { GetGameObject().SetActive(false); }

void HomeScreenProgressWidgetBase::Show() { GetGameObject().SetActive(true); }
void HomeScreenProgressWidgetBase::Hide() { GetGameObject().SetActive(false); }

void HomeScreenProgressWidgetSelector::Awake() {
  // Highest priority first. The stable sort keeps list order among equals, so priorities 1, 5, 5
  // become 5, 5, 1 with the two fives in their listed order.
  std::stable_sort(m_ProgressWidgets.begin(), m_ProgressWidgets.end(),
                   [](const ProgressWidgetWithPriority& a, const ProgressWidgetWithPriority& b) {
                     return a.Priority > b.Priority;
                   });
  for (std::size_t i = 0; i < m_ProgressWidgets.size(); ++i) {
    HomeScreenProgressWidgetBase* widget = m_ProgressWidgets[i].ProgressWidget.Get();
    if (!widget) continue;
    widget->Init();
    // The callback checks a handle, so a request that comes after the selector is gone does
    // nothing. Its index refers to the sorted list, which must not be reordered or shortened from
    // here on.
    engine::Handle<HomeScreenProgressWidgetSelector> self(this);
    widget->OnRequestedToBeShown = [self, i] {
      if (HomeScreenProgressWidgetSelector* selector = self.Get()) {
        selector->RequestToShow(selector->m_ProgressWidgets[i]);
      }
    };
  }
  HideAll();
}

void HomeScreenProgressWidgetSelector::OnEnable() {
  bool shown = false;
  for (const ProgressWidgetWithPriority& entry : m_ProgressWidgets) {
    HomeScreenProgressWidgetBase* widget = entry.ProgressWidget.Get();
    if (!widget) continue;
    if (!shown && widget->ShouldShowWidget()) {
      widget->Show();
      shown = true;
    } else {
      widget->Hide();
    }
  }
}

void HomeScreenProgressWidgetSelector::OnDisable() { HideAll(); }

void HomeScreenProgressWidgetSelector::HideAll() {
  for (const ProgressWidgetWithPriority& entry : m_ProgressWidgets) {
    if (HomeScreenProgressWidgetBase* widget = entry.ProgressWidget.Get()) widget->Hide();
  }
}

// Matches the entry by address, so pass an element of m_ProgressWidgets, not a copy. With
// priorities 30, 20, 10 and a request for 20, a willing 30 ends the walk before anything changes;
// otherwise 20 is shown and 10 hidden.
void HomeScreenProgressWidgetSelector::RequestToShow(const ProgressWidgetWithPriority& requested) {
  bool reached = false;
  for (const ProgressWidgetWithPriority& entry : m_ProgressWidgets) {
    HomeScreenProgressWidgetBase* widget = entry.ProgressWidget.Get();
    if (!widget) continue;
    if (&entry == &requested) {
      reached = true;
      widget->Show();
    } else if (reached) {
      widget->Hide();
    } else if (widget->ShouldShowWidget()) {
      return;  // a higher-priority widget keeps the place
    }
  }
}

void PlayButtonSelector::OnEnable() {
  // The flag is read only here, so a change while the selector is enabled shows at the next
  // activation.
  const bool bonus = m_BonusLevelFlag && m_BonusLevelFlag();
  if (engine::GameObject* normal = m_NormalPlayButton.Get()) normal->SetActive(!bonus);
  if (engine::GameObject* look = m_BonusLevelPlayButton.Get()) look->SetActive(bonus);
  m_IsButtonEnabled = true;
}

engine::ui::Button* PlayButtonSelector::ActivePlayButton() const {
  for (const engine::Handle<engine::GameObject>& look : {m_NormalPlayButton, m_BonusLevelPlayButton}) {
    engine::GameObject* go = look.Get();
    if (go && go->ActiveInHierarchy()) return go->GetComponent<engine::ui::Button>();
  }
  return nullptr;
}

void PlayButtonSelector::SetDependencies(std::function<void()> onPlayButtonPressed) {
  m_OnPlayButtonPressedAction = std::move(onPlayButtonPressed);
}

void PlayButtonSelector::OnPlayButtonPressed() {
  if (!m_IsButtonEnabled) return;
  // Cleared before the action runs, so a press raised from inside it is refused.
  m_IsButtonEnabled = false;
  engine::log::Info("Home: play pressed");
  if (m_DotEvents) m_DotEvents->DoEvent("Game", "game_action", "fight");
  if (m_OnPlayButtonPressedAction) m_OnPlayButtonPressedAction();
}

void BattleTypeWidget::OnEnable() {
  const level::ITruePvpManager* pvp = m_TruePvpManager;
  if (!pvp || !pvp->IsFeatureEnabled()) return;
  const level::TruePvpGameplayAttackData* attack = pvp->GameplayAttackData();
  if (!attack) return;
  using Type = level::TruePvpAttackType;
  const std::pair<const engine::Handle<engine::GameObject>*, Type> roots[] = {
      {&m_RevengeRoot, Type::Revenge},
      {&m_CounterAttackRoot, Type::CounterAttack},
      {&m_DirectAttackRoot, Type::DirectAttack},
      {&m_NormalBattleRoot, Type::RandomBattle}};
  // A Revenge attack turns the revenge root on and the other three off.
  for (const auto& [root, type] : roots) {
    if (engine::GameObject* go = root->Get()) go->SetActive(attack->AttackType == type);
  }
}

void HomeScreen::Awake() {
  if (engine::ui::Button* viewer = m_OpenDioramaViewerButton.Get()) {
    viewer->onClick.Add([this] {
      if (m_OnOpenDioramaViewer) m_OnOpenDioramaViewer();
    });
  }
  for (const engine::Handle<HomeScreenWidget>& handle : m_HomeScreenWidgets) {
    if (HomeScreenWidget* widget = handle.Get()) widget->Hide();
  }
}

void HomeScreen::OnEnable() {
  // A disabled widget hides itself in OnDisable, which leaves its own object inactive, so the
  // visible ones are switched on again at each activation.
  for (const engine::Handle<HomeScreenWidget>& handle : m_HomeScreenWidgets) {
    if (HomeScreenWidget* widget = handle.Get(); widget && widget->IsVisible()) widget->Show();
  }
}

void HomeScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

std::string HomeScreen::NavBarScreenName() const { return GetGameObject().Name(); }

void HomeScreen::SetDependencies(std::function<void()> onPlayButtonPressed) {
  // GoPlay needs its own copy, because the parameter is moved away below.
  m_OnPlayButtonPressed = onPlayButtonPressed;
  std::function<void()> play = std::move(onPlayButtonPressed);
  if (game::IHomeDeckStrip* strip = m_DeckStrip) {
    strip->SetDependencies(std::move(play));
    // Captures the bare strip pointer, so the strip must outlive this callback.
    play = [strip] { strip->OnPlayButtonPressed(); };
  }
  if (PlayButtonSelector* selector = m_PlayButtonSelector.Get()) {
    selector->SetDependencies(std::move(play));
  }
}

void HomeScreen::GoPlay() {
  if (m_DeckStrip) {
    m_DeckStrip->OnPlayButtonPressed();
  } else if (m_OnPlayButtonPressed) {
    m_OnPlayButtonPressed();
  }
}

}  // namespace home
