#pragma once
// Interactive widgets: button, toggle (with optional group), slider and input field. Each
// takes input only while it is interactable: its own flag and every canvas group above it.

#include <string>

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/event.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void Load(const nlohmann::json& data) override;
  bool Interactable() const { return m_Interactable; }
  void SetInteractable(bool v) { m_Interactable = v; }
  // Its own flag, active and enabled, and no canvas group above forbids it.
  bool IsInteractable() const;
  bool IsPressed() const { return m_Pressed; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { m_Pressed = false; }

 protected:
  std::string InteractableText() const {
    return IsInteractable() ? "interactable" : "not-interactable";
  }

 private:
  bool m_Interactable = true;
  bool m_Pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "Button"; }
  std::string Describe() const override { return InteractableText(); }

  void OnPointerClick(PointerEventData& e) override;
  // A click from code, with the same rules as a pointer click (ignored when not interactable).
  void Click();

  Event<void()> onClick;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "Toggle"; }
  void Load(const nlohmann::json& data) override;
  std::string Describe() const override;

  bool IsOn() const { return m_IsOn; }
  // Raises onValueChanged when the value changes (and keeps the group consistent).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* Group() const { return m_Group.Get(); }
  // Null leaves any group.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void Click();
  void OnDestroy() override;

  Event<void(bool)> onValueChanged;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);

  bool m_IsOn = false;
  Handle<ToggleGroup> m_Group;
};

// At most one toggle of the group is on; with allowSwitchOff off, exactly one stays on.
class ToggleGroup : public UIBehaviour {
 public:
  const char* TypeName() const override { return "ToggleGroup"; }
  bool AllowSwitchOff() const { return m_AllowSwitchOff; }
  void SetAllowSwitchOff(bool v) { m_AllowSwitchOff = v; }
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool notify = true);
  // The live toggles of the group, in registration order.
  std::vector<Toggle*> Toggles() const;
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  void NotifyOn(Toggle& t, bool notify);

  bool m_AllowSwitchOff = false;
  std::vector<Handle<Toggle>> m_Toggles;
};

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  const char* TypeName() const override { return "Slider"; }
  void Load(const nlohmann::json& data) override;
  std::string Describe() const override;

  float MinValue() const { return m_Min; }
  float MaxValue() const { return m_Max; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return m_WholeNumbers; }
  void SetWholeNumbers(bool v);
  Direction GetDirection() const { return m_Direction; }
  void SetDirection(Direction d) { m_Direction = d; }

  float Value() const { return m_Value; }
  // Clamped (and rounded for whole numbers); raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float v);
  // The filled part's rectangle (its anchor max follows the value); optional.
  RectTransform* FillRect() const { return m_FillRect.Get(); }
  void SetFillRect(RectTransform* r) { m_FillRect = r; }

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;

  Event<void(float)> onValueChanged;

 private:
  void Set(float v, bool notify);
  void UpdateFromPointer(const PointerEventData& e);
  void UpdateVisuals();

  float m_Min = 0.0f;
  float m_Max = 1.0f;
  bool m_WholeNumbers = false;
  Direction m_Direction = Direction::LeftToRight;
  float m_Value = 0.0f;
  Handle<RectTransform> m_FillRect;
};

// A one-line text entry. A click focuses it; typed text (UISystem::TypeText) goes to the
// focused field; the return key or a click elsewhere ends the edit.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "InputField"; }
  void Load(const nlohmann::json& data) override;
  std::string Describe() const override;

  const std::string& GetText() const { return m_Text; }
  // Raises onValueChanged when the text changes (cut to the character limit).
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  // 0 = no limit; counted in code points.
  int CharacterLimit() const { return m_CharacterLimit; }
  void SetCharacterLimit(int limit) { m_CharacterLimit = limit < 0 ? 0 : limit; }
  bool IsFocused() const { return m_Focused; }

  void ActivateInputField();
  // Ends the edit: raises onEndEdit with the text.
  void DeactivateInputField();
  // Typing: appends what fits and raises onValueChanged.
  void AppendText(const std::string& typed);
  // Removes the last code point.
  void Backspace();

  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;

  Event<void(const std::string&)> onValueChanged;
  Event<void(const std::string&)> onEndEdit;

 private:
  std::string Limited(std::string text) const;

  std::string m_Text;
  int m_CharacterLimit = 0;
  bool m_Focused = false;
};

}  // namespace engine::ui
