#pragma once
// Drag directions from the pointer, for a receiver on the same object.

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine::ui {
class UISystem;
}

namespace foundation {

class IDirectionControlsReceiver {
 public:
  virtual ~IDirectionControlsReceiver() = default;
  virtual void OnTouchDown() = 0;
  virtual void OnDrag(engine::Vector2 direction) = 0;
  virtual void OnTouchUp() = 0;
};

class DirectionControls : public engine::Component {
 public:
  float sensivityX = 100.0f;
  float sensivityY = 100.0f;
  bool filterTouchByPosition = false;
  engine::Rect viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
  engine::ui::UISystem* m_UI = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  // The application gained or lost focus: input is ignored for 1 s of real time.
  void OnApplicationFocus(bool focus);

 private:
  bool InZone(engine::Vector2 p) const;
  IDirectionControlsReceiver* m_Receiver = nullptr;
  engine::Vector2 m_LastMousePosition;
  engine::Rect m_TouchZoneRect;
  bool m_IsHolding = false;
  double m_FocusTime = -1000.0;
  int m_Pointer = -1;
};

}  // namespace foundation
