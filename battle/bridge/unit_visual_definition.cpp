/*
 * Keeps one clip pointer per animation id: loading fills the map from the entries, lookups read
 * it, and unloading empties it.
 */
#include "battle/bridge/unit_visual_definition.h"

namespace battle {

void UnitVisualDefinition::LoadAnimations() {
  for (AnimationClipById& entry : m_Animations) {
    m_AnimationsDic[entry.m_AnimationId] = entry.m_Animation.LoadTemplate();
  }
}

void UnitVisualDefinition::UnloadAnimations() {
  for (AnimationClipById& entry : m_Animations) entry.m_Animation.UnloadTemplate();
  // Drops pointers whose templates were just unloaded.
  m_AnimationsDic.clear();
}

const SpriteAnimationClip* UnitVisualDefinition::GetAnimation(EAnimationId id) const {
  auto it = m_AnimationsDic.find(id);
  return it == m_AnimationsDic.end() ? nullptr : it->second;
}

}  // namespace battle
