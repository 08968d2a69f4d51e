#pragma once
// Tweens of a Transform's position, scale and rotation. Each tween's target is the Transform
// (so TweenManager::Kill(&transform) stops them all); a Transform destroyed while its tween
// runs is simply no longer written.

#include "engine/anim/tween_manager.h"
#include "engine/math/vector.h"

namespace engine {
class Transform;
}

namespace engine::anim {

Tweener<Vector3>& DOMove(TweenManager& tweens, Transform& t, Vector3 end, float duration);
Tweener<Vector3>& DOLocalMove(TweenManager& tweens, Transform& t, Vector3 end, float duration);
Tweener<Vector3>& DOScale(TweenManager& tweens, Transform& t, Vector3 end, float duration);
Tweener<Vector3>& DOScale(TweenManager& tweens, Transform& t, float end, float duration);
// Local Euler angles (degrees), interpolated component by component.
Tweener<Vector3>& DOLocalRotate(TweenManager& tweens, Transform& t, Vector3 endEuler,
                                float duration);
OffsetTweener<Vector3>& DOPunchScale(TweenManager& tweens, Transform& t, Vector3 punch,
                                     float duration, int vibrato = 10, float elasticity = 1.0f);
OffsetTweener<Vector3>& DOPunchPosition(TweenManager& tweens, Transform& t, Vector3 punch,
                                        float duration, int vibrato = 10, float elasticity = 1.0f);
OffsetTweener<Vector3>& DOShakePosition(TweenManager& tweens, Transform& t, float duration,
                                        Vector3 strength, int vibrato = 10);
OffsetTweener<Vector3>& DOShakeScale(TweenManager& tweens, Transform& t, float duration,
                                     Vector3 strength, int vibrato = 10);

}  // namespace engine::anim
