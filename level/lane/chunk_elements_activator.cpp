#include "level/lane/chunk_elements_activator.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/lane/lane_effectors.h"

namespace level {

void ChunkElementsActivator::ActivateChunkElements(const game::PlayedChunk* startedChunk) {
  const LevelChunk* chunk = AsLevelChunk(startedChunk);
  const LevelDesignChunk* started = chunk ? chunk->LDChunk() : nullptr;
  for (LevelDesignChunk* ld : Scenes().FindObjectsOfType<LevelDesignChunk>()) {
    const bool activate = ld == started;
    for (Opponent* opponent : ld->Opponents) {
      if (opponent) opponent->ActivateInChunk(activate);
    }
    // Every element component on a listed element's object: a gate may share its object with
    // an obstacle, for instance.
    for (Effector* listed : ld->m_Effectors) {
      if (!listed) continue;
      for (Effector* e : listed->GetGameObject().GetComponents<Effector>()) {
        e->ActivateInChunk(activate);
      }
    }
    // The battle's own lane elements (pushables, unit guides) anywhere in the chunk.
    for (battle::IChunkActivatable* a :
         ld->GetGameObject().GetComponentsInChildren<battle::IChunkActivatable>()) {
      a->ActivateInChunk(activate);
    }
  }
}

void ChunkElementsActivator::ActivatePlatformEdges() {
  for (PlatformEdge* edge : Scenes().FindObjectsOfType<PlatformEdge>()) edge->ActivateInChunk(true);
}

}  // namespace level
