#include "engine/time/frame_loop.h"

#include <cmath>
#include <exception>

#include "engine/log/log.h"

namespace engine {

FrameLoop::FrameLoop()
    : m_Routines(m_Time), m_Tasks(m_Time), m_Scenes(m_Time, m_Routines, m_Tasks) {}

FrameLoop::~FrameLoop() = default;

void FrameLoop::Raise(Event<void()>& e, const char* what) {
  try {
    e.Invoke();
  } catch (const std::exception& ex) {
    log::Exception(what, ex);
  } catch (...) {
    log::UnknownException(what);
  }
}

void FrameLoop::RunFixedSteps() {
  m_FixedStepsLastFrame = 0;
  // Time stands still: no step, and what was owed before stays owed, so the physics clock
  // resumes in step with the game clock (a freeze sets the step length to 0 as well).
  if (!(m_Time.TimeScale() > 0.0f)) return;
  const double fixed = static_cast<double>(m_Time.FixedDeltaTime());
  if (fixed <= 0.0) {
    m_FixedAccumulator = 0.0;  // time passes with no step length: nothing owed
    return;
  }
  m_FixedAccumulator += static_cast<double>(m_Time.DeltaTime());
  // Tolerance for float frame lengths that are whole multiples of the step.
  const double eps = fixed * 1e-5;
  int steps = 0;
  while (m_FixedAccumulator + eps >= fixed && steps < m_MaxFixedSteps) {
    m_FixedAccumulator -= fixed;
    ++steps;
    m_Time.SetInFixedStep(true);
    m_Time.AdvanceFixedTime(fixed);
    m_Scenes.RunFixedUpdate();
    m_Routines.ResumeFixedUpdate();
    Raise(OnFixedStep, "OnFixedStep");
    m_Time.SetInFixedStep(false);
  }
  // A frame that owes more steps than the cap drops the excess instead of spiralling.
  if (m_FixedAccumulator + eps >= fixed) m_FixedAccumulator = std::fmod(m_FixedAccumulator, fixed);
  if (m_FixedAccumulator < 0.0) m_FixedAccumulator = 0.0;
  m_FixedStepsLastFrame = steps;
}

void FrameLoop::Frame(float dt) {
  if (!(dt >= 0.0f) || std::isinf(dt)) dt = 0.0f;  // negative, NaN or infinite
  m_Time.BeginFrame(dt);
  m_Scenes.ProcessSceneOperations();
  m_Scenes.RunPendingStarts();
  RunFixedSteps();
  m_Scenes.RunPendingStarts();
  Raise(OnTick, "OnTick");
  m_Scenes.RunUpdate();
  m_Routines.ResumeUpdate();
  m_Tasks.Tick();
  Raise(OnLateTick, "OnLateTick");
  m_Scenes.RunLateUpdate();
  m_Routines.ResumeEndOfFrame();
  Raise(OnEndOfFrame, "OnEndOfFrame");
  m_Scenes.FlushDestroyed();
}

std::int64_t FrameLoop::RunFrames(std::int64_t n, float dt) {
  std::int64_t ran = 0;
  for (; ran < n && !m_QuitRequested; ++ran) Frame(dt);
  return ran;
}

}  // namespace engine
