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

#include "home/i_sequence_trigger.h"

namespace home {

// Never due; its routine ends at once.
class NullSequenceTrigger : public ISequenceTrigger {
 public:
  bool ShouldTriggerSequence() const override { return false; }
  engine::Routine TriggerSequence() override;
};

class NullPreMainMenuSequenceTrigger : public IPreMainMenuSequenceTrigger {
 public:
  bool ShouldTriggerSequence() const override { return false; }
  bool ShouldShowHomeScreen() const override { return false; }
  engine::Routine TriggerSequence() override;
};

class MainMenuSequenceManager final : public IMainMenuSequenceManager {
 public:
  // Runs once at the end of every entry (the achievements check where that feature exists).
  explicit MainMenuSequenceManager(std::function<void()> checkCompletedAchievements = {})
      : m_CheckCompletedAchievements(std::move(checkCompletedAchievements)) {}

  void AddPreMainMenuSequence(IPreMainMenuSequenceTrigger* sequence) override;
  void AddBreakablePreMainMenuSequence(IBreakablePreMainMenuSequenceTrigger* sequence) override;
  void AddMainMenuUpdateSequence(ISequenceTrigger* sequence) override;
  engine::Routine RunEnterMainMenuSequence(IMainMenuNavigation& screen) override;

  std::size_t PreMainMenuSequenceCount() const { return m_PreMainMenuSequence.size(); }
  std::size_t MainMenuUpdateSequenceCount() const { return m_MainMenuUpdateSequence.size(); }

 private:
  engine::Routine RunPreMainMenuPass(IMainMenuNavigation& screen);
  engine::Routine RunBreakablePass(IMainMenuNavigation& screen);
  engine::Routine RunUpdatePass();
  void EndLivePass();

  std::function<void()> m_CheckCompletedAchievements;
  std::vector<IPreMainMenuSequenceTrigger*> m_PreMainMenuSequence;
  std::vector<IBreakablePreMainMenuSequenceTrigger*> m_BreakablePreMainMenuSequence;
  std::vector<ISequenceTrigger*> m_MainMenuUpdateSequence;
  // Appended while the breakable or update list was being walked.
  std::vector<IBreakablePreMainMenuSequenceTrigger*> m_LateBreakable;
  std::vector<ISequenceTrigger*> m_LateUpdate;
  bool m_WalkingLiveList = false;
};

}  // namespace home
