/*
 * Keeps a list of shared tweens and moves them forward by the deltas taken from the frame loop's
 * tick and fixed-step events. The factory calls append to that list through Add, Step advances the
 * tweens of one update type, and Compact then drops those that are killed or have gained a parent
 * sequence. Callbacks may add or kill tweens in the middle of a pass, so the stepping and killing
 * passes fix their count up front and hold a shared_ptr to the current tween.
 */
#include "engine/anim/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/time/frame_loop.h"

namespace engine::anim {

namespace {

// A tween that only waits: its end is its point.
class IntervalTween : public Tween {
 public:
  explicit IntervalTween(float duration) : Tween(duration) { SetEase(Ease::Linear); }

 protected:
  void Apply(float, float) override {}
};

}  // namespace

// Splits t into equal half sines with linearly falling height; odd ones point backwards. With
// vibrato 4, elasticity 1 and t = 0.375: s = 1.5, k = 1, f = 0.5, so the height is 3/4 and the
// result is -0.75.
float PunchWave(float t, int vibrato, float elasticity) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  const int waves = vibrato < 1 ? 1 : vibrato;
  float s = t * static_cast<float>(waves);
  int k = static_cast<int>(s);
  if (k >= waves) k = waves - 1;
  float f = s - static_cast<float>(k);
  float amplitude = static_cast<float>(waves - k) / static_cast<float>(waves);
  float sign = k % 2 == 0 ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f);
  return amplitude * sign * std::sin(f * 3.14159265358979f);
}

TweenManager::~TweenManager() {
  // The loop's handlers capture this, so they go before the tweens do.
  Detach();
  // Ends quietly: no completion callbacks run while the engine goes away.
  for (auto& t : m_Tweens) t->m_OnKill = nullptr;
  for (auto& t : m_Tweens) t->FinishKill();
}

void TweenManager::Attach(FrameLoop& loop) {
  Detach();
  m_Loop = &loop;
  m_TickToken = loop.OnTick.Add([this] { Update(m_Loop->GetTime()); });
  m_FixedToken = loop.OnFixedStep.Add([this] { FixedUpdate(m_Loop->GetTime()); });
}

void TweenManager::Detach() {
  if (!m_Loop) return;
  m_Loop->OnTick.Remove(m_TickToken);
  m_Loop->OnFixedStep.Remove(m_FixedToken);
  m_Loop = nullptr;
}

Tweener<float>& TweenManager::VirtualFloat(float from, float to, float duration,
                                           std::function<void(float)> onUpdate) {
  auto& t = To<float>(
      nullptr,
      [cb = std::move(onUpdate)](const float& v) {
        if (cb) cb(v);
      },
      to, duration);
  // There is no getter here; without From the start would stay at T{}, which is 0.
  t.From(from);
  return t;
}

Tween& TweenManager::DelayedCall(float delay, std::function<void()> callback,
                                 bool ignoreTimeScale) {
  Tween& t = Add(std::make_shared<IntervalTween>(delay));
  t.SetUpdate(ignoreTimeScale);
  t.OnComplete(std::move(callback));
  return t;
}

Sequence& TweenManager::CreateSequence() {
  return Add(std::make_shared<Sequence>());
}

int TweenManager::Kill(TweenTarget target, bool complete) {
  int n = 0;
  const std::size_t count = m_Tweens.size();
  // The size is read again because a callback may call Kill, whose Compact shortens the list.
  for (std::size_t i = 0; i < count && i < m_Tweens.size(); ++i) {
    std::shared_ptr<Tween> t = m_Tweens[i];
    // A null target matches the tweens that were never given one.
    if (t->m_Killed || t->m_Parent || t->m_Target != target) continue;
    t->Kill(complete);
    ++n;
  }
  Compact();
  return n;
}

int TweenManager::KillById(std::string_view id, bool complete) {
  int n = 0;
  const std::size_t count = m_Tweens.size();
  for (std::size_t i = 0; i < count && i < m_Tweens.size(); ++i) {
    std::shared_ptr<Tween> t = m_Tweens[i];
    if (t->m_Killed || t->m_Parent || t->m_Id != id) continue;
    t->Kill(complete);
    ++n;
  }
  Compact();
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  const std::size_t count = m_Tweens.size();
  for (std::size_t i = 0; i < count && i < m_Tweens.size(); ++i) {
    std::shared_ptr<Tween> t = m_Tweens[i];
    if (t->m_Killed || t->m_Parent) continue;
    t->Kill(complete);
    ++n;
  }
  Compact();
  return n;
}

bool TweenManager::IsTweening(TweenTarget target) const {
  for (const auto& t : m_Tweens) {
    if (!t->m_Killed && !t->m_Parent && t->m_Target == target) return true;
  }
  return false;
}

std::size_t TweenManager::ActiveCount() const {
  std::size_t n = 0;
  for (const auto& t : m_Tweens) {
    if (!t->m_Killed && !t->m_Parent) ++n;
  }
  return n;
}

void TweenManager::Update(const Time& time) {
  Step(UpdateType::Normal, time.DeltaTime(), time.UnscaledDeltaTime());
}

void TweenManager::FixedUpdate(const Time& time) {
  // Both deltas are the fixed one, so the unscaled flag changes nothing for fixed tweens.
  Step(UpdateType::Fixed, time.FixedDeltaTime(), time.FixedDeltaTime());
}

void TweenManager::Step(UpdateType type, float scaledDt, float unscaledDt) {
  ++m_Depth;
  // Tweens made by callbacks during this step start with the next one.
  const std::size_t count = m_Tweens.size();
  for (std::size_t i = 0; i < count && i < m_Tweens.size(); ++i) {
    std::shared_ptr<Tween> t = m_Tweens[i];
    if (t->m_Killed || t->m_Parent || t->m_Paused || t->m_UpdateType != type) continue;
    t->Advance(t->m_Unscaled ? unscaledDt : scaledDt);
    // The finished tween keeps its slot until Compact, so the indices of this pass stay valid.
    if (t->m_Complete) t->FinishKill();
  }
  --m_Depth;
  Compact();
}

void TweenManager::Compact() {
  // A depth count, not a flag: a Step or Kill called from a callback must not shift the list under
  // the outer Step, which compacts once it is done.
  if (m_Depth > 0) return;
  std::erase_if(m_Tweens,
                [](const std::shared_ptr<Tween>& t) { return t->m_Killed || t->m_Parent; });
}

}  // namespace engine::anim
