#pragma once
// The look of one kind of unit: sprite shader parameters, the sprite's height, the scale of
// giants, and the sprite clips by animation id (loaded once per match).

#include <map>
#include <vector>

#include "battle/bridge/sprite_clip_library.h"
#include "battle/core/unit_data.h"
#include "engine/math/vector.h"

namespace battle {

enum class EAnimationId : int { Run = 0 };

struct AnimationClipById {
  EAnimationId m_AnimationId = EAnimationId::Run;
  SpriteClipLink m_Animation;

  EAnimationId AnimationId() const { return m_AnimationId; }
  SpriteClipLink& AnimationLink() { return m_Animation; }
};

class UnitVisualDefinition : public IUnitVisualDefinition {
 public:
  float m_ShaderDiffFactor = 0.2f;
  float m_ShaderGrayLightFactor = 2.0f;
  float m_VerticalOffset = 0.0f;
  bool m_IgnoreGiant = false;
  engine::Vector3 m_GiantScale = engine::Vector3::One();
  engine::Vector3 m_EnemyGiantScale = engine::Vector3::One();
  std::vector<AnimationClipById> m_Animations;

  float DiffFactor() const { return m_ShaderDiffFactor; }
  float GrayLightFactor() const { return m_ShaderGrayLightFactor; }
  float VerticalOffset() const { return m_VerticalOffset; }

  // Loads every entry's clip; a later entry with the same id replaces an earlier one.
  void LoadAnimations() override;
  void UnloadAnimations() override;
  // The loaded clip, or null.
  const SpriteAnimationClip* GetAnimation(EAnimationId id) const;
  engine::Vector3 GetGiantScale(int teamId) const {
    return teamId == 0 ? m_GiantScale : m_EnemyGiantScale;
  }

 private:
  std::map<EAnimationId, const SpriteAnimationClip*> m_AnimationsDic;
};

}  // namespace battle
