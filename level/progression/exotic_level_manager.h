#pragma once
// Exotic levels: every m_LevelsRequiredBeforeUnlock-th level is made of one chunk from a fixed
// rotation instead of a progression sequence. A scene component; it lends itself to the
// progression manager while it lives so that IncreaseLevel can count exotic levels.

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"
#include "level/chunk_link.h"

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class ProgressionManager;

class ExoticLevelManager : public engine::Component {
 public:
  ExoticLevelManager() = default;
  // `owner`, when given, counts exotic levels through these rules while this component lives.
  ExoticLevelManager(const game::IProgressionManager& progression, int levelsRequiredBeforeUnlock,
                     std::vector<ChunkLink> chunkLinks, bool isForced = false,
                     ProgressionManager* owner = nullptr)
      : m_LevelsRequiredBeforeUnlock(levelsRequiredBeforeUnlock),
        m_ExoticLevelChunkLinks(std::move(chunkLinks)),
        m_IsForced(isForced),
        m_ProgressionManager(&progression),
        m_Owner(owner) {}

  static constexpr const char* kSettingsAsset = "ExoticLevelManager";

  // The progression manager; a component made without links takes the designer's values from
  // the asset kSettingsAsset, when the container has the asset loader.
  void Inject(engine::di::Container& container) override;
  // The asset's fields: missing ones keep their values, wrong ones are logged and kept, a link
  // that is not a chunk name is left out.
  void LoadSettings(const nlohmann::json& data);
  void Awake() override;
  void OnDestroy() override;

  // The current level (the record's Level) is exotic.
  bool IsExoticLevel() const;
  // `level` is 0-based, as stored. Never, without exotic chunk links.
  bool IsExoticLevel(int level) const;
  // One chunk: the rotation's entry for the exotic levels played so far. Empty without links.
  std::vector<ChunkLink> GetExoticLevelDesignChunks() const;

  int m_LevelsRequiredBeforeUnlock = 3;
  std::vector<ChunkLink> m_ExoticLevelChunkLinks;
  bool m_IsForced = false;

 private:
  const game::IProgressionManager* m_ProgressionManager = nullptr;
  mutable bool m_NoLinksLogged = false;
  ProgressionManager* m_Owner = nullptr;
  ProgressionManager* m_Registered = nullptr;
};

}  // namespace level
