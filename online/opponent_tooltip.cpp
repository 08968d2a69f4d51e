/*
 * Shows a bubble for one player at a screen point, offering a coin-paid attack or a countdown, and
 * a way to the full profile. OpenOpponentTooltip fetches the player data and opens the screen; the
 * screen builds the bubble, injects it and then hands it the data. From there the bubble handles
 * its own clicks and countdown, and asks the UI frame to close its screen. Switching from one open
 * profile to another runs over several steps, joined by the waiting and reopening flags.
 */
#include "online/opponent_tooltip.h"

#include <chrono>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_system.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "online/direct_attack.h"
#include "online/i_true_pvp_manager.h"

namespace online {

namespace build = engine::ui::build;

namespace {

// Adds the handler and returns the function that removes it. That function refers to the event, so
// it must run while the event's owner still exists.
template <class Sig, class F>
std::function<void()> Listen(engine::Event<Sig>& event, F handler) {
  const engine::EventToken token = event.Add(std::move(handler));
  return [&event, token] { event.Remove(token); };
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

// The position argument changes only the root's name. The attack button, its blocker and the
// cooldown object share one rectangle, and Refresh decides which of them show.
OpponentTooltip& BuildOpponentTooltip(engine::GameObject& parent, bool top) {
  engine::GameObject& root = build::Rect(parent, top ? "TopTooltip" : "BottomTooltip", {560, 300}, {0, 0});
  auto& tooltip = root.AddComponent<OpponentTooltip>();
  build::Panel(root, "Bubble", {560, 300}, {0, 0}).SetColor({0.95f, 0.93f, 0.85f, 1.0f});
  tooltip.m_AttackWithCoinButton = &build::LabelledButton(root, "AttackWithCoinButton", "Attack", {-100, 60}, {300, 110});
  tooltip.m_CoinText = &build::Label(root, "Cost", "", {170, 60}, 40);
  tooltip.m_AttackButtonBlocker = &build::Rect(root, "AttackButtonBlocker", {300, 110}, {-100, 60});
  engine::GameObject& cooldown = build::Rect(root, "CooldownButton", {300, 110}, {-100, 60});
  tooltip.m_Timer = &build::Label(cooldown, "Timer", "", {0, 0}, 36);
  tooltip.m_CooldownButton = &cooldown;
  tooltip.m_ProfileButton = &build::LabelledButton(root, "ProfileButton", "Profile", {0, -80}, {300, 100});
  return tooltip;
}

// ---- OpponentTooltip ----

void OpponentTooltip::Inject(engine::di::Container& c) {
  // Fills only the fields that are still null, so values set beforehand stay. The UI frame and the
  // localisation may be missing, which is why their uses check for null.
  if (!m_CurrencyManager) m_CurrencyManager = &c.Resolve<game::ICurrencyManager>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  if (!m_EconomyTracking) m_EconomyTracking = &c.Resolve<foundation::IEconomyTracking>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

// Brings the price and the button states up to date from the current coins. With a price of 50, 30
// coins show the blocker and disable the button, while exactly 50 coins enable it. A missing
// manager counts as a price or a balance of 0.
void OpponentTooltip::Refresh() {
  const int price = m_TruePvpManager ? m_TruePvpManager->GetAttackCost(TruePvpAttackType::DirectAttack) : 0;
  if (engine::ui::Text* cost = m_CoinText.Get()) cost->SetText(std::to_string(price));
  const int coins = m_CurrencyManager ? m_CurrencyManager->Coins() : 0;
  const bool allowed = StandardAttacksAllowed(m_PlayerData);
  SetActive(m_AttackButtonBlocker, coins < price);
  if (engine::ui::Button* button = m_AttackWithCoinButton.Get()) {
    button->GetGameObject().SetActive(m_ShowAttackButton && allowed);
    button->SetInteractable(coins >= price);
  }
  // The exact counterpart of the attack button's condition, so the two never show together; when
  // attacks are not offered, neither shows.
  SetActive(m_CooldownButton, m_ShowAttackButton && !allowed);
}

void OpponentTooltip::OnOpening(const rpc::ZyrPlayerData& playerData, bool showAttackButton) {
  // Drops the listeners of an earlier opening; otherwise one click would run its handler twice.
  Unbind();
  m_PlayerData = playerData;
  m_ShowAttackButton = showAttackButton;
  Refresh();
  // An earlier player's countdown must not carry on when the new player can be attacked at once.
  m_LocalizedTimer.reset();
  if (!StandardAttacksAllowed(m_PlayerData)) {
    if (m_Localization) {
      m_LocalizedTimer = std::make_unique<foundation::LocalizedTimer>(*m_Localization);
      m_LocalizedTimer->Init(std::chrono::seconds(SecondsUntilStandardAttacksAllowed(m_PlayerData)),
                             [this] { RefreshRemainingTime(); }, [this] { OnTimerFinished(); }, m_TimerFormat);
      // Writes the first text now, so the label is not empty until the timer's first update.
      RefreshRemainingTime();
    } else {
      engine::log::Error("Opponent tooltip: no localisation, so no countdown to show");
    }
  }
  if (engine::ui::Button* attack = m_AttackWithCoinButton.Get()) {
    m_Listeners.push_back(Listen(attack->onClick, [this] { OnAttackWithCoinButtonClick(); }));
  }
  if (engine::ui::Button* profile = m_ProfileButton.Get()) {
    m_Listeners.push_back(Listen(profile->onClick, [this] { OnProfileButtonClick(); }));
  }
  m_Animator.SetTrigger("Show");
}

void OpponentTooltip::Unbind() {
  for (auto& remove : m_Listeners) remove();
  m_Listeners.clear();
}

// Stops the countdown and the clicks but leaves the object in place; the screen destroys it in
// OnClosed.
void OpponentTooltip::OnClosing() {
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  Unbind();
  m_Animator.SetTrigger("Hide");
}

void OpponentTooltip::Update() {
  if (m_LocalizedTimer) m_LocalizedTimer->Update(GetTime());
  if (m_ReopenProfile) {
    // Cleared first so that the profile opens once. The profile is opened before the bubble's own
    // screen is asked to close, since that closing ends in the destruction of this object.
    m_ReopenProfile = false;
    ShowProfilePopup();
    if (m_UIFrame) m_UIFrame->TryClose<OpponentTooltipScreen>();
  }
}

// May follow OnClosing; the second Unbind then finds an empty list. The waiting flag shows whether
// an input block is still held, so the block is released here only if OnProfilePopupClosed has not
// done so.
void OpponentTooltip::OnDestroy() {
  Unbind();
  // The bubble goes with its screen: a reopening still waited for stops here, with the input
  // given back.
  if (m_WaitingForProfile && m_UIFrame) {
    m_UIFrame->RemoveEventForScreen<OpponentProfileScreen>(foundation::OnScreenEvent::Closed, m_ProfileClosedToken);
    m_UIFrame->RequestUIInteractionUnblock();
  }
  m_WaitingForProfile = false;
}

void OpponentTooltip::RefreshRemainingTime() {
  if (engine::ui::Text* timer = m_Timer.Get(); timer && m_LocalizedTimer) timer->SetText(m_LocalizedTimer->GetLocalizedTime());
}

// Closes the bubble instead of turning the countdown into an attack button; a new opening fetches
// the player again.
void OpponentTooltip::OnTimerFinished() {
  if (m_UIFrame) m_UIFrame->TryClose<OpponentTooltipScreen>();
}

void OpponentTooltip::OnAttackWithCoinButtonClick() {
  // Paid first: a refused payment starts nothing and leaves the bubble as it was, brought up to
  // date.
  const DirectAttackResult result =
      PayAndStartDirectAttack(m_TruePvpManager, m_CurrencyManager, m_EconomyTracking, m_PlayerData);
  if (result != DirectAttackResult::Started) {
    Refresh();
    return;
  }
  if (m_UIFrame) {
    // Copied to a local because closing the tooltip screen leads to this object's destruction, and
    // the frame is still needed for the popups.
    foundation::UIFrame* frame = m_UIFrame;
    frame->TryClose<OpponentTooltipScreen>();
    CloseAllPopups(*frame);
  }
}

void OpponentTooltip::OnProfileButtonClick() {
  foundation::UIFrame* frame = m_UIFrame;
  if (!frame) return;
  if (!frame->IsOpen<OpponentProfileScreen>()) {
    ShowProfilePopup();
    frame->TryClose<OpponentTooltipScreen>();
    return;
  }
  // Another player's profile is open: it closes first, with all input held until it has, and
  // then opens again for this player. The profile stays in its layer when it closes (it is
  // never destroyed), so its closing is what is waited for: waiting for its destruction would
  // hold the input for good.
  if (!m_WaitingForProfile) {
    // Inside the flag's check, so repeated clicks take one block and one registration, matching
    // the single release later.
    frame->RequestUIInteractionBlock();
    m_ProfileClosedToken = frame->AddEventForScreen<OpponentProfileScreen>(foundation::OnScreenEvent::Closed,
                                                                            [this] { OnProfilePopupClosed(); });
    m_WaitingForProfile = true;
  }
  // Comes after the registration, so a closing that completes at once is still noticed.
  frame->TryClose<OpponentProfileScreen>();
}

void OpponentTooltip::ShowProfilePopup() {
  if (m_UIFrame) {
    m_UIFrame->Open<OpponentProfileScreen>(std::make_shared<OpponentProfileScreenProperties>(m_PlayerData, m_ShowAttackButton));
  }
}

void OpponentTooltip::OnProfilePopupClosed() {
  foundation::UIFrame* frame = m_UIFrame;
  if (!frame || !m_WaitingForProfile) return;
  // One-shot: the registration goes before anything else can raise it again.
  m_WaitingForProfile = false;
  frame->RemoveEventForScreen<OpponentProfileScreen>(foundation::OnScreenEvent::Closed, m_ProfileClosedToken);
  frame->RequestUIInteractionUnblock();
  // Opened on the next frame: the closing screen still runs its own closed hook after this.
  m_ReopenProfile = true;
}

// Does nothing when the feature is off or the id is empty. Otherwise the loading screen covers the
// wait for the player data, and the tooltip opens only once that has arrived.
void OpenOpponentTooltip(foundation::UIFrame& frame, ITruePvpManager& pvp, const std::string& userId,
                         engine::Vector2 anchor, bool showAttackButton) {
  if (!pvp.IsFeatureEnabled() || userId.empty()) return;
  frame.Open<foundation::LoadingScreen>();
  // The answer may come after the frame is gone; the handle then gives null and the answer is
  // ignored.
  engine::Handle<foundation::UIFrame> handle(&frame);
  pvp.GetPlayerData(userId, [handle, userId, anchor, showAttackButton](std::optional<rpc::ZyrPlayerData> data) {
    foundation::UIFrame* f = handle.Get();
    if (!f) return;
    // Closed before the data is checked, so a failed request does not leave the loading screen up.
    f->TryClose<foundation::LoadingScreen>();
    if (!data) {
      engine::log::Warning("Opponent tooltip: no data for the player {} (offline or unknown)", userId);
      return;
    }
    f->Open<OpponentTooltipScreen>(std::make_shared<OpponentTooltipScreenProperties>(*data, anchor, showAttackButton));
  });
}

// ---- OpponentTooltipScreen ----

void OpponentTooltipScreen::Inject(engine::di::Container& c) {
  m_Container = &c;
  // A height set beforehand is kept; only a missing one is read from the UI system.
  if (m_ScreenHeight <= 0.0f) {
    if (auto* ui = c.TryResolve<engine::ui::UISystem>()) m_ScreenHeight = ui->ScreenSize().y;
  }
}

void OpponentTooltipScreen::OnOpening() {
  if (!Properties) {
    engine::log::Error("Opponent tooltip: opened without a player; it closes");
    UI_Close();
    return;
  }
  const engine::Vector2 p = Properties->AnchorPosition;
  const float height = m_ScreenHeight > 0.0f ? m_ScreenHeight : 1920.0f;
  // An anchor in the upper half gives the top variant: at a height of 1920, y = 1200 is above 960
  // and counts as top, while exactly 960 counts as bottom.
  m_UsedTop = p.y > height / 2.0f;
  OpponentTooltip& tooltip = BuildOpponentTooltip(GetGameObject(), m_UsedTop);
  auto* rect = tooltip.GetGameObject().GetComponent<engine::ui::RectTransform>();
  auto* parent = GetGameObject().GetComponent<engine::ui::RectTransform>();
  // The anchor is converted into the parent's local space before it is used as the bubble's
  // position.
  if (rect && parent) rect->SetAnchoredPosition(parent->WorldToLocal(p));
  tooltip.GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
  // Injection has to come before the bubble's OnOpening, which reads the managers for price and
  // coins and needs the localisation for the countdown.
  if (m_Container) m_Container->InjectGameObject(tooltip.GetGameObject());
  m_Tooltip = &tooltip;
  tooltip.OnOpening(Properties->PlayerData, Properties->ShowAttackButton);
}

void OpponentTooltipScreen::OnClosing() {
  if (OpponentTooltip* tooltip = m_Tooltip.Get()) tooltip->OnClosing();
}

void OpponentTooltipScreen::OnClosed() {
  // The handle is empty if the screen opened without a player, as no bubble was built then.
  if (OpponentTooltip* tooltip = m_Tooltip.Get()) engine::Destroy(&tooltip->GetGameObject());
  m_Tooltip.Reset();
}

}  // namespace online
