#pragma once
// The sprite visual of a mob unit: a billboard facing the camera that shows one picture of
// the unit's run clip, chosen by arithmetic from the shared animation clock, the unit's own
// frame offset and the angle between the camera and the unit's direction of travel. What it
// shows is kept as data (sprite, side, frame, colours) so that tools and tests can read it.

#include <cstdint>
#include <memory>

#include "battle/bridge/sprite_animation_clip.h"
#include "battle/bridge/unit_visual_definition.h"
#include "battle/bridge/units_visual_2d_data.h"
#include "battle/core/movement_opti.h"
#include "battle/core/unit_types.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"

namespace battle {

enum class EAnimType : int {
  PortalIn = 0,
  PortalOut = 1,
  Turbo = 2,
  Attacked = 3,
  BigAttacked = 4
};
enum class EModifierType : int { Strength = 0, Poison = 1 };

// What the sprite renderer draws, as values: the sprite, its colour and the shader
// parameters written through its property block.
struct SpriteRendererState {
  const Sprite* sprite = nullptr;
  engine::Color color = engine::Color::Black();
  engine::Color teamColor;            // "_TeamColor"
  float targetDifFactor = 0.0f;       // "_TargetDifFactor"
  float grayColorLightFactor = 0.0f;  // "_GrayColorLightFactor"
};

class UnitAnimator;

class UnitOptiBridge2d : public engine::Component {
 public:
  // m_Visual2DParent: the billboard (parent of the sprite); m_Visual3DParent: turned along the
  // direction of travel; m_Flag2DRootTransform: where a giant flag hangs. Null parents are
  // created as children of this object at Awake.
  const UnitsVisual2dData* m_Visuals2dData = nullptr;
  engine::Transform* m_Visual2DParent = nullptr;
  engine::Transform* m_Visual3DParent = nullptr;
  engine::Transform* m_Flag2DRootTransform = nullptr;
  // The reactions of this unit: found on this object at Awake when not set.
  UnitAnimator* m_UnitAnimator = nullptr;

  void Awake() override;

  void SetData(int teamId, UnitType unitType, std::shared_ptr<UnitVisualDefinition> definition,
               std::shared_ptr<MovementOpti> movement);
  // The flag's parent; the flag template belongs to the level's lane elements.
  engine::Transform* SetFlag() const { return m_Flag2DRootTransform; }

  // Forwarded to the unit animator (and counted, for tools and tests).
  void PlayUnitAnimation(EAnimType type);
  void PlayUnitModifierAnimation(EModifierType type);
  void StopUnitModifierAnimation(EModifierType type);

  void SetForward(engine::Vector3 direction);
  void UpdateCurrentAnimation(const engine::Quaternion& lookAt, engine::Vector2 cameraForward,
                              float time);
  // Back to rest when the unit returns to its pool.
  void ResetVisual();

  const SpriteRendererState& Renderer() const { return m_Renderer; }
  const std::shared_ptr<UnitVisualDefinition>& VisualDefinition() const {
    return m_VisualDefinition;
  }
  SpriteDirection CurrentDirection() const { return m_Direction; }
  int CurrentFrame() const { return m_Frame; }
  float CurrentAngle() const { return m_Angle; }
  int Offset() const { return m_Offset; }
  const SpriteAnimationClip* CurrentAnimation() const { return m_CurrentAnimation; }
  int ReactionsPlayed(EAnimType type) const { return m_Reactions[static_cast<int>(type)]; }
  int ModifierAmount(EModifierType type) const { return m_Modifiers[static_cast<int>(type)]; }

 private:
  engine::Transform* m_SpriteTransform = nullptr;
  std::shared_ptr<MovementOpti> m_Movement;
  std::shared_ptr<UnitVisualDefinition> m_VisualDefinition;
  const SpriteAnimationClip* m_CurrentAnimation = nullptr;
  int m_Offset = 0;
  SpriteRendererState m_Renderer;
  SpriteDirection m_Direction = SpriteDirection::Down;
  int m_Frame = 0;
  float m_Angle = 0.0f;
  int m_Reactions[5] = {};
  int m_Modifiers[2] = {};
  std::uint32_t m_RandomState = 0;
};

}  // namespace battle
