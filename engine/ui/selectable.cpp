/*
 * Holds the state changes behind pressing, clicking, toggling, sliding and text entry. User input
 * has to pass IsInteractable before it changes a value, while the value setters called from code
 * do not check it. Both routes meet in a shared setter for each widget, which stores the new state
 * before raising its event, so listeners read the new value. Toggles and their group refer to each
 * other through handles, kept in step by SetGroup and the two OnDestroy methods. Input fields also
 * share a count of edits in progress, which activation and deactivation must keep balanced.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  // Worked out afresh on every call, so a change in a canvas group above takes effect without any
  // notification.
  return m_Interactable && IsActiveAndEnabled() && ResolveGroups(GetGameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) m_Pressed = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without an interactable check, so a widget switched off during a press does not stay
  // pressed.
  m_Pressed = false;
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
  Click();
}

void Button::Click() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ----

std::string Toggle::Describe() const {
  return fmt::format("{} {}", m_IsOn ? "on" : "off", InteractableText());
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  // An unchanged value returns early, so setting the same state twice raises no second event.
  if (m_IsOn == on) return;
  // A group that may not be left empty keeps its only "on" toggle on.
  ToggleGroup* group = m_Group.Get();
  // Turning off is refused unless another toggle in the group is on. An inactive or disabled
  // toggle skips this rule and can be turned off.
  if (!on && group && !group->AllowSwitchOff() && IsActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : group->Toggles()) otherOn = otherOn || (t != this && t->m_IsOn);
    if (!otherOn) return;
  }
  // The order matters: the flag is set, the group switches the others off, and only then is this
  // toggle's event raised. If A is on and B is turned on, A reports false first, then B reports
  // true, with the group already consistent.
  m_IsOn = on;
  if (on && group) group->NotifyOn(*this, notify);
  if (notify) onValueChanged.Invoke(m_IsOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (m_Group.Get() == group) return;
  // The old group must forget this toggle before the handle is replaced, or it would go on
  // switching it.
  if (ToggleGroup* old = m_Group.Get()) old->Unregister(*this);
  m_Group = group;
  if (group) {
    group->Register(*this);
    // A toggle that joins while on wins: the others in the new group are switched off, with their
    // events raised.
    if (m_IsOn) group->NotifyOn(*this, true);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  Click();
}

void Toggle::Click() {
  if (!IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::OnDestroy() {
  SetGroup(nullptr);
}

// Returns a separate list of the toggles still alive, so callers can loop over it while a listener
// adds or removes members. The pointers are not owned and should not be kept.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (const Handle<Toggle>& h : m_Toggles) {
    if (Toggle* t = h.Get()) out.push_back(t);
  }
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  const auto toggles = Toggles();
  return std::any_of(toggles.begin(), toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool old = m_AllowSwitchOff;
  // Set would otherwise refuse to switch off the last toggle that is on, so the permission is lent
  // for the loop and then restored.
  m_AllowSwitchOff = true;
  for (Toggle* t : Toggles()) t->Set(false, notify);
  m_AllowSwitchOff = old;
}

void ToggleGroup::Register(Toggle& t) {
  // Handles of destroyed toggles are swept out here and in Unregister, which keeps the list from
  // growing. A toggle already listed is not added twice.
  std::erase_if(m_Toggles, [](const Handle<Toggle>& h) { return !h.IsAlive(); });
  for (const Handle<Toggle>& h : m_Toggles) {
    if (h.Get() == &t) return;
  }
  m_Toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle& t) {
  std::erase_if(m_Toggles, [&](const Handle<Toggle>& h) { return !h.IsAlive() || h.Get() == &t; });
}

void ToggleGroup::NotifyOn(Toggle& on, bool notify) {
  for (Toggle* t : Toggles()) {
    if (t == &on || !t->m_IsOn) continue;
    // Written directly rather than through Set, so the switch-off rule is not consulted for the
    // toggles that give way.
    t->m_IsOn = false;
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::OnDestroy() {
  // Only the back references are cleared; each toggle keeps its on or off state and carries on
  // without a group.
  for (Toggle* t : Toggles()) t->m_Group.Reset();
  m_Toggles.clear();
}

// ---- Slider ----

std::string Slider::Describe() const {
  return fmt::format("value={:g} range={:g}..{:g} {}", m_Value, m_Min, m_Max, InteractableText());
}

void Slider::SetMinValue(float v) {
  m_Min = v;
  // Reapplying the value fits it to the new range: with a value of 0.2, raising the minimum to 0.5
  // moves it to 0.5 and raises the event.
  Set(m_Value, true);
}

void Slider::SetMaxValue(float v) {
  m_Max = v;
  Set(m_Value, true);
}

void Slider::SetWholeNumbers(bool v) {
  m_WholeNumbers = v;
  Set(m_Value, true);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::Set(float v, bool notify) {
  // The limits may be given in reverse, but std::clamp requires the lower one first.
  const float lo = std::min(m_Min, m_Max);
  const float hi = std::max(m_Min, m_Max);
  v = std::clamp(v, lo, hi);
  if (m_WholeNumbers) v = std::round(v);
  if (v == m_Value) {
    // The fill is redrawn even for an unchanged value, because a new minimum or maximum alters the
    // fraction it shows.
    UpdateVisuals();
    return;
  }
  m_Value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_Value);
}

// Gives 0 for an empty range, avoiding a division by zero. A reversed range works too: from 10 to
// 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const {
  if (m_Max == m_Min) return 0.0f;
  return std::clamp((m_Value - m_Min) / (m_Max - m_Min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(m_Min + (m_Max - m_Min) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
  RectTransform* fill = m_FillRect.Get();
  if (!fill) return;
  const float n = NormalizedValue();
  Vector2 amin = fill->AnchorMin();
  Vector2 amax = fill->AnchorMax();
  // Only the anchors along the slider's direction change; the other axis keeps its own. At a
  // fraction of 0.25, RightToLeft spans 0.75 to 1, so the fill grows from the right edge.
  switch (m_Direction) {
    case Direction::LeftToRight:
      amin.x = 0.0f;
      amax.x = n;
      break;
    case Direction::RightToLeft:
      amin.x = 1.0f - n;
      amax.x = 1.0f;
      break;
    case Direction::BottomToTop:
      amin.y = 0.0f;
      amax.y = n;
      break;
    case Direction::TopToBottom:
      amin.y = 1.0f - n;
      amax.y = 1.0f;
      break;
  }
  fill->SetAnchors(amin, amax);
}

// Converts the pointer to a fraction of the slider's own rectangle, not the fill's. With x = -100
// and a width of 200, a local x of 50 gives 150 / 200 = 0.75, or 0.25 for RightToLeft. Points
// outside the rectangle are clamped by SetNormalizedValue.
void Slider::UpdateFromPointer(const PointerEventData& e) {
  const RectTransform* r = GetGameObject().GetComponent<RectTransform>();
  if (!r) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(*r, e.position, local)) return;
  const Rect rect = r->GetRect();
  float t = 0.0f;
  switch (m_Direction) {
    case Direction::LeftToRight:
      t = rect.width > 0.0f ? (local.x - rect.x) / rect.width : 0.0f;
      break;
    case Direction::RightToLeft:
      t = rect.width > 0.0f ? 1.0f - (local.x - rect.x) / rect.width : 0.0f;
      break;
    case Direction::BottomToTop:
      t = rect.height > 0.0f ? (local.y - rect.y) / rect.height : 0.0f;
      break;
    case Direction::TopToBottom:
      t = rect.height > 0.0f ? 1.0f - (local.y - rect.y) / rect.height : 0.0f;
      break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The value jumps to the pressed point at once, without waiting for a drag.
  if (IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateFromPointer(e);
}

// ---- InputField ----

std::string InputField::Describe() const {
  return fmt::format("text=\"{}\"{} {}", m_Text, m_Focused ? " focused" : "", InteractableText());
}

std::string InputField::Limited(std::string text) const {
  if (m_CharacterLimit <= 0) return text;
  int points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8, bytes of the form 10xxxxxx continue a character, so only the others are counted.
    // The cut falls where the first surplus code point starts: with a limit of 2, "aéb" is cut at
    // byte 3 and leaves "aé" whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (points == m_CharacterLimit) {
        text.resize(i);
        break;
      }
      ++points;
    }
  }
  return text;
}

void InputField::SetText(std::string text) {
  // Limiting comes before the comparison, so typing into a full field changes nothing and raises
  // no event.
  text = Limited(std::move(text));
  if (text == m_Text) return;
  m_Text = std::move(text);
  onValueChanged.Invoke(m_Text);
}

void InputField::SetTextWithoutNotify(std::string text) {
  m_Text = Limited(std::move(text));
}

void InputField::ActivateInputField() {
  // The focus check makes a second activation harmless: each field adds at most one to the shared
  // count.
  if (m_Focused || !IsInteractable()) return;
  m_Focused = true;
  ++CanvasesOf(Scenes()).fieldsInEdit;
}

void InputField::DeactivateInputField() {
  if (!m_Focused) return;
  // Focus and count are updated before the event, so a listener that calls this again returns at
  // once instead of counting down twice.
  m_Focused = false;
  --CanvasesOf(Scenes()).fieldsInEdit;
  onEndEdit.Invoke(m_Text);
}

void InputField::AppendText(const std::string& typed) {
  if (!m_Focused || !IsInteractable()) return;
  SetText(m_Text + typed);
}

void InputField::Backspace() {
  if (!m_Focused || !IsInteractable() || m_Text.empty()) return;
  std::string t = m_Text;
  // The empty check above keeps this index from wrapping round. Stepping back over continuation
  // bytes removes a whole code point: "aé" is 3 bytes, the index moves from 2 to 1, and "a"
  // remains.
  std::size_t i = t.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
  t.resize(i);
  SetText(std::move(t));
}

void InputField::OnPointerClick(PointerEventData&) {
  ActivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Ending an edit needs no interactable check, so a field disabled while focused still releases
  // its count and raises onEndEdit.
  DeactivateInputField();
}

}  // namespace engine::ui
