#pragma once
// The engine's frame loop: owns the Time, the routine and task schedulers and the
// SceneManager, and runs one frame in this order:
//   1. Time.BeginFrame(dt)
//   2. queued scene loads/unloads; Start of components that have not started
//   3. fixed steps: as many steps of FixedDeltaTime as the scaled time owes (accumulated),
//      at most MaxFixedStepsPerFrame (the excess is dropped so a long frame never spirals);
//      each step: components' FixedUpdate, routines waiting for the fixed step, OnFixedStep.
//      A time scale or fixed delta of 0 runs none; at time scale 0 the fraction of a step owed
//      stays owed until time moves again. The fixed delta is never multiplied by the
//      time scale (the game scales it itself for slow motion).
//   4. Start of components created since; OnTick (service ticks); components' Update
//   5. routines, then tasks, resumed
//   6. OnLateTick; components' LateUpdate
//   7. routines waiting for the end of the frame; OnEndOfFrame; destruction of the objects
//      destroyed during the frame
// An exception escaping a callback, routine, task wait or tick handler is logged with
// engine::log::Exception and the frame goes on (a throwing event handler ends that event's
// dispatch for the frame).

#include <cstdint>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

namespace engine {

class FrameLoop {
 public:
  static constexpr int kDefaultMaxFixedSteps = 8;

  FrameLoop();
  // Scene objects go first (their OnDisable/OnDestroy run), then routines and tasks.
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  Time& GetTime() { return m_Time; }
  const Time& GetTime() const { return m_Time; }
  SceneManager& Scenes() { return m_Scenes; }
  RoutineScheduler& Routines() { return m_Routines; }
  TaskScheduler& Tasks() { return m_Tasks; }

  // One frame of unscaled length dt seconds (negative taken as 0).
  void Frame(float dt);
  // Headless runner: n frames of dt each, stopping early when a quit is requested.
  // Returns the number of frames run.
  std::int64_t RunFrames(std::int64_t n, float dt);

  int MaxFixedStepsPerFrame() const { return m_MaxFixedSteps; }
  void SetMaxFixedStepsPerFrame(int n) { m_MaxFixedSteps = n < 1 ? 1 : n; }
  // Fixed steps run in the last frame.
  int FixedStepsLastFrame() const { return m_FixedStepsLastFrame; }

  void RequestQuit() { m_QuitRequested = true; }
  bool QuitRequested() const { return m_QuitRequested; }

  // After each fixed step (physics subscribes).
  Event<void()> OnFixedStep;
  // Before the components' Update (container tickables subscribe).
  Event<void()> OnTick;
  // Before the components' LateUpdate.
  Event<void()> OnLateTick;
  // At the end of the frame, before destroyed objects go.
  Event<void()> OnEndOfFrame;

 private:
  void RunFixedSteps();
  static void Raise(Event<void()>& e, const char* what);

  Time m_Time;
  RoutineScheduler m_Routines;
  TaskScheduler m_Tasks;
  SceneManager m_Scenes;
  double m_FixedAccumulator = 0.0;
  int m_MaxFixedSteps = kDefaultMaxFixedSteps;
  int m_FixedStepsLastFrame = 0;
  bool m_QuitRequested = false;
};

}  // namespace engine
