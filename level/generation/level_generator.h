#pragma once
// Builds the level in the scene from the chunk templates chosen for it: for each chunk a lane
// platform, the step base at its far end and the chunk's level-design content, laid end to end
// with a random turn between chunks, plus the path the cannon follows. Answers what the level
// states ask about the current chunk, sinks each chunk once it is won and tears the level down.
//
//   generator.GenerateLevel({{"LD_Plain_01"}, {"LD_Plain_02"}}, /*isBonusLevel=*/false);
//   generator.Path();                 // player position, step-base centre, per chunk
//   generator.HideChunkAndUpdate();   // chunk won: its content sinks, the next one is current
//   generator.ResetState();           // level released

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/opponents/i_opponent_controller.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/game_mode.h"
#include "level/chunk_link.h"
#include "level/generation/eld_chunk_tags.h"
#include "level/i_level_generator.h"

namespace foundation {
class IRandomSource;
}

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class HumanPlayer;
class LevelChunk;
class LevelTemplates;
class LevelTutorial;
using OpponentController = battle::IOpponentController;
class PlayerTransporter;

// The designer's values of the generator (the LevelGenerator asset).
struct LevelGeneratorSettings {
  float m_StepBaseOffset = 0.0f;
  engine::Vector2 m_AngleMinMax{0.0f, 0.0f};
  float m_DioramaPlatformExtension = 6.0f;
  float m_HideOffset = 1.0f;
  float m_HideDuration = 0.5f;
  std::string m_TutorialTemplate;
  std::optional<ChunkLink> m_StartChunkLDLink;
  float m_StartChunkStepBaseOffset = 0.0f;

  // Fields that are missing keep their defaults; a field of the wrong type, or an angle range
  // whose minimum exceeds its maximum, is a logged error and keeps the default.
  static LevelGeneratorSettings FromJson(const nlohmann::json& data);
};

class LevelGenerator : public engine::Component, public ILevelGenerator {
 public:
  LevelGenerator();
  ~LevelGenerator() override;

  // The instantiator, the level's templates, the progression manager, the random source and the
  // settings, when bound.
  void Inject(engine::di::Container& container) override;
  void OnDestroy() override;

  void SetSettings(LevelGeneratorSettings settings) { m_Settings = std::move(settings); }
  const LevelGeneratorSettings& Settings() const { return m_Settings; }
  // Where the level begins; the generator's own transform when none is set.
  void SetStartPosition(engine::Transform* startPositionTr) { m_StartPositionTr = startPositionTr; }
  void SetPlayers(HumanPlayer* player, PlayerTransporter* transporter) {
    m_Player = player;
    m_PlayerTransporter = transporter;
  }

  // Builds the level from the links in play order. A link whose chunk or platform cannot be
  // built is left out with a logged error; the rest of the level is still built.
  void GenerateLevel(const std::vector<ChunkLink>& chunkLinks, bool isBonusLevel);

  // Queries about the current chunk (false when there is none).
  bool IsLastChunk() const { return CurrentChunkID() + 1 >= ChunkCount(); }
  bool IsEndLevelSequenceChunk() const {
    return IsLastChunk() && !IsMultiFaction() && !IsBonusLevel();
  }
  bool IsMultiFaction() const { return CurrentHas(ELDChunkTags::MULTI_FACTION_CHUNK); }
  bool IsAILevel() const { return CurrentHas(ELDChunkTags::AI_CHUNK); }
  bool IsBossLevel() const { return CurrentHas(ELDChunkTags::BOSS_CHUNK); }
  bool IsNormalLevel() const;
  bool IsInitialChunk() const { return CurrentChunkID() == 0; }

  // Chunks built by the last generation (chunk objects kept from an earlier, longer level are
  // disabled and not counted).
  int ChunkCount() const { return m_ChunkCount; }
  bool HasStartChunk() const { return m_Settings.m_StartChunkLDLink.has_value(); }
  // The points the cannon visits: each chunk's player position, then its step base's centre.
  std::vector<engine::Transform*> Path() const;
  const std::vector<std::unique_ptr<LevelChunk>>& LevelChunks() const { return m_LevelChunks; }
  LevelChunk* CurrentChunk() const { return m_CurrentChunk; }
  LevelChunk* StartChunk() const { return m_StartChunk.get(); }
  float HideDuration() const { return m_Settings.m_HideDuration; }
  HumanPlayer* Player() const { return m_Player; }
  PlayerTransporter* GetPlayerTransporter() const { return m_PlayerTransporter; }
  int Round() const { return m_Round; }
  void SetRound(int round) { m_Round = round; }
  std::optional<game::GameMode> LevelGameMode() const { return m_LevelGameMode; }
  bool IsBonusLevel() const override { return m_IsBonusLevel; }
  LevelTutorial* Tutorial() const { return m_Tutorial.Get(); }

  int CurrentChunkID() const { return m_CurrentChunkId; }
  // Also makes the chunk of that index current; none when the index is out of range.
  void SetCurrentChunkID(int id);

  // The chunk is won: its spline movers stop and its content sinks m_HideOffset over
  // m_HideDuration (scaled time), then is hidden and the next chunk becomes current.
  void HideChunkAndUpdate();
  // Destroys the level; the tags, bonus flag and round stay until the next generation. Calling
  // it again is harmless.
  void ResetState();
  void Reinitialize() { SetCurrentChunkID(0); }
  void RemoveStartChunk();
  // Every secondary opponent controller of every built chunk, in chunk order.
  void ApplyToAllOpponents(const std::function<void(OpponentController&)>& action) const;
  void ShowHandTutorialIfNeeded();
  void HideHandTutorial();

  // Raised after every generation.
  engine::Event<void(LevelGenerator&)> onLevelGenerated;

 private:
  // Sets a chunk up at position p; false when it could not be built (it is then emptied).
  bool SetUpChunk(LevelChunk& chunk, engine::Vector3 p, float yaw, float startOffset,
                  float endOffset, const ChunkLink& link, bool last);
  // The link's chunk template loads, and so does the platform it names (logged otherwise).
  bool CanBuild(const ChunkLink& link);
  bool CurrentHas(ELDChunkTags tag) const;
  float RandomYaw();
  engine::Routine HideChunkRoutine(int chunkIndex);

  LevelGeneratorSettings m_Settings;
  engine::Transform* m_StartPositionTr = nullptr;
  engine::di::Container* m_Instantiator = nullptr;
  LevelTemplates* m_Templates = nullptr;
  game::IProgressionManager* m_ProgressionManager = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  HumanPlayer* m_Player = nullptr;
  PlayerTransporter* m_PlayerTransporter = nullptr;

  std::vector<std::unique_ptr<LevelChunk>> m_LevelChunks;
  std::vector<engine::Handle<engine::Transform>> m_LevelPath;
  int m_ChunkCount = 0;
  std::unique_ptr<LevelChunk> m_StartChunk;
  int m_CurrentChunkId = 0;
  LevelChunk* m_CurrentChunk = nullptr;
  engine::Handle<LevelTutorial> m_Tutorial;
  std::optional<game::GameMode> m_LevelGameMode;
  bool m_IsBonusLevel = false;
  int m_Round = 0;
};

}  // namespace level
