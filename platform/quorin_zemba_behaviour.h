#pragma once
// The publisher SDK's initialisation as the game waits for it. The desktop stand-in of the SDK
// has nothing to fetch: it reports itself initialised at its m_InitFrames-th tick (a later
// frame than the one it was created in, as the SDK does), and at once to a subscriber that
// comes after that.

#include <functional>

#include "engine/di/container.h"
#include "engine/event.h"

namespace platform {

class QuorinZembaBehaviour final : public engine::di::ITickable {
 public:
  explicit QuorinZembaBehaviour(int initFrames = 1) : m_InitFrames(initFrames) {}

  bool IsInitialized() const { return m_IsInitialized; }
  // Runs the callback at once when initialised (returns 0), else subscribes it to the
  // initialisation-finished event (returns the token to unsubscribe with).
  engine::EventToken SubscribeOnInitFinishedEvent(std::function<void()> callback);
  void UnSubscribeOnInitFinishedEvent(engine::EventToken token) { m_OnInitFinished.Remove(token); }

  void Tick() override;

 private:
  void FinishInitialization();

  engine::Event<void()> m_OnInitFinished;
  int m_InitFrames;
  int m_Ticks = 0;
  bool m_IsInitialized = false;
};

}  // namespace platform
