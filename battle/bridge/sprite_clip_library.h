#pragma once
// Sprite clip assets by resource name, and the link through which a visual definition loads
// one on first use. The library owns the clips; links only cache a pointer.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "battle/bridge/sprite_animation_clip.h"

namespace battle {

class SpriteClipLibrary {
 public:
  void Add(std::string name, SpriteAnimationClip clip);
  // Parses a JSON clip asset (see from_json of SpriteAnimationClip); false and a logged error
  // when it does not parse.
  bool AddFromJson(std::string name, const std::string& jsonText);
  // Null when no clip of that name exists.
  const SpriteAnimationClip* Find(const std::string& name) const;
  // How many times clips were looked up by links (each load counts once).
  int LoadCount() const { return m_LoadCount; }

 private:
  friend class SpriteClipLink;
  std::map<std::string, std::unique_ptr<SpriteAnimationClip>> m_Clips;
  mutable int m_LoadCount = 0;
};

// A reference to a clip by resource name, loaded on first use and cached until unloaded.
class SpriteClipLink {
 public:
  SpriteClipLink() = default;
  SpriteClipLink(std::string name, const SpriteClipLibrary* library)
      : m_Name(std::move(name)), m_Library(library) {}

  const std::string& TemplateName() const { return m_Name; }
  // The cached clip, loading it when needed; null (and a logged error) when it is missing.
  const SpriteAnimationClip* LoadTemplate();
  void UnloadTemplate() { m_Template = nullptr; }
  bool IsLoaded() const { return m_Template != nullptr; }

 private:
  std::string m_Name;
  const SpriteClipLibrary* m_Library = nullptr;
  const SpriteAnimationClip* m_Template = nullptr;
};

}  // namespace battle
