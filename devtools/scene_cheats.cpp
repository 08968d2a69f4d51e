/*
 * Loads the diorama cheat values from JSON and cycles through a list of objects so that one at a
 * time is active. The values are read key by key, so one bad entry does not stop the others. For
 * the cycle, Inject supplies the UI system whose key presses Update polls; without it the key does
 * nothing.
 */
#include "devtools/scene_cheats.h"

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"

namespace devtools {

namespace {

// A missing key or a value of the wrong type leaves out unchanged, since get throws before the
// assignment.
template <class T>
void ReadValue(const nlohmann::json& data, const char* key, T& out) {
  if (!data.contains(key)) return;
  try {
    out = data.at(key).get<T>();
  } catch (const nlohmann::json::exception& e) {
    engine::log::Error("DioramaCheats: {} does not read, it keeps {}: {}", key, out, e.what());
  }
}

}  // namespace

void DioramaCheats::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  ReadValue(data, "CHEAT_ShouldStartAtConcreteDiorama", CHEAT_ShouldStartAtConcreteDiorama);
  ReadValue(data, "CHEAT_StartingDioramaIndex", CHEAT_StartingDioramaIndex);
  ReadValue(data, "CHEAT_ExtraStartingResources", CHEAT_ExtraStartingResources);
  ReadValue(data, "CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu",
            CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu);
  ReadValue(data, "CHEAT_ShouldGoToNextDiorama", CHEAT_ShouldGoToNextDiorama);
}

void DebugActivationLoop::Inject(engine::di::Container& container) {
  m_UI = container.TryResolve<engine::ui::UISystem>();
}

void DebugActivationLoop::Start() { ShowCurrentObject(); }

void DebugActivationLoop::Update() {
  if (m_UI && m_UI->GetKeyDown(engine::ui::KeyCode::O)) NextObject();
}

void DebugActivationLoop::NextObject() {
  ++m_CurrentIndex;
  ShowCurrentObject();
}

void DebugActivationLoop::ShowCurrentObject() {
  if (m_TargetObjects.empty()) return;
  const int count = static_cast<int>(m_TargetObjects.size());
  // The index keeps growing and wraps only here: with three targets, 3 % 3 shows the first again.
  const int shown = m_CurrentIndex % count;
  for (int i = 0; i < count; ++i) {
    // A target that is gone is skipped but keeps its turn, so on that turn the others are all
    // inactive.
    if (engine::GameObject* target = m_TargetObjects[static_cast<std::size_t>(i)].Get()) {
      target->SetActive(i == shown);
    }
  }
}

}  // namespace devtools
