#pragma once
// The level's touch input: turns the device pointer's down, hold and up into the three level
// input events that the carrier, its shot and its fever listen to. Positions are screen pixels
// with z = 0. Input starts disabled; the chunk states enable it while the player has control.
//
//   GameInput& input = go.AddComponent<GameInput>();
//   input.SetPointerSource(&pointer);
//   input.OnInputStay.Add([](engine::Vector3 at) { ... });   // every frame while held
//   input.Enable();
//
// Disabling it (Disable(), or the component going inactive) while a finger is down releases
// that finger: OnInputUp is raised with the last position when m_InvokeUpOnDisable is set.

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class PointerSource;
}

namespace level {

class GameInput : public engine::Component {
 public:
  ~GameInput() override;

  // The pointer source bound in the container, when there is one.
  void Inject(engine::di::Container& container) override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The pointer whose edges and position this input reads; null detaches it.
  void SetPointerSource(engine::PointerSource* pointer);

  void Enable() { IsDisabled = false; }
  void Disable();

  // The pointer's edges, also callable directly by whatever delivers pointer events.
  void OnPointerDown(engine::Vector2 at);
  void OnPointerUp(engine::Vector2 at);

  bool IsDragging() const { return m_IsDragging; }
  engine::Vector3 LastPosition() const { return m_LastPosition; }

  bool m_InvokeUpOnDisable = true;
  bool IsDisabled = true;

  engine::Event<void(engine::Vector3)> OnInputDown;
  engine::Event<void(engine::Vector3)> OnInputStay;
  engine::Event<void(engine::Vector3)> OnInputUp;

 private:
  void Release();
  void Detach();

  engine::PointerSource* m_Pointer = nullptr;
  engine::EventToken m_DownToken = 0;
  engine::EventToken m_UpToken = 0;
  engine::Vector3 m_LastPosition;
  bool m_IsDragging = false;
};

}  // namespace level
