/*
 * Turns presses on the navigation bar into screen switches and keeps highlights, badges and the
 * back key in step with them. A click first tells the bar, which drops the old highlight, then
 * asks the screens controller for the button's screen. The controller sets the highlight again by
 * button type, so switches that no click started end up the same way. The switch itself is a
 * routine that can be cancelled while it waits, and a request made while the controller is
 * inactive is kept until it is enabled.
 */
#include "home/nav_bar.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/player_shield_ui.h"

namespace home {

void NavBarButton::OnEnable() {
  SetSelected(m_IsSelected);
  // Only ever hides: a button that becomes available later needs SetVisibility(true) to come back.
  if (!IsVisible()) GetGameObject().SetActive(false);
}

void NavBarButton::OnBeingClicked() {
  // Listeners run before the screen is asked for, so NavBarController has already deselected the
  // former button even when SelectScreen returns early for a null screen.
  OnButtonClicked.Invoke(*this);
  Select();
}

void NavBarButton::Select() {
  SetSelected(true);
  ShowScreen();
  // INT_MAX outranks every badge, so opening the screen clears whatever is shown. Highlighting
  // through SetSelected alone leaves the badge in place.
  ClearNotification(INT_MAX);
}

void NavBarButton::SetSelected(bool selected) {
  m_IsSelected = selected;
  if (engine::GameObject* highlight = m_NavBarSelectedState.Get()) highlight->SetActive(selected);
}

void NavBarButton::SetVisibility(bool isVisible) {
  if (engine::GameObject* highlight = m_NavBarSelectedState.Get()) {
    // m_IsSelected is left as it is, so a selected button that is hidden and shown again gets its
    // highlight back.
    highlight->SetActive(isVisible && m_IsSelected);
  }
  GetGameObject().SetActive(isVisible);
}

void NavBarButton::SetNotification(const std::string& notification, int notificationPriority) {
  // An equal priority passes, so a newer badge of the same rank replaces the text.
  if (notificationPriority < m_CurrentNotificationPriority) return;
  m_CurrentNotificationPriority = notificationPriority;
  if (engine::GameObject* root = m_NotificationRoot.Get()) root->SetActive(true);
  if (engine::ui::Text* label = m_NotificationLabel.Get()) label->SetText(notification);
}

void NavBarButton::ClearNotification(int notificationPriority) {
  if (notificationPriority < m_CurrentNotificationPriority) return;
  if (engine::GameObject* root = m_NotificationRoot.Get()) root->SetActive(false);
  // Back to INT_MIN, so that the next badge of whatever priority is accepted.
  m_CurrentNotificationPriority = kNoNotification;
}

void HomeScreenNavBarButton::ShowScreen() {
  if (m_NavBarScreensController) m_NavBarScreensController->SelectHomeScreen(false);
  if (m_DotEvents) m_DotEvents->DoEvent("Panel", "scene", "menu");
}

bool ArmoryNavBarButton::IsVisible() const {
  return m_NavBarScreensController && m_NavBarScreensController->ArmoryScreen();
}

void ArmoryNavBarButton::ShowScreen() {
  if (m_NavBarScreensController) m_NavBarScreensController->SelectArmory(false);
  if (m_DotEvents) m_DotEvents->DoEvent("Panel", "scene", "store");
}

void ArmoryNavBarButton::OnCurrencyChanged(bool existLevelableCard) {
  // No upgrade badge appears while the armory is already the selected button. Otherwise, with an
  // unlock badge of priority 10 showing, both calls below pass 0 and return early, so a change of
  // currency neither overwrites nor removes it.
  if (IsSelected()) return;
  if (existLevelableCard) {
    SetNotification("!", CardUpgradeAvailableNotificationPriority);
  } else {
    ClearNotification(CardUpgradeAvailableNotificationPriority);
  }
}

void ArmoryNavBarButton::OnNewCannonUnlocked(const std::string& newText) {
  SetNotification(newText, CardUnlockNotificationPriority);
}

void ShopNavBarButton::ShowScreen() {
  if (m_NavBarScreensController) m_NavBarScreensController->SelectShop(false);
}

void FeatureNavBarButton::ShowScreen() {
  if (!m_Feature) return;
  if (m_NavBarScreensController) {
    if (m_ButtonType == game::ENavBarButton::SeasonScreen) {
      m_NavBarScreensController->SelectSeasonScreen(false);
    } else {
      m_NavBarScreensController->SelectMission(false);
    }
  }
  // Called as soon as the switch has been asked for, which may be before the screen is ready and
  // visible.
  m_Feature->OnScreenShown();
}

void NavBarController::Start() {
  for (const engine::Handle<NavBarButton>& handle : m_NavBarButtons) {
    if (NavBarButton* button = handle.Get()) {
      // The handler captures this, so each token is kept with its button for OnDestroy to remove.
      // The handle lets that step skip a button destroyed earlier.
      m_Clicks.emplace_back(handle, button->OnButtonClicked.Add(
                                        [this](NavBarButton& b) { OnNavBarButtonClicked(b); }));
    }
  }
  if (NavBarButton* initial = m_InitialButtonSelected.Get()) {
    // Only the highlight is set here; no click is raised and no screen is selected.
    initial->SetSelected(true);
    m_CurrentButtonSelected = m_InitialButtonSelected;
  }
}

void NavBarController::OnDestroy() {
  for (auto& [handle, token] : m_Clicks) {
    if (NavBarButton* button = handle.Get()) button->OnButtonClicked.Remove(token);
  }
  m_Clicks.clear();
}

void NavBarController::OnNavBarButtonClicked(NavBarButton& button) {
  if (NavBarButton* current = m_CurrentButtonSelected.Get(); current && current != &button) {
    current->Deselect();
  }
  m_CurrentButtonSelected = engine::Handle<NavBarButton>(&button);
}

// Changes highlights without raising OnButtonClicked or calling ShowScreen, so SelectScreen can
// call it from within a click without starting another switch.
void NavBarController::SetButtonSelected(game::ENavBarButton type) {
  for (const engine::Handle<NavBarButton>& handle : m_NavBarButtons) {
    NavBarButton* button = handle.Get();
    if (!button) continue;
    const bool match = button->ButtonType() == type;
    button->SetSelected(match);
    if (match) m_CurrentButtonSelected = handle;
  }
}

void NavBarScreensController::SetDependencies(std::function<void()> onPlayButtonPressed) {
  // Without a home screen the action is dropped, so m_HomeScreenArmoryUpdate has to be set before
  // this call.
  if (HomeScreen* home = GetHomeScreen()) home->SetDependencies(std::move(onPlayButtonPressed));
}

void NavBarScreensController::SelectHomeScreen(bool close) {
  SelectScreen(GetHomeScreen(), game::ENavBarButton::HomeScreen, close);
}
void NavBarScreensController::SelectArmory(bool close) {
  SelectScreen(m_ArmoryScreen, game::ENavBarButton::Armory, close);
}
void NavBarScreensController::SelectShop(bool close) {
  SelectScreen(m_ShopScreen, game::ENavBarButton::Shop, close);
}
void NavBarScreensController::SelectMission(bool close) {
  SelectScreen(m_MissionScreen, game::ENavBarButton::Missions, close);
}
void NavBarScreensController::SelectSeasonScreen(bool close) {
  SelectScreen(m_SeasonsScreenSelector, game::ENavBarButton::SeasonScreen, close);
}

void NavBarScreensController::SelectScreen(game::INavBarScreen* screen, game::ENavBarButton buttonType,
                                           bool shouldCloseOpenedPopups) {
  // A feature that is off has no screen.
  if (!screen || screen == m_SelectedScreen) return;
  if (shouldCloseOpenedPopups) {
    if (foundation::UIFrame* frame = m_UiFrame.Get()) {
      frame->TryCloseAllScreens(foundation::ELayerId::Popups);
    }
  }
  if (NavBarController* bar = m_NavBarController.Get()) bar->SetButtonSelected(buttonType);
  // Must come before the new routine starts. With home selected and the armory still waiting, a
  // press on shop deactivates the armory and makes home the selected screen again, so the shop
  // routine takes home as the one to hide.
  CancelPendingSwitch();
  if (!GetGameObject().ActiveInHierarchy()) {
    // A later request overwrites this one, so only the last screen asked for opens in OnEnable.
    m_DeferredScreen = screen;
    return;
  }
  m_DeferredScreen = nullptr;
  m_Switch = StartCoroutine(SelectScreenAndHideCurrentScreen(screen));
}

engine::Routine NavBarScreensController::SelectScreenAndHideCurrentScreen(game::INavBarScreen* screen) {
  game::INavBarScreen* previous = m_SelectedScreen;
  screen->SetActive(true);
  // The bar stays drawn and pressable in front of every screen it switches to, also those
  // added beside it after it was built (the features' screens, the armory).
  if (NavBarController* bar = m_NavBarController.Get()) bar->GetTransform().SetAsLastSibling();
  m_SelectedScreen = screen;
  // The pair records what CancelPendingSwitch has to undo for as long as the wait below lasts.
  m_PendingScreen = screen;
  m_PendingPrevious = previous;
  while (!screen->IsReadyToBeShown()) co_yield nullptr;
  // From here the switch counts as done: a later cancel finds nothing pending and leaves this
  // screen active.
  m_PendingScreen = nullptr;
  m_PendingPrevious = nullptr;
  engine::log::Info("Home: screen {} shown", screen->NavBarScreenName());
  if (m_Advertising) m_Advertising->ShowInterstitial(screen->NavBarScreenName());
  // Both are the same screen when the player returns to the previous one during a wait: the cancel
  // restores it as selected and this routine then selects it again. Hiding it would leave no
  // screen active.
  if (previous && previous != screen) previous->SetActive(false);
}

void NavBarScreensController::CancelPendingSwitch() {
  game::INavBarScreen* pending = std::exchange(m_PendingScreen, nullptr);
  game::INavBarScreen* previous = std::exchange(m_PendingPrevious, nullptr);
  StopCoroutine(m_Switch);
  m_Switch = {};
  if (!pending) return;
  pending->SetActive(false);
  m_SelectedScreen = previous;
}

void NavBarScreensController::SetUiFrame(foundation::UIFrame* frame) {
  // Has to run while m_UiFrame still points to the old frame, since the token belongs to that
  // frame's event. If the object is inactive, OnEnable subscribes to the new frame later.
  ListenToBackKey(false);
  m_UiFrame = engine::Handle<foundation::UIFrame>(frame);
  if (GetGameObject().ActiveInHierarchy()) ListenToBackKey(true);
}

void NavBarScreensController::ListenToBackKey(bool listen) {
  foundation::UIFrame* frame = m_UiFrame.Get();
  if (!listen || !frame) {
    if (frame && m_BackToken) frame->OnBackKeyToPanels.Remove(m_BackToken);
    m_BackToken = 0;
    return;
  }
  // A non-zero token means already subscribed; without this check OnEnable could add a second
  // handler and lose the first token.
  if (m_BackToken) return;
  m_BackToken = frame->OnBackKeyToPanels.Add([this](bool& handled) {
    HomeScreen* home = GetHomeScreen();
    // On the home screen, handled stays false and the key is left to other listeners.
    if (handled || !home || m_SelectedScreen == static_cast<game::INavBarScreen*>(home)) return;
    handled = true;
    engine::log::Info("Home: back to the home screen");
    SelectHomeScreen(false);
  });
}

void NavBarScreensController::OnEnable() {
  ListenToBackKey(true);
  game::INavBarScreen* deferred = std::exchange(m_DeferredScreen, nullptr);
  if (deferred && deferred != m_SelectedScreen) {
    m_Switch = StartCoroutine(SelectScreenAndHideCurrentScreen(deferred));
  }
}

void NavBarScreensController::OnDisable() {
  ListenToBackKey(false);
  // Deactivation stops the switch routine; what it had activated must not stay active.
  CancelPendingSwitch();
}

std::unique_ptr<UpdateShieldsSequenceTrigger> NavBarScreensController::CreateUpdateShieldsSequenceTrigger() const {
  HomeScreen* home = GetHomeScreen();
  return std::make_unique<UpdateShieldsSequenceTrigger>(home ? home->m_PlayerShield : engine::Handle<PlayerShieldUI>());
}

}  // namespace home
