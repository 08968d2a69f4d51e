// The scripted player's view of matchmaking: it needs no press, so it never holds the run; it
// prints what the matchmaking screens show on the way into each level (the search with the
// decks flying in, the match found, or the versus screen of an attack) and when the level
// takes over.

#include <memory>
#include <string>

#include "autoplay/step.h"
#include "collection/i_matchmaking_decks.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "game/progress/game_mode.h"
#include "online/i_match_maker.h"
#include "online/matchmaking_screens.h"

namespace autoplay {

namespace {

class MatchmakingStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Screens = dynamic_cast<online::MatchmakingScreens*>(container.TryResolve<online::IMatchmakingPresentation>());
    m_MatchMaker = container.TryResolve<online::IMatchMaker>();
  }

  bool Update(const Context& run) override {
    if (run.atHome || !m_Screens) {
      m_Stage = Stage::None;
      return false;
    }
    online::MatchMakerUI* search = m_Screens->GetMatchMakerUI();
    online::MatchMakerPvpAttackUI* versus = m_Screens->GetPvpAttackUI();
    const bool searching = search && search->IsSearching();
    const bool found = search && search->IsShown();
    const bool attack = versus && versus->IsShown();
    if (m_Stage == Stage::None && searching) {
      auto* decks = dynamic_cast<collection::IMatchmakingDecks*>(search->m_DecksContainer.Get());
      engine::log::Info("Autoplay: the matchmaking screen searches, {} deck(s) flying in",
                        decks ? decks->PendingCards() : 0);
      m_Stage = Stage::Searching;
    }
    if ((m_Stage == Stage::None || m_Stage == Stage::Searching) && (found || attack) && m_MatchMaker) {
      const game::Match& match = m_MatchMaker->CurrentMatch();
      const std::string rival = match.Rivals.empty() ? std::string("no rival") : match.Rivals.front().UserProfile.Name;
      if (attack) {
        engine::log::Info("Autoplay: the versus screen shows the attack on {}", rival);
      } else {
        engine::log::Info("Autoplay: the matchmaking screen found a {} match against {}", game::GameModeName(match.GameMode),
                          rival);
      }
      m_Stage = Stage::Shown;
    }
    if (m_Stage == Stage::Shown && !found && !attack) {
      engine::log::Info("Autoplay: matchmaking is over, the level plays");
      m_Stage = Stage::Done;
    }
    return false;
  }

 private:
  enum class Stage { None, Searching, Shown, Done };
  online::MatchmakingScreens* m_Screens = nullptr;
  online::IMatchMaker* m_MatchMaker = nullptr;
  Stage m_Stage = Stage::None;
};

}  // namespace

std::unique_ptr<Step> MakeMatchmakingStep() { return std::make_unique<MatchmakingStep>(); }

}  // namespace autoplay
