/*
 * Fills the achievements tab by putting an achievements screen component on the given panel and
 * initialising it.
 */
#include "app/profile_achievements_panel.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "season/achievement_screens.h"
#include "season/achievements_manager.h"

namespace app {

bool ProfileAchievementsPanel::IsFeatureEnabled() const { return m_Achievements.IsFeatureEnabled(); }

void ProfileAchievementsPanel::Build(engine::GameObject& parent,
                                     const online::rpc::ZyrAchievementsData* otherPlayer) {
  if (otherPlayer) {
    engine::log::Info("Profile: another player's achievements are not listed");
    return;
  }
  auto* screen = parent.GetComponent<season::AchievementsScreen>();
  // A second Build on the same panel reuses the component, so it is added and injected once.
  if (!screen) {
    screen = &parent.AddComponent<season::AchievementsScreen>();
    screen->Inject(m_Scene);
  }
  // Runs on each Build, after injection, so a reused screen is refreshed too.
  screen->Init();
}

}  // namespace app
