#pragma once
// One chunk of the generated level: its platform (with the step base) and its level-design
// content. A plain object owned by the generator; the scene objects it names are held by
// handle, so a chunk whose objects were destroyed elsewhere reads as empty instead of dangling.

#include <string>

#include "engine/scene/object.h"
#include "game/progress/played_chunk.h"
#include "level/chunk_link.h"

namespace engine {
class Transform;
namespace di {
class Container;
}
}  // namespace engine

namespace level {

class LevelDesignChunk;
class LevelTemplates;
class Platform;
class StepBase;

class LevelChunk final : public game::PlayedChunk {
 public:
  LevelChunk(engine::di::Container& instantiator, LevelTemplates& templates)
      : m_Instantiator(&instantiator), m_Templates(&templates) {}
  LevelChunk(const LevelChunk&) = delete;
  LevelChunk& operator=(const LevelChunk&) = delete;

  Platform* GetPlatform() const { return m_Platform.Get(); }
  StepBase* GetStepBase() const { return m_StepBase.Get(); }
  LevelDesignChunk* LDChunk() const { return m_LDChunk.Get(); }
  const ChunkLink& Link() const { return m_LDChunkLink; }
  const std::string& PlatformTemplate() const { return m_PlatformTemplate; }

  // Nothing when the chunk already stands on this template; otherwise the old platform goes and
  // the template is instantiated under parent. False (logged) when it cannot be built.
  bool SetPlatform(const std::string& platformTemplate, engine::Transform& parent);
  // Activates the platform, the step base (its colliders on) and the level-design content.
  void InitChunk();
  void DisableChunk();
  // Destroys the platform, step base and content (the content deinitialised first), unloads the
  // chunk's template and forgets everything. Harmless on an empty chunk.
  void Destroy();
  // A previous content, if any, is destroyed.
  void SetLDChunk(LevelDesignChunk* chunk);
  void SetLink(ChunkLink link) { m_LDChunkLink = std::move(link); }

 private:
  engine::di::Container* m_Instantiator;
  LevelTemplates* m_Templates;
  engine::Handle<Platform> m_Platform;
  engine::Handle<StepBase> m_StepBase;
  engine::Handle<LevelDesignChunk> m_LDChunk;
  std::string m_PlatformTemplate;
  ChunkLink m_LDChunkLink;
};

// The level's chunk a chunk event hands on; null for none (or for a chunk of another kind).
inline LevelChunk* AsLevelChunk(game::PlayedChunk* chunk) {
  return dynamic_cast<LevelChunk*>(chunk);
}
inline const LevelChunk* AsLevelChunk(const game::PlayedChunk* chunk) {
  return dynamic_cast<const LevelChunk*>(chunk);
}

}  // namespace level
