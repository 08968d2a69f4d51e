/*
 * Runs single tweens and sequences from an elapsed time. Tween::Render works out delay, loop and
 * position from that time and passes the eased value to the virtual Apply. A Sequence is itself a
 * Tween whose Apply renders its children at its own inner time, so easing, loops and nesting work
 * the same for both. User callbacks may kill the tween that runs them, so the code tests for that
 * before going on. Sequences must be filled before their first Apply, which locks them.
 */
#include "engine/anim/tween.h"

#include <cmath>
#include <exception>

#include "engine/log/log.h"

namespace engine::anim {

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  m_Ease = ease;
  m_Overshoot = overshoot;
  m_Period = period;
  // EaseValue prefers a custom curve, so an old one must be dropped for the named ease to take
  // effect.
  m_Curve = nullptr;
  return *this;
}

// The named ease is kept, and an empty function brings it back into use.
Tween& Tween::SetEase(std::function<float(float)> curve) {
  m_Curve = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  m_Delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Normalises the count: any negative value means forever and is stored as -1, and 0 plays once.
  m_Loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  m_LoopType = type;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  m_Unscaled = unscaled;
  return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool unscaled) {
  m_UpdateType = type;
  m_Unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
  m_Target = target;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  m_Id = std::move(id);
  return *this;
}

Tween& Tween::OnStart(Callback cb) {
  m_OnStart = std::move(cb);
  return *this;
}
Tween& Tween::OnUpdate(Callback cb) {
  m_OnUpdate = std::move(cb);
  return *this;
}
Tween& Tween::OnStepComplete(Callback cb) {
  m_OnStepComplete = std::move(cb);
  return *this;
}
Tween& Tween::OnComplete(Callback cb) {
  m_OnComplete = std::move(cb);
  return *this;
}
Tween& Tween::OnKill(Callback cb) {
  m_OnKill = std::move(cb);
  return *this;
}

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
float Tween::FullDuration() const {
  if (m_Loops < 0) return std::numeric_limits<float>::infinity();
  return m_Delay + m_Duration * static_cast<float>(m_Loops);
}

float Tween::EaseValue(float t) const {
  if (m_Curve) return m_Curve(t);
  return Evaluate(m_Ease, t, m_Overshoot, m_Period);
}

// Exceptions from user code are logged and stopped here, so one failing callback does not break
// off the update of the tween.
void Tween::RunCallback(const Callback& cb, const char* what) {
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    log::Exception(what, e);
  } catch (...) {
    log::UnknownException(what);
  }
}

// m_Begun is left set, so a replay runs OnStart again but not Begin.
void Tween::ResetForReplay() {
  m_Elapsed = 0.0f;
  m_LoopsDone = 0;
  m_Started = false;
  m_Complete = false;
  OnLoopRestart();
}

// Takes the absolute time since the tween's start, delay included, not a time step. A parent
// sequence may pass smaller values than before when it runs backwards.
void Tween::Render(float elapsed) {
  if (m_Killed) return;
  m_Elapsed = elapsed;
  if (elapsed < m_Delay) {
    // A sequence running backwards (yoyo) brings a started child back to its start.
    if (m_Started && m_Parent) Apply(EaseValue(0.0f), 0.0f);
    return;
  }
  if (!m_Started) {
    m_Started = true;
    if (!m_Begun) {
      m_Begun = true;
      Begin();
    }
    RunCallback(m_OnStart, "tween OnStart");
    if (m_Killed) return;
  }

  int loops = m_Loops;
  // Inside a sequence a forever tween counts as one loop, matching the length that Sequence::Place
  // reserves for it.
  if (loops < 0 && m_Parent) loops = 1;
  // Set by Kill to give a forever tween a last loop to finish on.
  if (loops < 0 && m_FinishLoops > 0) loops = m_FinishLoops;
  const float local = elapsed - m_Delay;
  bool done = false;
  int loopIndex = 0;
  float pos = 0.0f;
  if (m_Duration <= 0.0f) {
    // Nothing to run through: the end at once (also for forever tweens, which would spin).
    done = true;
    loopIndex = loops > 0 ? loops - 1 : 0;
    pos = 0.0f;
  } else if (loops > 0 && local >= m_Duration * static_cast<float>(loops)) {
    // The exact end needs its own branch: with duration 2 and 3 loops, local 6 would floor to loop
    // 3, one past the last. Here it becomes the end of loop 2.
    done = true;
    loopIndex = loops - 1;
    pos = m_Duration;
  } else {
    loopIndex = static_cast<int>(std::floor(local / m_Duration));
    pos = local - static_cast<float>(loopIndex) * m_Duration;
  }

  // A large step can jump over whole loops. Each one is first brought to its end value, so going
  // from local 1 to 5 with duration 2 finishes loops 0 and 1 before loop 2 is shown.
  while (m_LoopsDone < loopIndex) {
    const bool wasBackwards = m_LoopType == LoopType::Yoyo && m_LoopsDone % 2 == 1;
    // A backwards yoyo loop ends at the start position.
    const float endPos = wasBackwards ? 0.0f : m_Duration;
    Apply(EaseValue(m_Duration > 0.0f ? endPos / m_Duration : 1.0f), endPos);
    if (m_Killed) return;
    ++m_LoopsDone;
    if (m_LoopType == LoopType::Restart) OnLoopRestart();
    RunCallback(m_OnStepComplete, "tween OnStepComplete");
    if (m_Killed) return;
  }

  const bool backwards = m_LoopType == LoopType::Yoyo && loopIndex % 2 == 1;
  // Avoids dividing by a zero duration; the eased end value is applied directly.
  if (m_Duration <= 0.0f) {
    Apply(EaseValue(1.0f), 0.0f);
  } else {
    // With duration 2 and yoyo, local 3.5 is loop 1 at pos 1.5, played backwards, so t is 0.5.
    const float t = backwards ? m_Duration - pos : pos;
    Apply(EaseValue(t / m_Duration), t);
  }
  if (m_Killed) return;
  RunCallback(m_OnUpdate, "tween OnUpdate");
  if (m_Killed) return;
  // The flag keeps OnComplete to one call per play, even if later renders are also past the end.
  if (done && !m_Complete) {
    m_Complete = true;
    RunCallback(m_OnComplete, "tween OnComplete");
  }
}

void Tween::Kill(bool complete) {
  if (m_Killed) return;
  if (complete && !m_Complete) {
    if (m_Loops < 0) {
      // Finishes the loop in progress. An even yoyo count would end back at the start, so one more
      // is added: with 1 loop done, n goes from 2 to 3.
      int n = m_LoopsDone + 1;
      if (m_LoopType == LoopType::Yoyo && n % 2 == 0) ++n;
      m_FinishLoops = n;
    }
    int loops = m_Loops < 0 ? m_FinishLoops : m_Loops;
    Render(m_Delay + m_Duration * static_cast<float>(loops));
    if (m_Killed) return;
    // Rounding in the end time can leave Render just short of done, so completion is ensured here.
    if (!m_Complete) {
      m_Complete = true;
      RunCallback(m_OnComplete, "tween OnComplete");
    }
  }
  FinishKill();
}

void Tween::FinishKill() {
  if (m_Killed) return;
  // Set before any callback runs, so a Kill from within OnKill returns at once.
  m_Killed = true;
  if (m_IsSequence) {
    // Children are killed first, so their OnKill runs before that of the sequence.
    for (auto& item : static_cast<Sequence*>(this)->m_Items) {
      if (item.tween) item.tween->FinishKill();
    }
  }
  if (!m_KillNotified) {
    m_KillNotified = true;
    RunCallback(m_OnKill, "tween OnKill");
  }
}

// ---- Sequence ----

bool Sequence::Adopt(Tween& tween) {
  // A refused tween leaves both sides unchanged; the callers then return without placing it.
  if (m_Locked) {
    log::Error("Sequence: cannot add to a sequence that has already started");
    return false;
  }
  if (&tween == this || tween.m_Parent || tween.m_Started || tween.m_Killed) {
    log::Error("Sequence: a tween can join one sequence only, before it starts");
    return false;
  }
  if (tween.m_Loops < 0) {
    log::Warning("Sequence: a forever-looping tween plays once inside a sequence");
  }
  tween.m_Parent = this;
  return true;
}

void Sequence::Grow(float end) {
  if (end > m_Duration) m_Duration = end;
}

void Sequence::Place(float start, Tween& tween) {
  Item item;
  item.start = start;
  // The sequence shares ownership of the child, which must therefore already be held by a
  // shared_ptr.
  item.tween = tween.shared_from_this();
  m_Items.push_back(std::move(item));
  int loops = tween.m_Loops < 0 ? 1 : tween.m_Loops;
  // The child's delay and loops count towards the length: start 1, delay 0.5, duration 2 and 2
  // loops end at 5.5.
  Grow(start + tween.m_Delay + tween.m_Duration * static_cast<float>(loops));
}

Sequence& Sequence::Append(Tween& tween) {
  if (!Adopt(tween)) return *this;
  // Must be noted before Place extends m_Duration, because a following Join starts here.
  m_LastAppendStart = m_Duration;
  Place(m_Duration, tween);
  return *this;
}

Sequence& Sequence::Join(Tween& tween) {
  if (!Adopt(tween)) return *this;
  Place(m_LastAppendStart, tween);
  return *this;
}

Sequence& Sequence::Insert(float atPosition, Tween& tween) {
  if (!Adopt(tween)) return *this;
  Place(atPosition < 0.0f ? 0.0f : atPosition, tween);
  return *this;
}

Sequence& Sequence::Prepend(Tween& tween) {
  if (!Adopt(tween)) return *this;
  int loops = tween.m_Loops < 0 ? 1 : tween.m_Loops;
  float len = tween.m_Delay + tween.m_Duration * static_cast<float>(loops);
  // Everything already placed moves back by the full length of the new tween, including its delay
  // and loops.
  for (auto& item : m_Items) item.start += len;
  m_LastAppendStart = 0.0f;
  m_Duration += len;
  Item item;
  item.start = 0.0f;
  item.tween = tween.shared_from_this();
  // Inserted at the front, so later items still win when they write the same value.
  m_Items.insert(m_Items.begin(), std::move(item));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (m_Locked) return *this;
  if (seconds > 0.0f) {
    // A Join after an interval starts together with the interval, not after it.
    m_LastAppendStart = m_Duration;
    m_Duration += seconds;
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (m_Locked || seconds <= 0.0f) return *this;
  for (auto& item : m_Items) item.start += seconds;
  m_Duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(Callback cb) {
  return InsertCallback(m_Duration, std::move(cb));
}

Sequence& Sequence::InsertCallback(float atPosition, Callback cb) {
  if (m_Locked) {
    log::Error("Sequence: cannot add to a sequence that has already started");
    return *this;
  }
  Item item;
  item.start = atPosition < 0.0f ? 0.0f : atPosition;
  item.callback = std::move(cb);
  // A callback placed past the end lengthens the sequence so that its time is reached.
  Grow(item.start);
  m_Items.push_back(std::move(item));
  return *this;
}

void Sequence::Apply(float eased, float loopTime) {
  m_Locked = true;
  // The sequence's own ease bends the time its children see: duration 4 and an eased value of 0.25
  // put them at 1.
  const float inner = Duration() > 0.0f ? eased * Duration() : loopTime;
  const bool forward = inner >= m_PrevTime;
  m_PrevTime = inner;
  // Items run in the order they were added, so a later tween of the same value wins.
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    Item& item = m_Items[i];
    if (item.tween) {
      // The local copy keeps the child alive while its callbacks run.
      std::shared_ptr<Tween> t = item.tween;
      // Before the item's start this is negative, which the child treats as still being in its
      // delay.
      t->Render(inner - item.start);
    } else if (forward && !item.fired && inner >= item.start) {
      // Marked before the call, so the callback fires once until OnLoopRestart clears the flag.
      item.fired = true;
      Callback cb = item.callback;
      RunCallback(cb, "sequence callback");
    }
    if (!IsActive()) return;
  }
}

void Sequence::OnLoopRestart() {
  // Below any valid time, so a first step at 0 counts as forward and callbacks placed at 0 can
  // fire again.
  m_PrevTime = -1.0f;
  for (auto& item : m_Items) {
    item.fired = false;
    if (item.tween) item.tween->ResetForReplay();
  }
}

}  // namespace engine::anim
