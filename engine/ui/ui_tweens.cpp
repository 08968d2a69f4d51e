/*
 * Binds UI component properties to the tween manager. Each public function supplies a getter and a
 * setter for one property and hands them to Make, which wraps both in a handle check, starts the
 * tween and tags it with the component. The caller gets the manager's own tweener by reference, so
 * further settings are made on that object. No start value is passed in: the tweener reads it
 * through the getter.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// V is the tweened value's type and is named by the caller; C, Get and Set are deduced. The setter
// runs on the live component, so a property's usual side effects happen at each step.
template <class V, class C, class Get, class Set>
anim::Tweener<V>& Make(anim::TweenManager& tweens, C& target, V end, float duration, Get get,
                       Set set) {
  // The closures keep this handle instead of the reference, which would dangle once the component
  // is destroyed. A read after that gives V{}, and a write does nothing.
  Handle<C> h(target);
  auto& tw = tweens.To<V>([h, get]() { return h ? get(*h.Get()) : V{}; },
                          [h, set](const V& v) {
                            if (C* p = h.Get()) set(*p, v);
                          },
                          end, duration);
  // Several tweens may share one target: a DOAnchorPos and a DOSizeDelta on the same rect are both
  // stopped by one Kill with that rect.
  tw.SetTarget(&target);
  return tw;
}

}  // namespace

anim::Tweener<float>& DOFade(anim::TweenManager& tweens, CanvasGroup& group, float endAlpha,
                             float duration) {
  return Make<float>(
      tweens, group, endAlpha, duration, [](CanvasGroup& g) { return g.Alpha(); },
      [](CanvasGroup& g, float v) { g.SetAlpha(v); });
}

anim::Tweener<float>& DOFade(anim::TweenManager& tweens, Graphic& graphic, float endAlpha,
                             float duration) {
  return Make<float>(
      tweens, graphic, endAlpha, duration, [](Graphic& g) { return g.Alpha(); },
      [](Graphic& g, float v) { g.SetAlpha(v); });
}

// Writes the whole Color at each step, where DOFade on a graphic goes through SetAlpha alone.
anim::Tweener<Color>& DOColor(anim::TweenManager& tweens, Graphic& graphic, Color end,
                              float duration) {
  return Make<Color>(
      tweens, graphic, end, duration, [](Graphic& g) { return g.GetColor(); },
      [](Graphic& g, const Color& v) { g.SetColor(v); });
}

anim::Tweener<float>& DOFillAmount(anim::TweenManager& tweens, Image& image, float end,
                                   float duration) {
  return Make<float>(
      tweens, image, end, duration, [](Image& i) { return i.FillAmount(); },
      [](Image& i, float v) { i.SetFillAmount(v); });
}

anim::Tweener<Vector2>& DOAnchorPos(anim::TweenManager& tweens, RectTransform& rect, Vector2 end,
                                    float duration) {
  return Make<Vector2>(
      tweens, rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
      [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); });
}

anim::Tweener<Vector2>& DOSizeDelta(anim::TweenManager& tweens, RectTransform& rect, Vector2 end,
                                    float duration) {
  return Make<Vector2>(
      tweens, rect, end, duration, [](RectTransform& r) { return r.SizeDelta(); },
      [](RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); });
}

anim::Tweener<float>& DOValue(anim::TweenManager& tweens, Slider& slider, float end,
                              float duration) {
  return Make<float>(
      tweens, slider, end, duration, [](Slider& s) { return s.Value(); },
      [](Slider& s, float v) { s.SetValue(v); });
}

}  // namespace engine::ui
