#pragma once
// The first and fourth steps of a chunk start, which the engine bridge runs but which only the
// level can do: it knows its chunks and which lane elements each one lists. The level's side
// activates the opponents and effectors of the started chunk and deactivates those of every
// other chunk, and activates every platform edge of the scene.

namespace game {
class PlayedChunk;
}

namespace battle {

// A battle-side lane element (pushable, unit guide) that registers with the simulation only
// while its chunk is played; the level's side tells every such component below a chunk.
class IChunkActivatable {
 public:
  virtual ~IChunkActivatable() = default;
  virtual void ActivateInChunk(bool activate) = 0;
};

class IChunkActivation {
 public:
  virtual ~IChunkActivation() = default;
  // startedChunk may be null (no chunk known): every chunk's elements are then deactivated.
  virtual void ActivateChunkElements(const game::PlayedChunk* startedChunk) = 0;
  virtual void ActivatePlatformEdges() = 0;
};

}  // namespace battle
