#pragma once
// Tweens of UI values. The target of each is the component it writes (TweenManager::Kill
// with that component stops them); a component destroyed while its tween runs is no longer
// written.

#include "engine/anim/tween_manager.h"
#include "engine/math/vector.h"
#include "engine/ui/color.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;

anim::Tweener<float>& DOFade(anim::TweenManager& tweens, CanvasGroup& group, float endAlpha,
                             float duration);
anim::Tweener<float>& DOFade(anim::TweenManager& tweens, Graphic& graphic, float endAlpha,
                             float duration);
anim::Tweener<Color>& DOColor(anim::TweenManager& tweens, Graphic& graphic, Color end,
                              float duration);
anim::Tweener<float>& DOFillAmount(anim::TweenManager& tweens, Image& image, float end,
                                   float duration);
anim::Tweener<Vector2>& DOAnchorPos(anim::TweenManager& tweens, RectTransform& rect, Vector2 end,
                                    float duration);
anim::Tweener<Vector2>& DOSizeDelta(anim::TweenManager& tweens, RectTransform& rect, Vector2 end,
                                    float duration);
anim::Tweener<float>& DOValue(anim::TweenManager& tweens, Slider& slider, float end,
                              float duration);

}  // namespace engine::ui
