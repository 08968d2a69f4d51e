/*
 * Shows and hides the hand through one boolean of its animator: Load reads the path, Awake
 * resolves it to a pointer, and ShowHand and HideHand do nothing while that pointer is null.
 */
#include "level/generation/level_tutorial.h"

#include "engine/anim/animator.h"
#include "level/generation/authored_fields.h"

namespace level {

void LevelTutorial::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_HandDisplay", m_HandDisplayPath, *this, "LevelTutorial");
}

void LevelTutorial::Awake() {
  m_HandDisplay = detail::FindReferencedComponent<engine::anim::Animator>(
      *this, m_HandDisplayPath, "LevelTutorial", "m_HandDisplay");
}

void LevelTutorial::ShowHand() {
  if (m_HandDisplay) m_HandDisplay->SetBool(kVisibleParameter, true);
}

void LevelTutorial::HideHand() {
  if (m_HandDisplay) m_HandDisplay->SetBool(kVisibleParameter, false);
}

}  // namespace level
