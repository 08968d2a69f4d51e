/*
 * Plays the entry presentations as one coroutine, each awaited before the next begins, with the
 * home screen shown between the pre-menu and breakable passes. A trigger is asked whether it is
 * due only when its turn comes, so it can react to what earlier ones did. The lists hold bare
 * pointers and own nothing, so a registered trigger must outlive its use here.
 */
#include "home/main_menu_sequence_manager.h"

#include "engine/log/log.h"

namespace home {

engine::Routine NullSequenceTrigger::TriggerSequence() { co_return; }
engine::Routine NullPreMainMenuSequenceTrigger::TriggerSequence() { co_return; }

void MainMenuSequenceManager::AddPreMainMenuSequence(game::IPreMainMenuSequenceTrigger* sequence) {
  if (sequence) m_PreMainMenuSequence.push_back(sequence);
}

void MainMenuSequenceManager::AddBreakablePreMainMenuSequence(
    game::IBreakablePreMainMenuSequenceTrigger* sequence) {
  if (!sequence) return;
  if (m_WalkingLiveList) {
    engine::log::Warning("Main menu: a breakable trigger appended during a pass plays from the next entry");
    m_LateBreakable.push_back(sequence);
    return;
  }
  m_BreakablePreMainMenuSequence.push_back(sequence);
}

void MainMenuSequenceManager::AddMainMenuUpdateSequence(game::ISequenceTrigger* sequence) {
  if (!sequence) return;
  if (m_WalkingLiveList) {
    engine::log::Warning("Main menu: an update trigger appended during a pass plays from the next entry");
    m_LateUpdate.push_back(sequence);
    return;
  }
  m_MainMenuUpdateSequence.push_back(sequence);
}

// Merges both side lists whichever pass has ended. An update trigger appended during the breakable
// pass therefore joins before the update pass begins and plays in the same entry. With nothing set
// aside, the call only clears the flag.
void MainMenuSequenceManager::EndLivePass() {
  m_WalkingLiveList = false;
  m_BreakablePreMainMenuSequence.insert(m_BreakablePreMainMenuSequence.end(),
                                        m_LateBreakable.begin(), m_LateBreakable.end());
  m_LateBreakable.clear();
  m_MainMenuUpdateSequence.insert(m_MainMenuUpdateSequence.end(), m_LateUpdate.begin(),
                                  m_LateUpdate.end());
  m_LateUpdate.clear();
}

engine::Routine MainMenuSequenceManager::RunEnterMainMenuSequence(game::IMainMenuNavigation& screen) {
  // A previous entry stopped mid-pass (its screen hidden) left the live flag set.
  EndLivePass();
  engine::log::Info("Main menu sequence: hide everything");
  screen.HideEverything();
  engine::log::Info("Main menu sequence: pre-menu pass ({} triggers)", m_PreMainMenuSequence.size());
  co_await RunPreMainMenuPass(screen);
  engine::log::Info("Main menu sequence: show the home screen");
  screen.ShowHomeScreen();
  engine::log::Info("Main menu sequence: breakable pass ({} triggers)",
                    m_BreakablePreMainMenuSequence.size());
  co_await RunBreakablePass(screen);
  engine::log::Info("Main menu sequence: update pass ({} triggers)", m_MainMenuUpdateSequence.size());
  co_await RunUpdatePass();
  engine::log::Info("Main menu sequence: achievements check");
  if (m_CheckCompletedAchievements) m_CheckCompletedAchievements();
}

engine::Routine MainMenuSequenceManager::RunPreMainMenuPass(game::IMainMenuNavigation& screen) {
  // The copy lets a trigger append to the real list while this loop is suspended in co_await.
  const std::vector<game::IPreMainMenuSequenceTrigger*> pass = m_PreMainMenuSequence;
  for (game::IPreMainMenuSequenceTrigger* trigger : pass) {
    if (!trigger->ShouldTriggerSequence()) continue;
    // This visibility is not restored after the trigger; it holds until the next due trigger or
    // ShowHomeScreen changes it.
    screen.SetNavScreensVisibility(trigger->ShouldShowHomeScreen());
    co_await trigger->TriggerSequence();
  }
}

engine::Routine MainMenuSequenceManager::RunBreakablePass(game::IMainMenuNavigation& screen) {
  // The loop below keeps iterators into the member list across co_await, and a push_back could
  // invalidate them. The flag sends appends to the side lists instead.
  m_WalkingLiveList = true;
  for (game::IBreakablePreMainMenuSequenceTrigger* trigger : m_BreakablePreMainMenuSequence) {
    if (!trigger->ShouldTriggerSequence()) continue;
    screen.SetNavScreensVisibility(trigger->ShouldShowHomeScreen());
    co_await trigger->TriggerSequence();
    // Only a trigger that has just played is asked. A break skips the remaining breakable
    // triggers, but EndLivePass and the update pass still run.
    if (trigger->ShouldBreakSequenceAfterComplete()) break;
  }
  EndLivePass();
}

engine::Routine MainMenuSequenceManager::RunUpdatePass() {
  m_WalkingLiveList = true;
  for (game::ISequenceTrigger* trigger : m_MainMenuUpdateSequence) {
    if (!trigger->ShouldTriggerSequence()) continue;
    co_await trigger->TriggerSequence();
  }
  EndLivePass();
}

}  // namespace home
