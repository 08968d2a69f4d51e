#pragma once
// Short procedural reactions of a unit sprite (squash and tint when attacked, portal, turbo)
// and looping modifier animations (strength), played by routines only when asked for.

#include <functional>
#include <map>
#include <vector>

#include "battle/bridge/unit_opti_bridge_2d.h"
#include "engine/anim/animation_curve.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"

namespace battle {

// One reaction: scale and colour curves over normalised time 0..1.
struct UnitAnimation {
  float m_Duration = 0.2f;
  engine::anim::AnimationCurve m_ScaleXCurve;
  engine::anim::AnimationCurve m_ScaleYCurve;
  engine::anim::AnimationCurve m_ColorCurve;
  engine::Color m_TargetColor = engine::Color::White();

  float Duration() const { return m_Duration; }
};

struct AnimDef {
  EAnimType Type = EAnimType::Attacked;
  const UnitAnimation* Animation = nullptr;
};

struct ModifierDef {
  EModifierType Type = EModifierType::Strength;
  const UnitAnimation* Animation = nullptr;
};

class UnitAnimator : public engine::Component {
 public:
  using ScaleCallback = std::function<void(engine::Vector3)>;
  using ColorCallback = std::function<void(float, engine::Color)>;

  // What is scaled (the sprite's transform) and tinted (the sprite renderer). The renderer
  // must outlive the animator.
  engine::Transform* m_TargetTransform = nullptr;
  SpriteRendererState* m_Target = nullptr;
  std::vector<AnimDef> m_AnimationDefs;
  std::vector<ModifierDef> m_ModifierDefs;  // at most one per type

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Every reaction definition of the type, in list order; nothing while inactive.
  void Play(EAnimType type);
  // A modifier animation loops while its count is positive; a stop takes effect at the end of
  // the running pass. A type without a definition is logged and ignored.
  void Play(EModifierType type);
  void Stop(EModifierType type);
  void SetOriginalColor(engine::Color color, engine::Color teamColor);

  bool IsModifierLoopRunning() const { return m_LoopHandle.IsRunning(); }
  int ModifierAmount(EModifierType type) const;
  engine::Vector3 AnimationScale() const { return m_AnimationScale; }
  engine::Vector3 ModifierScale() const { return m_ModifierScale; }

 private:
  struct ModifierRunningAnimation {
    int Amount = 0;
    const UnitAnimation* Animation = nullptr;
  };

  engine::Routine Reaction(const UnitAnimation* animation, ColorCallback color,
                           ScaleCallback scale);
  engine::Routine ModifierLoop();
  void ApplyScale();

  engine::Color m_OriginalColor = engine::Color::Black();
  engine::Vector3 m_AnimationScale = engine::Vector3::One();
  ScaleCallback m_UnitAnimationUpdateScale;
  ColorCallback m_UnitAnimationApplyColor;
  std::map<EModifierType, ModifierRunningAnimation> m_ModifierRunningAnimations;
  engine::RoutineHandle m_LoopHandle;
  ColorCallback m_ModifierAnimationApplyColor;
  engine::Vector3 m_ModifierScale = engine::Vector3::One();
  ScaleCallback m_UnitModifierUpdateScale;
  engine::Color m_TeamColor{0.0f, 1.0f, 0.0f, 1.0f};
};

}  // namespace battle
