#pragma once
// Calls listeners for pointer events on its object, per event type. Like any component
// implementing the drag handlers, it takes drags from the objects above it.

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

enum class EventTriggerType {
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
};

class EventTrigger final : public UIBehaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
 public:
  struct Entry {
    EventTriggerType eventID;
    Event<void(PointerEventData&)> callback;
  };

  const char* TypeName() const override { return "EventTrigger"; }
  std::string Describe() const override;

  // The entry for the type, made when missing; its callback is where listeners go.
  Entry& GetOrAddEntry(EventTriggerType type);
  EventToken AddListener(EventTriggerType type, Event<void(PointerEventData&)>::Handler handler);
  const std::vector<std::unique_ptr<Entry>>& Triggers() const { return m_Entries; }

  void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    Raise(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }

 private:
  void Raise(EventTriggerType type, PointerEventData& e);
  std::vector<std::unique_ptr<Entry>> m_Entries;
};

}  // namespace engine::ui
