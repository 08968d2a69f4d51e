#pragma once
// The level's side of a chunk start (see battle/triggers/i_chunk_activation.h): every active
// level-design chunk of the scene has its opponents and the lane elements it lists told whether
// their chunk is the one being played, so that only that chunk's elements register with the
// simulation; platform edges are all activated. A scene component, so that it goes with the
// game scene; the engine bridge is given it when the scene is built.

#include "battle/triggers/i_chunk_activation.h"
#include "engine/scene/component.h"

namespace level {

class ChunkElementsActivator : public engine::Component, public battle::IChunkActivation {
 public:
  void ActivateChunkElements(const game::PlayedChunk* startedChunk) override;
  void ActivatePlatformEdges() override;
};

}  // namespace level
