/*
 * Builds tweens that read and write one Transform property through a pair of lambdas. The move,
 * scale and rotate functions share Make, which uses TweenManager::To; the punch and shake
 * functions repeat its pattern around Punch and Shake. In each case the lambdas hold a Handle and
 * test it on every read and write, and the Transform is set as the tween's target. The returned
 * reference lets the caller go on configuring the tween.
 */
#include "engine/anim/transform_tweens.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine::anim {

namespace {

// Scales each axis by its own factor, so an axis with strength 0 does not shake. It is handed to
// TweenManager::Shake as the way to combine a Vector3 with three numbers.
Vector3 Shake(const Vector3& s, float r1, float r2, float r3) {
  return {s.x * r1, s.y * r2, s.z * r3};
}

// Get and Set are copied into the tween's lambdas, so they must not refer to locals of the caller.
// They receive a live Transform, because the handle is tested before either is called.
template <class Get, class Set>
Tweener<Vector3>& Make(TweenManager& tweens, Transform& t, Vector3 end, float duration, Get get,
                       Set set) {
  // The tween can outlive the Transform, so the lambdas capture a handle rather than the reference
  // t.
  Handle<Transform> h(t);
  // With the Transform gone there is nothing to read, and a zero vector stands in.
  auto& tw = tweens.To<Vector3>([h, get]() { return h ? get(*h.Get()) : Vector3{}; },
                                [h, set](const Vector3& v) {
                                  if (Transform* p = h.Get()) set(*p, v);
                                },
                                end, duration);
  // A separate statement because Tween::SetTarget returns a plain Tween&, while callers need the
  // typed tweener.
  tw.SetTarget(&t);
  return tw;
}

}  // namespace

// Getter and setter must use the same space: here Position with SetPosition, in DOLocalMove the
// local pair. Mixing them would make the start value wrong under a parent.
Tweener<Vector3>& DOMove(TweenManager& tweens, Transform& t, Vector3 end, float duration) {
  return Make(
      tweens, t, end, duration, [](Transform& x) { return x.Position(); },
      [](Transform& x, const Vector3& v) { x.SetPosition(v); });
}

Tweener<Vector3>& DOLocalMove(TweenManager& tweens, Transform& t, Vector3 end, float duration) {
  return Make(
      tweens, t, end, duration, [](Transform& x) { return x.LocalPosition(); },
      [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); });
}

Tweener<Vector3>& DOScale(TweenManager& tweens, Transform& t, Vector3 end, float duration) {
  return Make(
      tweens, t, end, duration, [](Transform& x) { return x.LocalScale(); },
      [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
}

Tweener<Vector3>& DOScale(TweenManager& tweens, Transform& t, float end, float duration) {
  // Uniform scale: an end of 2 becomes {2, 2, 2}.
  return DOScale(tweens, t, Vector3{end, end, end}, duration);
}

// Angles are blended as plain numbers, with no search for the shorter way round: a start read as
// 350 with an end of 10 turns back through 340 degrees.
Tweener<Vector3>& DOLocalRotate(TweenManager& tweens, Transform& t, Vector3 endEuler,
                                float duration) {
  return Make(
      tweens, t, endEuler, duration, [](Transform& x) { return x.LocalEulerAngles(); },
      [](Transform& x, const Vector3& v) { x.SetLocalEulerAngles(v); });
}

// Make is tied to To and its absolute end value, so the handle pattern is written out here; punch
// is passed where Make passes an end.
OffsetTweener<Vector3>& DOPunchScale(TweenManager& tweens, Transform& t, Vector3 punch,
                                     float duration, int vibrato, float elasticity) {
  Handle<Transform> h(t);
  auto& tw = tweens.Punch<Vector3>([h] { return h ? h->LocalScale() : Vector3{}; },
                                   [h](const Vector3& v) {
                                     if (Transform* p = h.Get()) p->SetLocalScale(v);
                                   },
                                   punch, duration, vibrato, elasticity);
  tw.SetTarget(&t);
  return tw;
}

OffsetTweener<Vector3>& DOPunchPosition(TweenManager& tweens, Transform& t, Vector3 punch,
                                        float duration, int vibrato, float elasticity) {
  Handle<Transform> h(t);
  auto& tw = tweens.Punch<Vector3>([h] { return h ? h->LocalPosition() : Vector3{}; },
                                   [h](const Vector3& v) {
                                     if (Transform* p = h.Get()) p->SetLocalPosition(v);
                                   },
                                   punch, duration, vibrato, elasticity);
  tw.SetTarget(&t);
  return tw;
}

// Strength is given per axis and combined by the Shake function above.
OffsetTweener<Vector3>& DOShakePosition(TweenManager& tweens, Transform& t, float duration,
                                        Vector3 strength, int vibrato) {
  Handle<Transform> h(t);
  auto& tw = tweens.Shake<Vector3>([h] { return h ? h->LocalPosition() : Vector3{}; },
                                   [h](const Vector3& v) {
                                     if (Transform* p = h.Get()) p->SetLocalPosition(v);
                                   },
                                   strength, duration, vibrato, Shake);
  tw.SetTarget(&t);
  return tw;
}

// Same as DOShakePosition, but on the local scale.
OffsetTweener<Vector3>& DOShakeScale(TweenManager& tweens, Transform& t, float duration,
                                     Vector3 strength, int vibrato) {
  Handle<Transform> h(t);
  auto& tw = tweens.Shake<Vector3>([h] { return h ? h->LocalScale() : Vector3{}; },
                                   [h](const Vector3& v) {
                                     if (Transform* p = h.Get()) p->SetLocalScale(v);
                                   },
                                   strength, duration, vibrato, Shake);
  tw.SetTarget(&t);
  return tw;
}

}  // namespace engine::anim
