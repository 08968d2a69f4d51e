/*
 * Keeps parsed sprite clips in a map by name and hands out raw pointers to them, which a link
 * caches after its first successful lookup.
 */
#include "battle/bridge/sprite_clip_library.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace battle {

void SpriteClipLibrary::Add(std::string name, SpriteAnimationClip clip) {
  // Adding a name again destroys the clip stored under it, so links that cached that clip must be
  // unloaded first.
  m_Clips[std::move(name)] = std::make_unique<SpriteAnimationClip>(std::move(clip));
}

bool SpriteClipLibrary::AddFromJson(std::string name, const std::string& jsonText) {
  try {
    SpriteAnimationClip clip = nlohmann::json::parse(jsonText).get<SpriteAnimationClip>();
    Add(std::move(name), std::move(clip));
    return true;
  } catch (const std::exception& e) {
    engine::log::Error("Sprite clip {} does not parse: {}", name, e.what());
    return false;
  }
}

const SpriteAnimationClip* SpriteClipLibrary::Find(const std::string& name) const {
  auto it = m_Clips.find(name);
  return it == m_Clips.end() ? nullptr : it->second.get();
}

const SpriteAnimationClip* SpriteClipLink::LoadTemplate() {
  if (m_Template) return m_Template;
  if (m_Library) {
    ++m_Library->m_LoadCount;
    m_Template = m_Library->Find(m_Name);
  }
  // A miss is not cached: the next call searches, counts and logs again.
  if (!m_Template) engine::log::Error("Sprite clip resource \"{}\" does not exist", m_Name);
  return m_Template;
}

}  // namespace battle
