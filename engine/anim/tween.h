#pragma once
// Tweens: values moved from a start to an end over time along an ease, with delays, loops,
// callbacks, scaled or unscaled time, and sequences that place tweens and callbacks on one
// timeline. Tweens are owned by one TweenManager (stepped by the frame loop); callers keep a
// `Tween&` only while they configure it and a TweenHandle to reach it later.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ease.h"

namespace engine::anim {

class TweenManager;
class Sequence;

enum class LoopType { Restart, Yoyo };

// Which step of the frame loop advances a tween.
enum class UpdateType { Normal, Fixed };

// What a tween animates, so that all tweens of one thing can be killed together.
using TweenTarget = const void*;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; they take effect when set before the tween starts.
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0.0f);
  // A custom curve over normalised time (an animation curve); replaces the ease.
  Tween& SetEase(std::function<float(float)> curve);
  Tween& SetDelay(float seconds);
  // loops: 1 plays once, -1 forever (a forever tween inside a sequence plays once).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Unscaled tweens run on real frame time and ignore the time scale.
  Tween& SetUpdate(bool unscaled);
  Tween& SetUpdate(UpdateType type, bool unscaled = false);
  Tween& SetTarget(TweenTarget target);
  Tween& SetId(std::string id);

  Tween& OnStart(Callback cb);
  Tween& OnUpdate(Callback cb);
  // After each loop but the last.
  Tween& OnStepComplete(Callback cb);
  Tween& OnComplete(Callback cb);
  // When the tween is removed, completed or not.
  Tween& OnKill(Callback cb);

  // Ends the tween now. With complete = true it first jumps to its end value and runs
  // OnComplete (a forever tween ends at the end of one loop).
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause() { m_Paused = true; }
  void Play() { m_Paused = false; }

  bool IsActive() const { return !m_Killed; }
  bool IsPlaying() const { return !m_Killed && !m_Paused; }
  bool IsComplete() const { return m_Complete; }
  bool IsStarted() const { return m_Started; }
  float Delay() const { return m_Delay; }
  float Duration() const { return m_Duration; }
  int Loops() const { return m_Loops; }
  // Delay plus all loops; infinity for a forever tween.
  float FullDuration() const;
  // Seconds since creation (or since its place in a sequence), delay included.
  float Elapsed() const { return m_Elapsed; }
  TweenTarget Target() const { return m_Target; }
  const std::string& Id() const { return m_Id; }
  UpdateType GetUpdateType() const { return m_UpdateType; }
  bool IsUnscaled() const { return m_Unscaled; }
  bool InSequence() const { return m_Parent != nullptr; }

 protected:
  explicit Tween(float duration) : m_Duration(duration < 0.0f ? 0.0f : duration) {}

  // Captures what the tween starts from (when its delay has passed).
  virtual void Begin() {}
  // Shows the tween at `eased` progress (0..1 along the ease) of one loop; `loopTime` is the
  // plain seconds into that loop (sequences place their children by it).
  virtual void Apply(float eased, float loopTime) = 0;
  // A restart loop of this tween begins again (sequences replay their children).
  virtual void OnLoopRestart() {}
  // Back to the unstarted state, before a sequence replays it.
  void ResetForReplay();

  float EaseValue(float t) const;

 private:
  friend class TweenManager;
  friend class Sequence;

  // Moves the tween to `elapsed` seconds since its start point; returns false once it is over.
  void Render(float elapsed);
  void Advance(float dt) { Render(m_Elapsed + dt); }
  void RunCallback(const Callback& cb, const char* what);
  void FinishKill();

  // settings
  float m_Duration;
  float m_Delay = 0.0f;
  int m_Loops = 1;
  LoopType m_LoopType = LoopType::Restart;
  Ease m_Ease = Ease::OutQuad;
  float m_Overshoot = kDefaultOvershoot;
  float m_Period = 0.0f;
  std::function<float(float)> m_Curve;
  bool m_Unscaled = false;
  UpdateType m_UpdateType = UpdateType::Normal;
  TweenTarget m_Target = nullptr;
  std::string m_Id;
  Callback m_OnStart, m_OnUpdate, m_OnStepComplete, m_OnComplete, m_OnKill;

  // state
  float m_Elapsed = 0.0f;
  int m_LoopsDone = 0;
  bool m_Started = false;
  bool m_Begun = false;  // the start value is captured once, replays reuse it
  bool m_Complete = false;
  bool m_Killed = false;
  bool m_Paused = false;
  bool m_KillNotified = false;
  int m_FinishLoops = 0;  // loops a forever tween plays when completed by force
  Sequence* m_Parent = nullptr;

 protected:
  bool m_IsSequence = false;
};

// Keeps a tween reachable after it was configured; reads as inactive once it is gone.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& tween) : m_Tween(tween.weak_from_this()) {}  // NOLINT: implicit on purpose

  bool IsActive() const {
    auto t = m_Tween.lock();
    return t && t->IsActive();
  }
  // Kills the tween when it still runs; nothing otherwise.
  void Kill(bool complete = false) {
    if (auto t = m_Tween.lock()) t->Kill(complete);
  }
  Tween* Get() const {
    auto t = m_Tween.lock();
    return t && t->IsActive() ? t.get() : nullptr;
  }
  void Reset() { m_Tween.reset(); }

 private:
  std::weak_ptr<Tween> m_Tween;
};

// A tween of one value of type T (float, vectors, colours: anything with +, - and * float).
template <class T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Tweener(Getter getter, Setter setter, T end, float duration)
      : Tween(duration), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(end) {}

  // Starts from this value instead of the value read when the tween starts.
  Tweener& From(T start) {
    m_HasFrom = true;
    m_Start = start;
    return *this;
  }
  // The end is taken as an offset from the start.
  Tweener& SetRelative(bool relative = true) {
    m_Relative = relative;
    return *this;
  }
  const T& StartValue() const { return m_Start; }
  const T& EndValue() const { return m_EndResolved; }

 protected:
  void Begin() override {
    if (!m_HasFrom && m_Getter) m_Start = m_Getter();
    m_EndResolved = m_Relative ? m_Start + m_End : m_End;
  }
  void Apply(float eased, float) override {
    if (m_Setter) m_Setter(m_Start + (m_EndResolved - m_Start) * eased);
  }

 private:
  Getter m_Getter;
  Setter m_Setter;
  T m_End;
  T m_Start{};
  T m_EndResolved{};
  bool m_HasFrom = false;
  bool m_Relative = false;
};

// An offset curve around the value the tween starts from; the value ends where it started.
// Used for punches and shakes: offset(t) gives the offset at normalised time t.
template <class T>
class OffsetTweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Offset = std::function<T(float)>;

  OffsetTweener(Getter getter, Setter setter, Offset offset, float duration)
      : Tween(duration),
        m_Getter(std::move(getter)),
        m_Setter(std::move(setter)),
        m_Offset(std::move(offset)) {
    SetEase(Ease::Linear);
  }

 protected:
  void Begin() override {
    if (m_Getter) m_Start = m_Getter();
  }
  void Apply(float eased, float) override {
    if (m_Setter && m_Offset) m_Setter(m_Start + m_Offset(eased));
  }

 private:
  Getter m_Getter;
  Setter m_Setter;
  Offset m_Offset;
  T m_Start{};
};

// Tweens and callbacks on one timeline. Append places after everything so far, Join at the
// start of the last appended item, Insert at a fixed time. Tweens given to a sequence belong
// to it: the manager no longer steps them on their own.
class Sequence : public Tween {
 public:
  Sequence() : Tween(0.0f) {
    m_IsSequence = true;
    SetEase(Ease::Linear);
  }

  Sequence& Append(Tween& tween);
  Sequence& Join(Tween& tween);
  Sequence& Insert(float atPosition, Tween& tween);
  Sequence& Prepend(Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(Callback cb);
  Sequence& InsertCallback(float atPosition, Callback cb);

  std::size_t ItemCount() const { return m_Items.size(); }

 protected:
  friend class Tween;
  void Apply(float eased, float loopTime) override;
  void OnLoopRestart() override;

 private:
  struct Item {
    float start = 0.0f;
    std::shared_ptr<Tween> tween;  // null for a callback
    Callback callback;
    bool fired = false;
  };
  bool Adopt(Tween& tween);
  void Place(float start, Tween& tween);
  void Grow(float end);

  std::vector<Item> m_Items;
  float m_LastAppendStart = 0.0f;
  float m_PrevTime = -1.0f;
  bool m_Locked = false;  // started: no more items
};

}  // namespace engine::anim
