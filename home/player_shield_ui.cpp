/*
 * Drives a row of shield slots from the shield service's counters. A count event only marks that a
 * change is waiting; the slots are painted in OnEnable, and the change is played later, when
 * RefreshShieldUI starts the Animate routine. Animate sends triggers to one slot at a time and
 * waits on its IsAnimating, which the slot's own Update ends, so slots must keep updating while
 * the routine runs. UpdateShieldsSequenceTrigger starts that playback after a delay, and
 * BuildPlayerShieldUI assembles the objects and wires the handles.
 */
#include "home/player_shield_ui.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_clips.h"
#include "online/i_player_shield_manager.h"

namespace home {

// ---- slot -----------------------------------------------------------------------------------

void PlayerShieldSlot::Show(bool full) {
  if (engine::GameObject* f = m_FullVisual.Get()) f->SetActive(full);
  if (engine::GameObject* e = m_EmptyVisual.Get()) e->SetActive(!full);
}

// The two "Already" triggers settle the slot at once and cancel a running animation; the other two
// start one, and m_Full keeps its old value until that animation ends. An unknown trigger is
// logged and leaves the state untouched. An animation replaced by a new trigger does not raise
// OnAnimationEnded.
void PlayerShieldSlot::SetTrigger(std::string_view trigger) {
  if (trigger == kAlreadyOn || trigger == kAlreadyOff) {
    m_Animating = false;
    m_Full = trigger == kAlreadyOn;
    m_LastAnimation.clear();
    Show(m_Full);
    return;
  }
  if (trigger != kShieldOn && trigger != kShieldBroken) {
    engine::log::Warning("Shields: a slot has no animation '{}'", trigger);
    return;
  }
  m_Animating = true;
  m_Target = trigger == kShieldOn;
  m_Elapsed = 0.0f;
  m_LastAnimation = std::string(trigger);
  // The shield shows while it comes and while it breaks: it pops in, or shrinks away, over
  // the clip whose end ends the animation.
  Show(true);
  // Cleared before Play, so that without clips no predicate from an earlier animation is left to
  // decide the end of this one; Update then falls back to the elapsed time.
  m_ClipEnd = {};
  if (foundation::UiClips* clips = m_Clips.Get()) m_ClipEnd = clips->Play(std::string(trigger));
}

void PlayerShieldSlot::Update() {
  if (!m_Animating) return;
  m_Elapsed += GetTime().DeltaTime();
  // A clip with a predicate decides the end alone; the timer counts only without one. With frames
  // of 0.1 s the timed wait ends on the fourth update, at 0.4 s, the first value not below 0.35.
  if (m_ClipEnd.predicate ? !m_ClipEnd.predicate() : m_Elapsed < kAnimationSeconds) return;
  m_ClipEnd = {};
  m_Animating = false;
  m_Full = m_Target;
  Show(m_Full);
  // Raised last, when the slot is already settled: a listener reads the final IsFull and may set a
  // new trigger without it being overwritten here.
  OnAnimationEnded.Invoke();
}

// Update cannot finish the animation while the slot is disabled, so the slot jumps to the state
// the animation was heading for. A routine waiting on IsAnimating is released, but
// OnAnimationEnded is not raised.
void PlayerShieldSlot::OnDisable() {
  if (!m_Animating) return;
  m_ClipEnd = {};
  m_Animating = false;
  m_Full = m_Target;
  Show(m_Full);
}

// ---- widget ---------------------------------------------------------------------------------

void PlayerShieldUI::Inject(engine::di::Container& c) {
  if (!m_ShieldManager) m_ShieldManager = c.TryResolve<online::IPlayerShieldManager>();
  Subscribe();
}

void PlayerShieldUI::Start() { Subscribe(); }

// Called from both Inject and Start, because the service may be assigned by either the container
// or a caller; m_Subscribed keeps it to one subscription. With m_AnimationsEnabled off nothing
// sets m_NeedsToAnimate, so OnEnable shows the saved count.
void PlayerShieldUI::Subscribe() {
  if (m_Subscribed || !m_AnimationsEnabled || !m_ShieldManager) return;
  m_Subscribed = true;
  // The subscription lasts through disabling, so a change that arrives while the widget is hidden
  // is still noted for the next OnEnable. The callback holds a bare `this`, which is why OnDestroy
  // has to remove it.
  m_CountToken = m_ShieldManager->OnShieldCountUpdated.Add([this](int) { m_NeedsToAnimate = true; });
}

void PlayerShieldUI::OnDestroy() {
  if (m_Subscribed && m_ShieldManager) m_ShieldManager->OnShieldCountUpdated.Remove(m_CountToken);
  m_Subscribed = false;
}

void PlayerShieldUI::OnEnable() {
  if (!m_ShieldManager) return;
  const int shown = m_NeedsToAnimate ? m_ShieldManager->ShieldsCountBeforeMatch()
                                     : m_ShieldManager->SavedShieldsCount();
  // Slots beyond the service's maximum are left as they are. With 3 slots, a maximum of 3 and 2
  // shown, slots 0 and 1 become full and slot 2 empty.
  const int slots = std::min(static_cast<int>(m_Shields.size()), m_ShieldManager->MaxShieldsCount());
  for (int i = 0; i < slots; ++i) {
    if (PlayerShieldSlot* slot = m_Shields[static_cast<std::size_t>(i)].Get()) {
      slot->SetTrigger(i < shown ? PlayerShieldSlot::kAlreadyOn : PlayerShieldSlot::kAlreadyOff);
    }
  }
}

void PlayerShieldUI::OnDisable() {
  // The object's routines stop with it: a change cut short is not played again.
  if (!m_Animation.IsRunning()) return;
  m_Animation = {};
  m_NeedsToAnimate = false;
}

void PlayerShieldUI::RefreshShieldUI() {
  // No playback starts on an inactive object. Dropping the flag makes the next OnEnable show the
  // saved count instead of the one before the match.
  if (!GetGameObject().ActiveInHierarchy()) {
    m_NeedsToAnimate = false;
    return;
  }
  // A second call replaces the running playback, so that two routines never drive the same slots.
  if (m_Animation.IsRunning()) StopCoroutine(m_Animation);
  m_Animation = StartCoroutine(Animate());
}

engine::Routine PlayerShieldUI::Animate() {
  online::IPlayerShieldManager* shields = m_ShieldManager;
  if (!shields) co_return;
  const int n = static_cast<int>(m_Shields.size());
  // Each clamp relies on the one before it, which keeps every slot index below within 0 to n - 1.
  // With n = 3, 2 shields before the match, 2 collected and 1 removed: initial is 2, collected is
  // cut to 1, total is 3 and removed is 1. Slot 2 then fills and breaks again.
  const int initial = std::clamp(shields->ShieldsCountBeforeMatch(), 0, n);
  const int collected = std::clamp(shields->ShieldsCollected(), 0, n - initial);
  const int total = std::clamp(initial + collected, 0, n);
  const int removed = std::clamp(shields->ShieldsRemoved(), 0, total);
  for (int i = 0; i < initial; ++i) {
    if (PlayerShieldSlot* slot = m_Shields[static_cast<std::size_t>(i)].Get()) {
      slot->SetTrigger(PlayerShieldSlot::kAlreadyOn);
    }
  }
  co_yield nullptr;
  // Plays one trigger and ends when the slot has finished or no longer exists. The lambda is a
  // local of Animate and each call is awaited there, so its captured `this` outlives the inner
  // routine.
  auto play = [this](int index, std::string_view trigger) -> engine::Routine {
    engine::Handle<PlayerShieldSlot> slot = m_Shields[static_cast<std::size_t>(index)];
    if (!slot.Get()) co_return;
    slot->SetTrigger(trigger);
    engine::WaitWhile playing{[slot] { return slot.Get() && slot->IsAnimating(); }};
    co_await std::move(playing);
  };
  for (int i = 0; i < collected; ++i) co_await play(initial + i, PlayerShieldSlot::kShieldOn);
  if (collected > 0) {
    // Cleared only after the last collected shield has played, so a playback stopped earlier
    // leaves the counter standing.
    shields->SetShieldsCollected(0);
    engine::log::Info("Shields: {} collected shield(s) shown on the home screen", collected);
  }
  for (int j = 1; j <= removed; ++j) co_await play(total - j, PlayerShieldSlot::kShieldBroken);
  if (removed > 0) {
    shields->SetShieldsRemoved(0);
    engine::log::Info("Shields: {} broken shield(s) shown on the home screen", removed);
  }
  m_Animation = {};
}

engine::Routine UpdateShieldsSequenceTrigger::TriggerSequence() {
  co_await engine::WaitForSeconds{kDelaySeconds};
  // The handle is read after the delay because the widget may be gone by then. The sequence ends
  // once playback has started; it does not wait for the shields to finish.
  if (PlayerShieldUI* widget = m_PlayerShieldUI.Get()) widget->RefreshShieldUI();
}

PlayerShieldUI& BuildPlayerShieldUI(engine::GameObject& parent, int slots) {
  using engine::ui::build::Rect;
  const float size = 90.0f;
  engine::GameObject& root = Rect(parent, "PlayerShieldUI", {size * static_cast<float>(slots) + 20.0f, size + 10.0f}, {0, 0});
  // The widget's components are added and wired while the root is inactive. It is returned that
  // way, so the caller has to activate it.
  root.SetActive(false);
  auto& widget = root.AddComponent<PlayerShieldUI>();
  for (int i = 0; i < slots; ++i) {
    // Centres the row on the parent: three slots of 90 land at x = -90, 0 and 90, and slot 0 is
    // the leftmost.
    const float x = (static_cast<float>(i) - static_cast<float>(slots - 1) / 2.0f) * size;
    engine::GameObject& slotObject = Rect(root, "Shield" + std::to_string(i), {size, size}, {x, 0});
    auto& empty = Rect(slotObject, "Empty", {size - 10, size - 10}, {0, 0}).AddComponent<engine::ui::Image>();
    empty.SetSprite("shield");
    empty.SetColor({0.35f, 0.35f, 0.4f, 0.5f});
    auto& full = Rect(slotObject, "Full", {size - 10, size - 10}, {0, 0}).AddComponent<engine::ui::Image>();
    full.SetSprite("shield");
    full.SetColor({1, 1, 1, 1});
    full.GetGameObject().SetActive(false);
    auto& slot = slotObject.AddComponent<PlayerShieldSlot>();
    auto& clips = full.GetGameObject().AddComponent<foundation::UiClips>();
    clips.AddClip(std::string(PlayerShieldSlot::kShieldOn), PlayerShieldSlot::kAnimationSeconds,
                  foundation::UiClips::Motion::PopIn);
    clips.AddClip(std::string(PlayerShieldSlot::kShieldBroken), PlayerShieldSlot::kAnimationSeconds,
                  foundation::UiClips::Motion::PopOut);
    slot.m_Clips = engine::Handle<foundation::UiClips>(&clips);
    slot.m_FullVisual = engine::Handle<engine::GameObject>(&full.GetGameObject());
    slot.m_EmptyVisual = engine::Handle<engine::GameObject>(&empty.GetGameObject());
    widget.m_Shields.push_back(engine::Handle<PlayerShieldSlot>(&slot));
  }
  return widget;
}

}  // namespace home
