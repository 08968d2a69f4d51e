/*
 * Keeps one chunk's platform, step base and level-design content in step as scene objects come and
 * go. SetPlatform builds the platform from a template and takes the step base from it, SetLDChunk
 * then adopts content built by the caller, and InitChunk and DisableChunk switch whatever exists
 * on or off. Every access goes through a handle, so a part that is gone is skipped.
 */
#include "level/generation/level_chunk.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_templates.h"
#include "level/generation/platform.h"

namespace level {

bool LevelChunk::SetPlatform(const std::string& platformTemplate, engine::Transform& parent) {
  // The name alone is not enough: if the platform was destroyed elsewhere the handle is empty and
  // the same template is built again.
  if (m_Platform && m_PlatformTemplate == platformTemplate) return true;
  if (Platform* old = m_Platform.Get()) engine::Destroy(old->GetGameObject());
  m_Platform.Reset();
  m_StepBase.Reset();
  m_PlatformTemplate = platformTemplate;
  const LevelTemplates::Entry* entry = m_Templates->Get(platformTemplate);
  engine::GameObject* object =
      entry ? m_Instantiator->InstantiatePrefab(entry->templ, &parent) : nullptr;
  Platform* platform = object ? object->GetComponent<Platform>() : nullptr;
  if (!platform) {
    engine::log::Error("Platform template '{}' cannot be built (missing, or no Platform at its "
                       "root)",
                       platformTemplate);
    if (object) engine::Destroy(*object);
    m_PlatformTemplate.clear();
    return false;
  }
  m_Platform = platform;
  // The step base comes from the platform component, so both handles have to change together.
  m_StepBase = platform->m_StepBase;
  return true;
}

void LevelChunk::InitChunk() {
  if (Platform* p = m_Platform.Get()) p->GetGameObject().SetActive(true);
  if (StepBase* s = m_StepBase.Get()) {
    s->GetGameObject().SetActive(true);
    s->ResetState();
  }
  if (LevelDesignChunk* ld = m_LDChunk.Get()) ld->GetGameObject().SetActive(true);
}

void LevelChunk::DisableChunk() {
  if (Platform* p = m_Platform.Get()) p->GetGameObject().SetActive(false);
  if (StepBase* s = m_StepBase.Get()) s->GetGameObject().SetActive(false);
  if (LevelDesignChunk* ld = m_LDChunk.Get()) ld->GetGameObject().SetActive(false);
}

void LevelChunk::Destroy() {
  if (LevelDesignChunk* ld = m_LDChunk.Get()) {
    // DeInit clears the content's element lists while its object is still there.
    ld->DeInit();
    engine::Destroy(ld->GetGameObject());
  }
  if (StepBase* s = m_StepBase.Get()) engine::Destroy(s->GetGameObject());
  if (Platform* p = m_Platform.Get()) engine::Destroy(p->GetGameObject());
  // Unload needs the link's name, so the link is reset only afterwards.
  if (!m_LDChunkLink.m_Name.empty()) m_Templates->Unload(m_LDChunkLink.m_Name);
  m_LDChunk.Reset();
  m_StepBase.Reset();
  m_Platform.Reset();
  m_PlatformTemplate.clear();
  m_LDChunkLink = {};
}

void LevelChunk::SetLDChunk(LevelDesignChunk* chunk) {
  LevelDesignChunk* old = m_LDChunk.Get();
  // Passing the current content again keeps it; passing null just drops the old one.
  if (old && old != chunk) {
    old->DeInit();
    engine::Destroy(old->GetGameObject());
  }
  m_LDChunk = chunk;
}

}  // namespace level
