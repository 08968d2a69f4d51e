#pragma once
// The ordered presentations that play each time the player arrives on the home side: the
// pre-menu list (before the home screen), the breakable list (after it, ended early by a
// trigger that asks so) and the update list. Lists only grow; what is appended runs after the
// built-in entries, in the order appended.
//
// A pass never walks a list that changes under it: the pre-menu pass walks a copy taken when it
// begins, and an entry appended to the breakable or update list while one of those passes runs
// is kept aside and joins the list when the pass ends (it plays from the next entry on).
//
//   MainMenuSequenceManager sequences;
//   sequences.AddPreMainMenuSequence(&buildBase);
//   screen.StartCoroutine(sequences.RunEnterMainMenuSequence(screen));

#include <functional>
#include <memory>
#include <vector>

#include "game/rewards/i_sequence_trigger.h"

namespace home {

// Never due; its routine ends at once.
class NullSequenceTrigger : public game::ISequenceTrigger {
 public:
  bool ShouldTriggerSequence() const override { return false; }
  engine::Routine TriggerSequence() override;
};

class NullPreMainMenuSequenceTrigger : public game::IPreMainMenuSequenceTrigger {
 public:
  bool ShouldTriggerSequence() const override { return false; }
  bool ShouldShowHomeScreen() const override { return false; }
  engine::Routine TriggerSequence() override;
};

class MainMenuSequenceManager final : public game::IMainMenuSequenceManager {
 public:
  // Runs once at the end of every entry (the achievements check where that feature exists).
  explicit MainMenuSequenceManager(std::function<void()> checkCompletedAchievements = {})
      : m_CheckCompletedAchievements(std::move(checkCompletedAchievements)) {}

  void AddPreMainMenuSequence(game::IPreMainMenuSequenceTrigger* sequence) override;
  void AddBreakablePreMainMenuSequence(game::IBreakablePreMainMenuSequenceTrigger* sequence) override;
  void AddMainMenuUpdateSequence(game::ISequenceTrigger* sequence) override;
  engine::Routine RunEnterMainMenuSequence(game::IMainMenuNavigation& screen) override;

  std::size_t PreMainMenuSequenceCount() const { return m_PreMainMenuSequence.size(); }
  std::size_t MainMenuUpdateSequenceCount() const { return m_MainMenuUpdateSequence.size(); }

 private:
  engine::Routine RunPreMainMenuPass(game::IMainMenuNavigation& screen);
  engine::Routine RunBreakablePass(game::IMainMenuNavigation& screen);
  engine::Routine RunUpdatePass();
  void EndLivePass();

  std::function<void()> m_CheckCompletedAchievements;
  std::vector<game::IPreMainMenuSequenceTrigger*> m_PreMainMenuSequence;
  std::vector<game::IBreakablePreMainMenuSequenceTrigger*> m_BreakablePreMainMenuSequence;
  std::vector<game::ISequenceTrigger*> m_MainMenuUpdateSequence;
  // Appended while the breakable or update list was being walked.
  std::vector<game::IBreakablePreMainMenuSequenceTrigger*> m_LateBreakable;
  std::vector<game::ISequenceTrigger*> m_LateUpdate;
  bool m_WalkingLiveList = false;
};

}  // namespace home
