/*
 * Checks that starting one chunk switches on its own elements and switches off those of the other
 * chunk in the scene. Three recorders cover the three ways a chunk holds elements: the effector
 * list, the opponent list, and components found on its child objects. They store the flags they
 * receive, so comparing with a one-entry vector checks both the value and that it came exactly
 * once.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_templates.h"
#include "level/lane/chunk_elements_activator.h"
#include "level/lane/lane_effectors.h"

namespace level {
namespace {

struct RecordingEffector : Effector {
  std::vector<bool> calls;
  void ActivateInChunk(bool a) override { calls.push_back(a); }
};

struct RecordingBattleElement : engine::Component, battle::IChunkActivatable {
  std::vector<bool> calls;
  void ActivateInChunk(bool a) override { calls.push_back(a); }
};

// Reports itself as an active opponent of team 1 with one life left. The remaining overrides do
// nothing, so ActivateInChunk is the one call that leaves a trace.
struct RecordingOpponent : battle::IOpponent {
  std::vector<bool> calls;
  void Activate() override {}
  void Disable() override {}
  bool IsActive() const override { return true; }
  int TeamId() const override { return 1; }
  void ActivateInChunk(bool a) override { calls.push_back(a); }
  std::int32_t CurrentLife() const override { return 1; }
  battle::ESpawnPriority SpawnPriority() const override { return battle::ESpawnPriority::LOW; }
  void SetSpawnPriority(battle::ESpawnPriority) override {}
  void ResetSpawnPriority() override {}
};

TEST(ChunkElementsActivatorTest, OnlyTheStartedChunksElementsTakePart) {
  engine::FrameLoop loop;
  engine::di::Container container;
  // The template lookup finds nothing, which is enough because the chunks get their level-design
  // part directly through SetLDChunk.
  LevelTemplates templates{[](const std::string&) { return std::nullopt; }};
  // Owns the LevelChunk, while the three recorder pointers refer to components owned by the loop's
  // scenes.
  struct Chunk {
    std::unique_ptr<LevelChunk> chunk;
    RecordingEffector* effector;
    RecordingBattleElement* element;
    RecordingOpponent* opponent;
  };
  std::vector<Chunk> chunks;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
    auto& ld = root.AddComponent<LevelDesignChunk>();
    auto* effector = &root.CreateChild("Turbo").AddComponent<RecordingEffector>();
    ld.m_Effectors.push_back(effector);
    // Unlike the effector and the opponent, this element is entered in no list, so it has to be
    // found through the objects under the chunk's root.
    auto* element = &root.CreateChild("Block").AddComponent<RecordingBattleElement>();
    auto* opponent = &root.CreateChild("Base").AddComponent<RecordingOpponent>();
    ld.Opponents.push_back(opponent);
    auto c = std::make_unique<LevelChunk>(container, templates);
    c->SetLDChunk(&ld);
    chunks.push_back({std::move(c), effector, element, opponent});
  }
  engine::GameObject& edgeObject = loop.Scenes().CreateGameObject("Edge");
  edgeObject.AddComponent<PlatformEdge>();
  auto& activator =
      loop.Scenes().CreateGameObject("Activator").AddComponent<ChunkElementsActivator>();

  // Just the second chunk is passed in, yet the first must receive its false, so the activator has
  // to reach the other chunk's elements by itself.
  activator.ActivateChunkElements(chunks[1].chunk.get());
  EXPECT_EQ(chunks[0].effector->calls, std::vector<bool>{false});
  EXPECT_EQ(chunks[0].element->calls, std::vector<bool>{false});
  EXPECT_EQ(chunks[0].opponent->calls, std::vector<bool>{false});
  EXPECT_EQ(chunks[1].effector->calls, std::vector<bool>{true});
  EXPECT_EQ(chunks[1].element->calls, std::vector<bool>{true});
  EXPECT_EQ(chunks[1].opponent->calls, std::vector<bool>{true});
  activator.ActivatePlatformEdges();  // an edge without its bridge: logged, no crash
}

}  // namespace
}  // namespace level
