#include "level/gameplay_state.h"

#include <string>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "level/generation/level_generator.h"
#include "level/i_level_manager.h"
#include "level/i_progression_manager.h"

namespace level {

GameplayState::GameplayState(engine::di::Container& container)
    : m_LevelManager(container.TryResolve<ILevelManager>()),
      m_ProgressionManager(container.TryResolve<IProgressionManager>()),
      m_Scenes(container.TryResolve<engine::SceneManager>()) {}

void GameplayState::OnEnter() {
  if (!m_LevelManager) {
    engine::log::Info("GameplayState: no level manager in this build; no level to play");
    return;
  }
  m_LevelGenerator = m_Scenes ? m_Scenes->FindObjectOfType<LevelGenerator>() : nullptr;
  LevelGenerator* generator = m_LevelGenerator.Get();
  if (!generator) {
    engine::log::Error("GameplayState: the scene has no LevelGenerator; no level is built");
    return;
  }
  const GameplayLevelConfig config = m_LevelManager->CreateLevelConfig();
  generator->GenerateLevel(config.LevelChunks, config.IsBonusLevel);

  std::string chunks;
  for (const ChunkLink& link : config.LevelChunks) {
    chunks += (chunks.empty() ? "" : ", ") + link.m_Name;
  }
  const int level = m_ProgressionManager ? m_ProgressionManager->Level() + 1 : 0;
  engine::log::Info("Level {} chunks: {}", level, chunks.empty() ? "(none)" : chunks);
  std::string path;
  for (engine::Transform* point : generator->Path()) {
    const engine::Vector3 p = point->Position();
    path += fmt::format("{}({:.2f}, {:.2f})", path.empty() ? "" : " -> ", p.x, p.z);
  }
  engine::log::Info("Level path: {}", path.empty() ? "(empty)" : path);
}

void GameplayState::OnExit() {
  if (LevelGenerator* generator = m_LevelGenerator.Get()) generator->ResetState();
  m_LevelGenerator.Reset();
}

}  // namespace level
