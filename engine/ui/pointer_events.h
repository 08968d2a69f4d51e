#pragma once
// Pointer events and the handler interfaces UI components implement. The UI system sends an
// event to the nearest object, from the hit object upwards, that has an enabled component
// implementing the handler; every such component on that object gets it.

#include "engine/math/vector.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;                    // screen pixels
  Vector2 delta;                       // since the last move
  Vector2 pressPosition;               // where the press began
  GameObject* hitObject = nullptr;     // the topmost raycast target under the pointer
  GameObject* pointerPress = nullptr;  // receiver of down/up/click
  GameObject* pointerDrag = nullptr;   // receiver of the drag events
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // a potential-drag handler may clear it
  int clickCount = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
