#pragma once
// What a window shows beyond the game's own state: effects drawn from one frame's world to the
// next, and the drawn camera's blend.
//
// WorldEffects compares the units with the last drawn frame's: where one died a puff rises,
// where a gate made a copy a flash of the gate's colour shows, each with its sound. Effects
// live in a fixed pool (the oldest gives way when it is full), so a battle's deaths allocate
// nothing.
//
// CameraBlend: when the camera jumps (a cut between virtual cameras, the home base and a
// level), the drawn camera glides from where it was to the new view over kBlendSeconds
// instead of cutting; otherwise it is the game's camera exactly.
//
//   WorldEffects effects(soundPlayer);          // player may be null
//   CameraBlend blend;
//   effects.Update(world, dt);                  // adds the live effects to world.effects
//   DrawWorld(world, blend.Follow(ViewCamera(camera, world), dt), list, &sprites);

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "app/world_renderer.h"
#include "game/screens/render_camera.h"

namespace engine::audio {
class ISoundPlayer;
}

namespace app {

class WorldEffects {
 public:
  static constexpr std::size_t kCapacity = 512;
  // New effects of one kind per frame beyond this are left out (a crowd dying at once).
  static constexpr int kMaxNewPerFrame = 24;
  static constexpr float kPuffSeconds = 0.6f;
  static constexpr float kFlashSeconds = 0.35f;

  explicit WorldEffects(engine::audio::ISoundPlayer* sounds = nullptr) : m_Sounds(sounds) {}

  void Update(WorldSnapshot& world, float dt);
  std::size_t Live() const;
  // Effects started so far, by kind.
  int Deaths() const { return m_Deaths; }
  int Copies() const { return m_Copies; }

 private:
  struct Slot {
    WorldSnapshot::Effect effect;
    float lifetime = 0.0f;
    float rise = 0.0f;  // world units a second
    bool live = false;
  };
  void Start(WorldSnapshot::Effect effect, float lifetime, float rise);

  engine::audio::ISoundPlayer* m_Sounds;
  std::array<Slot, kCapacity> m_Pool{};
  std::size_t m_Next = 0;
  // Units of the last frame: alive or dead.
  std::unordered_map<std::uintptr_t, bool> m_Last;
  std::unordered_map<std::uintptr_t, bool> m_Now;
  int m_Deaths = 0;
  int m_Copies = 0;
};

class CameraBlend {
 public:
  static constexpr float kBlendSeconds = 0.6f;
  // A jump at least this far (world units) or this much turned (degrees) in one frame is a cut.
  static constexpr float kCutDistance = 4.0f;
  static constexpr float kCutDegrees = 12.0f;
  // Farther than this is another place altogether (the home base far below the lanes): a cut.
  static constexpr float kMaxBlendDistance = 120.0f;

  game::RenderCamera Follow(const game::RenderCamera& target, float dt);
  bool Blending() const { return m_Elapsed < kBlendSeconds && m_From.has_value(); }

 private:
  std::optional<game::RenderCamera> m_Last;
  std::optional<game::RenderCamera> m_LastTarget;
  std::optional<game::RenderCamera> m_From;
  float m_Elapsed = kBlendSeconds;
};

}  // namespace app
