#pragma once
// The two screens that cover the way from the main menu into a level while its match is made,
// and the service the level's matchmaking state talks to.
//
// MatchMakerUI, the searching screen of an ordinary level, over time (default lengths):
//   way in:  the decks fly in from the home screen, the player's rank shows; 0.2 s; unless the
//            level is a bonus level, "searching for an opponent" and the search clip (1 s; it
//            stops at its middle until the last deck has landed); then the match is made;
//   match:   the rivals of the mode show (bonus: the bonus element, no rival); unless a bonus
//            level, 1 s of pretended search; the state text ("VS", or "LIVE BATTLE" with no
//            character spacing in an AI match); the show clip (0.5 s); 0.5 s; the level goes on.
// MatchMakerPvpAttackUI, the versus screen of a direct attack, revenge or counter-attack: the
// player against the attacked player, the attack's kind, 3 s, the level goes on.
//
// A tap on an opponent's avatar on either screen opens that player's tooltip (server PvP; no
// attack is offered from here): the level waits while the player looks at the tooltip, at the
// profile it leads to, or for the server's answer, and goes on once they are closed.
//
// Each screen plays its hide once per presentation. The service falls back to going on at once
// when a screen is missing or never showed the match, so matchmaking can never stall a level.

#include <functional>
#include <string>
#include <vector>

#include "collection/i_matchmaking_decks.h"
#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/match.h"
#include "foundation/ui/ui_clips.h"
#include "online/i_matchmaking_presentation.h"

namespace collection {
class IArmoryManager;
}
namespace engine::di {
class Container;
}
namespace engine::ui {
class Text;
}
namespace events {
class IChampionsLeagueManager;
}
namespace foundation {
class ILocalization;
class UIFrame;
}  // namespace foundation

namespace online {

class IMatchMaker;
class IPlayerProfileManager;
class ITruePvpManager;
class RivalUI;
class RivalUISetup;

// The player's cached league id; 0 while no league data is ready.
int CachedLeagueId(const events::IChampionsLeagueManager* league);

// A clip of a screen's animator, played by the screen's routine: its length in seconds at
// speed 1 and, for the search clip, the moment of its pause event (negative: none). The clips
// are drawn, each on its object's own animator, and the routine moves on at the clip's end: the
// search clip swells the "searching for an opponent" text (held at its pause while a deck is
// still flying), the show clip pops the state text in, and the hide fades the screen away (the
// versus screen's content shrinks away) before it is put away.
struct MatchmakingClip {
  float Length = 0.5f;
  float PauseEventAt = -1.0f;
};

class MatchMakerUI : public engine::Component {
 public:
  static constexpr const char* SearchingForOpponentKey = "MatchMaker_Title1";
  static constexpr const char* VsKey = "MatchMaker_Title3";
  static constexpr const char* LiveBattleKey = "MatchMaker_Title4";

  float m_TextStateVsSpacing = -17.24f;
  float m_WaitingTimeAfterFind = 0.5f;
  float m_FakeSearchingTime = 1.0f;
  engine::Handle<RivalUI> m_PlayerRankDisplay;
  engine::Handle<RivalUISetup> m_RivalVsOne;
  engine::Handle<RivalUISetup> m_RivalVsTwo;
  engine::Handle<RivalUISetup> m_RivalVsAi;
  engine::Handle<engine::GameObject> m_RivalBonus;
  engine::Handle<RivalUISetup> m_RivalBoss;
  engine::Handle<engine::ui::Text> m_TextStateIndicator;
  engine::Handle<engine::ui::Text> m_TextSearchOpponent;
  engine::Handle<engine::GameObject> m_InputBlocker;
  // The row of decks (a collection::IMatchmakingDecks).
  engine::Handle<engine::Component> m_DecksContainer;
  MatchmakingClip m_ShowClip{0.5f};
  MatchmakingClip m_SearchClip{1.0f, 0.5f};
  MatchmakingClip m_HideClip{0.3f};

  IMatchMaker* m_MatchMaker = nullptr;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  events::IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;

  void SetPresentationCallback(std::function<void()> callback) { m_PresentationFinish = std::move(callback); }
  void TriggerTransitionAnimation(std::function<void()> onTransitionFinished);
  void PlayHideAnimation();
  void SetupDeck(const collection::DeckFrontCards& decks);
  // Holds the clip being played (the search clip at its pause), and lets it go on.
  void PauseAnimation() { SetAnimationSpeed(0.0f); }
  void ContinueAnimation() { SetAnimationSpeed(1.0f); }
  // Set by the level for the match being made.
  void SetIsBonus(bool isBonus) { m_IsBonus = isBonus; }
  bool IsBonus() const { return m_IsBonus; }
  bool IsShown() const { return m_IsShown; }
  // On its way in, until the match is to be made.
  bool IsSearching() const { return m_IsSearching; }
  // The last animator trigger fired ("ShowMatchMaker", "SearchMatchMaker", "HideMatchMaker").
  const std::string& LastTrigger() const { return m_LastTrigger; }
  float StateTextSpacing() const { return m_StateTextSpacing; }
  float AnimationSpeed() const { return m_AnimationSpeed; }
  // The screen's drawn clips (the hide), made at the first hide.
  foundation::UiClips* Clips() const { return m_Clips.Get(); }
  // The search clip, drawn on the "searching for an opponent" text, and the show clip, drawn on
  // the state text; each made at its first play.
  foundation::UiClips* SearchClips() const { return m_SearchClips.Get(); }
  foundation::UiClips* ShowClips() const { return m_ShowClips.Get(); }

 private:
  collection::IMatchmakingDecks* Decks() const;
  void OnMatchMakerSetup(const game::Match& match);
  engine::Routine Transition(std::function<void()> onTransitionFinished);
  engine::Routine Presentation();
  // Plays the clip `trigger` drawn on `object` (its clips made in `made` at the first play) and
  // ends at the clip's end; with no object the clip's time passes undrawn.
  engine::Routine PlayClip(std::string trigger, MatchmakingClip clip, engine::GameObject* object,
                           engine::Handle<foundation::UiClips>& made, foundation::UiClips::Motion motion);
  void OnClipPauseEvent();
  void SetAnimationSpeed(float speed);
  engine::Routine HideRoutine();
  std::string Translate(const char* key) const;

  std::function<void()> m_PresentationFinish;
  bool m_IsShown = false;
  bool m_IsSearching = false;
  bool m_IsBonus = false;
  float m_AnimationSpeed = 1.0f;
  float m_StateTextSpacing = 0.0f;
  std::string m_LastTrigger;
  engine::EventToken m_MatchToken = 0;
  bool m_Subscribed = false;
  engine::RoutineHandle m_Hide;
  engine::Handle<foundation::UiClips> m_Clips;
  engine::Handle<foundation::UiClips> m_SearchClips;
  engine::Handle<foundation::UiClips> m_ShowClips;
};

class MatchMakerPvpAttackUI : public engine::Component {
 public:
  float m_VisibilityDuration = 3.0f;
  engine::Handle<RivalUISetup> m_PlayerRivalUISetup;
  engine::Handle<RivalUISetup> m_OpponentRivalUISetup;
  engine::Handle<engine::GameObject> m_RevengeObj;
  engine::Handle<engine::GameObject> m_CounterAttackObj;
  engine::Handle<engine::GameObject> m_DirectAttackObj;
  // What the "Show" and "Hide" states make visible.
  engine::Handle<engine::GameObject> m_Content;
  MatchmakingClip m_HideClip{0.3f};

  IMatchMaker* m_MatchMaker = nullptr;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  events::IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;
  collection::IArmoryManager* m_ArmoryManager = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;

  // The callback runs once, after the screen's visibility time.
  void SetPresentationCallback(std::function<void()> callback) { m_PresentationFinish = std::move(callback); }
  void PlayHideAnimation();
  bool IsShown() const { return m_IsShown; }
  // "Show" or "Hide", the last state played.
  const std::string& LastState() const { return m_LastState; }
  // The content's drawn clips (the hide), made at the first hide.
  foundation::UiClips* Clips() const { return m_Clips.Get(); }

 private:
  void OnMatchMakerSetup(const game::Match& match);
  engine::Routine Visible();
  engine::Routine HideRoutine();

  std::function<void()> m_PresentationFinish;
  bool m_IsShown = false;
  std::string m_LastState;
  engine::EventToken m_MatchToken = 0;
  bool m_Subscribed = false;
  engine::RoutineHandle m_Visible;
  engine::RoutineHandle m_Hide;
  engine::Handle<foundation::UiClips> m_Clips;
};

// True while the player looks at a rival (the tooltip, the profile it leads to, or the wait for
// the server's answer), which holds the way into the level.
bool IsLookingAtARival(const foundation::UIFrame* frame);

// True while a level of server PvP plays an attack on a chosen player (direct attack, revenge,
// counter-attack), which the versus screen presents.
bool IsPvpAttackMatch(const ITruePvpManager* pvp);

// What the level's matchmaking state and the home screen's decks talk to.
class MatchmakingScreens final : public IMatchmakingPresentation, public collection::IMatchmakingDeckReceiver {
 public:
  MatchmakingScreens(MatchMakerUI* matchMakerUI, MatchMakerPvpAttackUI* pvpAttackUI, ITruePvpManager* pvp)
      : m_MatchMakerUI(matchMakerUI), m_PvpAttackUI(pvpAttackUI), m_TruePvpManager(pvp) {}

  void Present(bool isBonusLevel, std::function<void()> buildMatch, std::function<void()> onPresented) override;
  void Hide() override;
  void SetupDeck(const collection::DeckFrontCards& decks) override;

  MatchMakerUI* GetMatchMakerUI() const { return m_MatchMakerUI.Get(); }
  MatchMakerPvpAttackUI* GetPvpAttackUI() const { return m_PvpAttackUI.Get(); }

 private:
  engine::Handle<MatchMakerUI> m_MatchMakerUI;
  engine::Handle<MatchMakerPvpAttackUI> m_PvpAttackUI;
  ITruePvpManager* m_TruePvpManager;
};

// Builds both screens under `parent` (the UI frame's object, so they draw over its layers),
// inactive until a level's matchmaking shows them, and injects them from the container (the row
// of decks comes from its collection::IMatchmakingDecksFactory when one is bound).
MatchmakingScreens BuildMatchmakingScreens(engine::GameObject& parent, engine::di::Container& container);

}  // namespace online
