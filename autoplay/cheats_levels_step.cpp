// A developer's visit to the cheats menu's levels panel, in a window whose debug console the hand
// can press: at home before the last level of the run, F1 opens the console and its cheats menu,
// the levels tab is pressed, two chunk rows are picked and play is pressed; F1 closes it all, and
// the level that starts is read back from the level generator: it must be made of those chunks,
// in the order they were picked.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"

namespace autoplay {

namespace {

constexpr std::string_view kLevels = "Levels.";
constexpr std::string_view kLevelsTab = "CheatsMenu.Tab=Levels";
constexpr std::string_view kPlay = "Levels.LoadSelectedLevels";

class CheatsLevelsStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override { m_Scenes = c.TryResolve<engine::SceneManager>(); }

  bool Update(const Context& run) override {
    m_Overlay = run.hand.GetOverlay();
    if (m_Overlay && m_Mark < 0) m_Mark = m_Overlay->DrawnFrames();
    switch (m_Phase) {
      case Phase::Idle:
        // The last home visit of a three-level run, once the steps before this one are done.
        if (!run.atHome || run.levelsPlayed != 2 || !run.hand.GetOverlay() || !m_Scenes) return false;
        if (!run.hand.GetOverlay()->IsOpen()) run.hand.PressOverlayKey();
        Next(Phase::Tab);
        return true;
      case Phase::Tab:
        if (!Looked()) return true;
        if (run.hand.TapOverlay(kLevelsTab)) {
          Next(Phase::Rows);
          return true;
        }
        return Wait(run);
      case Phase::Rows: {
        if (!Looked()) return true;
        const std::string row = NextRow(*run.hand.GetOverlay());
        if (row.empty() || !run.hand.TapOverlay(row)) return Wait(run);
        m_Picked.push_back(row.substr(kLevels.size()));
        Next(m_Picked.size() < 2 ? Phase::Rows : Phase::Play);
        return true;
      }
      case Phase::Play:
        if (!Looked()) return true;
        if (!run.hand.TapOverlay(kPlay)) return Wait(run);
        Next(Phase::Close);
        return true;
      case Phase::Close:
        if (!Looked()) return true;
        if (run.hand.GetOverlay()->IsOpen()) run.hand.PressOverlayKey();
        Next(Phase::Started);
        return false;
      case Phase::Started: {
        if (run.atHome) return false;
        const std::vector<std::string> chunks = GeneratedChunks();
        if (chunks.empty()) return false;
        if (chunks == m_Picked) {
          engine::log::Info("Autoplay: the cheats menu's levels panel played chunks {}", fmt::join(chunks, ", "));
        } else {
          engine::log::Warning("Autoplay: the cheats menu's levels panel picked {} but the level has {}",
                               fmt::join(m_Picked, ", "), fmt::join(chunks, ", "));
        }
        m_Phase = Phase::Done;
        return false;
      }
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Idle, Tab, Rows, Play, Close, Started, Done };
  // Counted in the console's drawn frames: a press lands over two, a third shows what it did;
  // a control that has not shown after a second's worth is not coming.
  static constexpr long kLookFrames = 3;
  static constexpr long kOpenFrames = 60;

  void Next(Phase phase) {
    m_Phase = phase;
    m_Mark = -1;
  }
  long Drawn() const { return m_Overlay ? m_Overlay->DrawnFrames() - m_Mark : 0; }
  bool Looked() { return Drawn() > kLookFrames; }
  // Holds while the control may still show; then closes the console and goes on without it.
  bool Wait(const Context& run) {
    if (Drawn() < kOpenFrames) return true;
    engine::log::Warning("Autoplay: the cheats menu's levels panel did not show what to press");
    if (run.hand.GetOverlay()->IsOpen()) run.hand.PressOverlayKey();
    m_Phase = Phase::Done;
    return false;
  }

  // The first chunk row shown that is not picked yet (the tab's buttons are not rows).
  std::string NextRow(const Overlay& overlay) const {
    for (const Overlay::Control& c : overlay.Controls()) {
      const std::string_view command = c.command;
      if (command.substr(0, kLevels.size()) != kLevels) continue;
      const std::string_view name = command.substr(kLevels.size());
      if (name == "ResetState" || name == "LoadDefaultLevels" || name == "LoadSelectedLevels") continue;
      bool picked = false;
      for (const std::string& p : m_Picked) picked = picked || p == name;
      if (!picked) return c.command;
    }
    return {};
  }

  // The chunks the level generator made the level of, in their order.
  std::vector<std::string> GeneratedChunks() const {
    std::vector<std::string> names;
    const auto* generator = m_Scenes->FindObjectOfType<level::LevelGenerator>(true);
    if (!generator) return names;
    for (const auto& chunk : generator->LevelChunks()) {
      if (const level::LevelDesignChunk* ld = chunk->LDChunk()) names.push_back(ld->GetGameObject().Name());
    }
    return names;
  }

  const engine::SceneManager* m_Scenes = nullptr;
  const Overlay* m_Overlay = nullptr;
  Phase m_Phase = Phase::Idle;
  std::vector<std::string> m_Picked;
  // The console's drawn frames when the phase began (-1: at the next update).
  long m_Mark = -1;
};

}  // namespace

std::unique_ptr<Step> MakeCheatsLevelsStep() { return std::make_unique<CheatsLevelsStep>(); }

}  // namespace autoplay
