#pragma once
// Bonus levels: due after a base is completed (the flag lives in the preference "BonusLevel"),
// made of bonus chunks and played against a timer.

#include <vector>

#include <nlohmann/json.hpp>

#include "level/chunk_link.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}

namespace level {

// Designer settings of the bonus level.
struct BonusLevelConfiguration {
  int m_BonusLevelDuration = 30;  // seconds
  int m_BonusLevelChunkCount = 1;
  std::vector<ChunkLink> m_BonusLevelChunkLinks;
  bool m_ForceBonusLevelInEditor = false;

  // The designer asset's fields; a field missing or of the wrong type keeps its default (logged),
  // and a chunk count below 1 is taken as 1.
  static BonusLevelConfiguration FromJson(const nlohmann::json& json);

  // m_BonusLevelChunkCount links, each drawn uniformly (repeats allowed). Empty without links.
  std::vector<ChunkLink> GenerateBonusLevel(foundation::IRandomSource& random) const;
};

class IBonusLevelManager {
 public:
  virtual ~IBonusLevelManager() = default;
  virtual bool BonusLevelFlag() const = 0;
  virtual void SetBonusLevelFlag(bool value) = 0;
  virtual int BonusLevelDuration() const = 0;
  virtual std::vector<ChunkLink> GetBonusLevelDesignChunks() = 0;
  virtual void ResetBonusLevelFlag() = 0;
};

class BonusLevelManager final : public IBonusLevelManager {
 public:
  static constexpr const char* kBonusLevelKey = "BonusLevel";

  BonusLevelManager(engine::prefs::IPlayerPrefs& prefs, const BonusLevelConfiguration& config,
                    foundation::IRandomSource& random)
      : m_Prefs(prefs), m_Config(config), m_Random(random) {}

  bool BonusLevelFlag() const override;
  void SetBonusLevelFlag(bool value) override;
  int BonusLevelDuration() const override { return m_Config.m_BonusLevelDuration; }
  std::vector<ChunkLink> GetBonusLevelDesignChunks() override;
  void ResetBonusLevelFlag() override;

 private:
  engine::prefs::IPlayerPrefs& m_Prefs;
  const BonusLevelConfiguration& m_Config;
  foundation::IRandomSource& m_Random;
};

}  // namespace level
