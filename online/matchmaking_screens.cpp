/*
 * Presents a level's match on one of two screens, the search screen or the versus screen, and then
 * lets the level start. Present chooses the screen and has the match built through a callback; the
 * match maker's event, fired during that build, makes the chosen screen show itself. Both screens
 * test IsPvpAttackMatch, so one event is answered by one of them. The screen's coroutine ends by
 * calling the presentation callback, which must therefore be set before the match is built. Hide
 * clears the screen afterwards.
 */
#include "online/matchmaking_screens.h"

#include <memory>
#include <utility>

#include "collection/i_armory_manager.h"
#include "engine/anim/animator.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_card_data.h"
#include "game/progress/i_diorama_progress_data.h"
#include "online/i_match_maker.h"
#include "online/i_player_profile_manager.h"
#include "online/i_true_pvp_manager.h"
#include "online/opponent_tooltip.h"
#include "online/opponent_profile_screen.h"
#include "online/rival_ui.h"
#include "online/rival_ui_setup.h"

namespace online {

int CachedLeagueId(const events::IChampionsLeagueManager* league) {
  // A missing manager, data that is not ready and an empty cache all give league 0.
  if (!league || !league->IsDataReady()) return 0;
  const events::ChampionsLeagueData* data = league->GetCachedData();
  return data ? data->LeagueData.LeagueId : 0;
}

// Present and both screens share this test, which keeps their choice the same. A random battle, or
// no attack at all, belongs to the search screen.
bool IsPvpAttackMatch(const ITruePvpManager* pvp) {
  if (!pvp || !pvp->IsFeatureEnabled()) return false;
  const TruePvpGameplayAttackData* attack = pvp->PvpAttackData();
  return attack && attack->AttackType != TruePvpAttackType::RandomBattle &&
         attack->AttackType != TruePvpAttackType::None;
}

namespace {

std::string RivalNames(const std::vector<game::StarRankDioramaProgressPlayerProfile>& rivals) {
  std::string names;
  // The separator goes in only once there is text before it: Ildor and Sanne give "Ildor, Sanne".
  for (const auto& rival : rivals) names += (names.empty() ? "" : ", ") + rival.UserProfile.Name;
  return names.empty() ? "no rival" : names;
}

// A handle to a game object picks this overload over the template below, which switches the object
// a component sits on.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// A null result is allowed: PlayClip then lets the clip's time pass without drawing anything.
engine::GameObject* TextObject(const engine::Handle<engine::ui::Text>& text) {
  engine::ui::Text* t = text.Get();
  return t ? &t->GetGameObject() : nullptr;
}

template <class T>
void SetActive(const engine::Handle<T>& component, bool active) {
  if (T* c = component.Get()) c->GetGameObject().SetActive(active);
}

// Each name is used both to add a clip and to play it, so the two uses have to stay the same
// string.
constexpr const char* kSearchClip = "SearchMatchMaker";
constexpr const char* kShowClip = "ShowMatchMaker";
constexpr const char* kHideClip = "HideMatchMaker";
constexpr const char* kVersusHideClip = "Hide";

// The drawn clip `name` of `motion` on `object`, made at its first use.
foundation::UiClips& ClipsOn(engine::Handle<foundation::UiClips>& clips, engine::GameObject& object, const char* name,
                             float length, foundation::UiClips::Motion motion) {
  // Once made, the clips are returned as they are and the name, length and motion are ignored.
  // Each handle must therefore serve one clip only.
  if (foundation::UiClips* made = clips.Get()) return *made;
  auto& added = object.AddComponent<foundation::UiClips>();
  added.AddClip(name, length, motion);
  clips = engine::Handle<foundation::UiClips>(&added);
  return added;
}

// A card of the player's own decks, held by the armory for the whole scene.
std::shared_ptr<const game::ICardData> Borrowed(const game::ICardData* card) {
  // The aliasing constructor with an empty owner gives a pointer that counts no references and
  // never deletes the card. Copies do not keep the card alive, and a null card gives a null
  // pointer.
  return std::shared_ptr<const game::ICardData>(std::shared_ptr<const game::ICardData>(), card);
}

}  // namespace

// ---- MatchMakerUI ----

void MatchMakerUI::Inject(engine::di::Container& c) {
  if (!m_MatchMaker) m_MatchMaker = &c.Resolve<IMatchMaker>();
  if (!m_PlayerProfileManager) m_PlayerProfileManager = &c.Resolve<IPlayerProfileManager>();
  if (!m_ChampionsLeagueManager) m_ChampionsLeagueManager = &c.Resolve<events::IChampionsLeagueManager>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  // The last two services are optional: without localization the texts show their keys, and
  // without a frame no open window delays the level.
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  // Enabled before the match maker was known: it listens from now on.
  if (GetGameObject().ActiveInHierarchy()) OnEnable();
}

void MatchMakerUI::OnEnable() {
  // This can run both on enabling and from Inject; the flag keeps it to one listener, as two would
  // start two presentations for one match.
  if (m_MatchMaker && !m_Subscribed) {
    m_MatchToken = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& match) { OnMatchMakerSetup(match); });
    m_Subscribed = true;
  }
}

void MatchMakerUI::OnDisable() {
  if (m_MatchMaker && m_Subscribed) m_MatchMaker->OnMatchMakerSetup.Remove(m_MatchToken);
  m_Subscribed = false;
}

collection::IMatchmakingDecks* MatchMakerUI::Decks() const {
  // The handle stores a plain component, so the decks interface is recovered by a cast. The result
  // is null when there is no row, and callers must test it.
  return dynamic_cast<collection::IMatchmakingDecks*>(m_DecksContainer.Get());
}

std::string MatchMakerUI::Translate(const char* key) const {
  return m_Localization ? m_Localization->GetTranslation(key) : std::string(key);
}

void MatchMakerUI::SetupDeck(const collection::DeckFrontCards& decks) {
  collection::IMatchmakingDecks* row = Decks();
  if (!row) return;
  // The row calls this back to resume a clip that OnClipPauseEvent paused. It is set before Setup,
  // so it is in place when the cards are handed over.
  row->SetContinueAnimation([this] { ContinueAnimation(); });
  row->Setup(decks);
}

void MatchMakerUI::TriggerTransitionAnimation(std::function<void()> onTransitionFinished) {
  // A hide still playing from the last level ends here: this presentation takes the screen.
  if (m_Hide) StopCoroutine(m_Hide);
  for (const auto& clips : {m_Clips, m_SearchClips, m_ShowClips}) {
    if (foundation::UiClips* c = clips.Get()) c->Rest();
  }
  SetActive(m_InputBlocker, true);
  // Over every layer of the frame, whichever were built after it.
  GetGameObject().GetTransform().SetAsLastSibling();
  // Turning the object on lets OnEnable subscribe before Transition has the match built; a screen
  // still switched off would miss the event.
  GetGameObject().SetActive(true);
  // A speed left by an earlier run must not carry over: PlayClip scales time by it, and at 0 a
  // clip would never end.
  SetAnimationSpeed(1.0f);
  m_IsSearching = true;
  StartCoroutine(Transition(std::move(onTransitionFinished)));
}

// The trigger and clip are taken by value because the coroutine outlives the call's arguments. The
// made handle is a reference, so it must be a member or something else that lasts until the clip
// ends.
engine::Routine MatchMakerUI::PlayClip(std::string trigger, MatchmakingClip clip, engine::GameObject* object,
                                       engine::Handle<foundation::UiClips>& made, foundation::UiClips::Motion motion) {
  m_LastTrigger = trigger;
  if (!object || !object->ActiveInHierarchy()) {
    // Nothing shown to draw it on: the clip's time passes all the same.
    float t = 0.0f;
    bool eventSent = false;
    while (t < clip.Length) {
      co_yield nullptr;
      // Time is set back to the event's moment so that a pause holds exactly there. With length
      // 1.0, event at 0.6 and steps of 0.25, t runs 0.25, 0.5, 0.75, returns to 0.6, then reaches
      // 0.85 and 1.1, where the loop ends. At speed 0, t stands still and the loop keeps yielding.
      t += GetTime().DeltaTime() * m_AnimationSpeed;
      if (!eventSent && clip.PauseEventAt >= 0.0f && t >= clip.PauseEventAt) {
        eventSent = true;
        t = clip.PauseEventAt;
        OnClipPauseEvent();
      }
    }
    co_return;
  }
  foundation::UiClips& clips = ClipsOn(made, *object, trigger.c_str(), clip.Length, motion);
  // The wait for the clip's end is taken as it starts but awaited last, so the pause event can be
  // handled in between.
  engine::WaitUntil end = clips.Play(trigger);
  // The animator may have been made just now, after SetAnimationSpeed ran, so the stored speed is
  // applied here as well.
  if (engine::anim::Animator* animator = clips.GetAnimator()) animator->SetSpeed(m_AnimationSpeed);
  // A negative time means the clip has no pause event.
  if (clip.PauseEventAt >= 0.0f) {
    co_await clips.PlayedFor(trigger, clip.PauseEventAt);
    OnClipPauseEvent();
  }
  co_await std::move(end);
}

void MatchMakerUI::OnClipPauseEvent() {
  // The clip waits here until the decks container says the last deck has landed.
  if (collection::IMatchmakingDecks* row = Decks(); row && row->PendingCards() > 0) PauseAnimation();
}

void MatchMakerUI::SetAnimationSpeed(float speed) {
  m_AnimationSpeed = speed;
  // The hide clip is left out and keeps its own speed. Clips not made yet are skipped, and
  // PlayClip gives them the stored speed later.
  for (const auto& clips : {m_SearchClips, m_ShowClips}) {
    if (engine::anim::Animator* animator = clips.Get() ? clips.Get()->GetAnimator() : nullptr) {
      animator->SetSpeed(speed);
    }
  }
}

engine::Routine MatchMakerUI::Transition(std::function<void()> onTransitionFinished) {
  if (collection::IMatchmakingDecks* row = Decks()) {
    row->DecksObject().SetActive(true);
    row->TriggerAnimation();
  }
  if (RivalUI* rank = m_PlayerRankDisplay.Get(); rank && m_PlayerProfileManager) {
    rank->RefreshUI(m_PlayerProfileManager->PlayerProfile(), CachedLeagueId(m_ChampionsLeagueManager));
  }
  co_await engine::WaitForSeconds{0.2f};
  // A bonus level has no opponent to search for: the text is cleared and one frame passes in place
  // of the search clip.
  if (m_IsBonus) {
    if (engine::ui::Text* search = m_TextSearchOpponent.Get()) search->SetText("");
    co_yield nullptr;
  } else {
    if (engine::ui::Text* search = m_TextSearchOpponent.Get()) search->SetText(Translate(SearchingForOpponentKey));
    engine::log::Info("Matchmaking screen: searching for an opponent");
    // The line of text swells as the search goes on.
    co_await PlayClip(kSearchClip, m_SearchClip, TextObject(m_TextSearchOpponent), m_SearchClips,
                      foundation::UiClips::Motion::Pulse);
  }
  // The flag drops before the callback because the callback builds the match, and
  // OnMatchMakerSetup runs inside it.
  m_IsSearching = false;
  if (onTransitionFinished) onTransitionFinished();
}

void MatchMakerUI::OnMatchMakerSetup(const game::Match& match) {
  // The versus screen presents attacks on a chosen player.
  if (IsPvpAttackMatch(m_TruePvpManager)) return;
  // Set directly in the event, not in the coroutine, because Present checks IsShown as soon as the
  // match has been built.
  m_IsShown = true;
  GetGameObject().SetActive(true);
  for (const auto& element : {m_RivalVsOne, m_RivalVsTwo, m_RivalVsAi, m_RivalBoss}) SetActive(element, false);
  SetActive(m_RivalBonus, false);
  // The handle stays empty for a bonus match, whose element is switched on directly and has no
  // rivals to refresh.
  engine::Handle<RivalUISetup> shown;
  switch (match.GameMode) {
    case game::GameMode::Normal: shown = m_RivalVsOne; break;
    case game::GameMode::Multifaction: shown = m_RivalVsTwo; break;
    case game::GameMode::Bonus: SetActive(m_RivalBonus, true); break;
    case game::GameMode::Boss: shown = m_RivalBoss; break;
    case game::GameMode::AI: shown = m_RivalVsAi; break;
  }
  if (RivalUISetup* side = shown.Get()) {
    side->GetGameObject().SetActive(true);
    side->RefreshRivalWithRankUI(match.Rivals);
  }
  engine::log::Info("Matchmaking screen: {} match against {}", game::GameModeName(match.GameMode), RivalNames(match.Rivals));
  StartCoroutine(Presentation());
}

engine::Routine MatchMakerUI::Presentation() {
  if (!m_IsBonus) co_await engine::WaitForSeconds{m_FakeSearchingTime};
  const game::Match* match = m_MatchMaker ? &m_MatchMaker->CurrentMatch() : nullptr;
  // The mode is read before the next wait, since the match behind the pointer changes when another
  // one is made.
  const bool ai = match && match->GameMode == game::GameMode::AI;
  m_StateTextSpacing = ai ? 0.0f : m_TextStateVsSpacing;
  if (engine::ui::Text* state = m_TextStateIndicator.Get()) state->SetText(Translate(ai ? LiveBattleKey : VsKey));
  // The state text pops in over the rivals.
  co_await PlayClip(kShowClip, m_ShowClip, TextObject(m_TextStateIndicator), m_ShowClips,
                    foundation::UiClips::Motion::PopIn);
  // After this pause the level is still held back, frame by frame, while a rival's tooltip or
  // profile or the loading screen is open.
  co_await engine::WaitForSeconds{m_WaitingTimeAfterFind};
  while (IsLookingAtARival(m_UIFrame)) co_yield nullptr;
  engine::log::Info("Matchmaking screen: opponent found, the level starts");
  // Kept for the next presentation: the state sets a new one before each.
  std::function<void()> finish = m_PresentationFinish;
  // A copy is called, so the callback may set a new m_PresentationFinish without destroying the
  // function that is running.
  if (finish) finish();
}

void MatchMakerUI::PlayHideAnimation() {
  // Hide asks both screens, and a second call may follow; a screen that is not showing a match
  // returns here.
  if (!m_IsShown) return;
  m_IsShown = false;
  if (collection::IMatchmakingDecks* row = Decks()) row->DecksObject().SetActive(false);
  // Input is released as the fade begins, so the level does not wait for the fade to finish.
  SetActive(m_InputBlocker, false);
  // The coroutine is kept so that a new presentation can stop it; otherwise its last step would
  // switch off the screen just shown.
  if (GetGameObject().ActiveInHierarchy()) m_Hide = StartCoroutine(HideRoutine());
}

engine::Routine MatchMakerUI::HideRoutine() {
  m_LastTrigger = kHideClip;
  co_await ClipsOn(m_Clips, GetGameObject(), kHideClip, m_HideClip.Length, foundation::UiClips::Motion::FadeOut)
      .Play(kHideClip);
  // Switching off the object also ends the subscription through OnDisable, until the next
  // transition turns it on again.
  GetGameObject().SetActive(false);
}

// ---- MatchMakerPvpAttackUI ----

void MatchMakerPvpAttackUI::Inject(engine::di::Container& c) {
  if (!m_MatchMaker) m_MatchMaker = &c.Resolve<IMatchMaker>();
  if (!m_PlayerProfileManager) m_PlayerProfileManager = &c.Resolve<IPlayerProfileManager>();
  if (!m_ChampionsLeagueManager) m_ChampionsLeagueManager = &c.Resolve<events::IChampionsLeagueManager>();
  if (!m_ArmoryManager) m_ArmoryManager = &c.Resolve<collection::IArmoryManager>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  // Enabled before the match maker was known: it listens from now on.
  if (GetGameObject().ActiveInHierarchy()) OnEnable();
}

void MatchMakerPvpAttackUI::OnEnable() {
  // While the match maker is still null this does nothing; Inject calls it again once the match
  // maker is known.
  if (m_MatchMaker && !m_Subscribed) {
    m_MatchToken = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& match) { OnMatchMakerSetup(match); });
    m_Subscribed = true;
  }
}

void MatchMakerPvpAttackUI::OnDisable() {
  if (m_MatchMaker && m_Subscribed) m_MatchMaker->OnMatchMakerSetup.Remove(m_MatchToken);
  m_Subscribed = false;
}

void MatchMakerPvpAttackUI::OnMatchMakerSetup(const game::Match& match) {
  if (!IsPvpAttackMatch(m_TruePvpManager)) return;
  // The attack needs no null test here, because IsPvpAttackMatch has just found one.
  const TruePvpAttackType kind = m_TruePvpManager->PvpAttackData()->AttackType;
  // A hide still running would switch the content off under the new presentation.
  if (m_Hide) StopCoroutine(m_Hide);
  if (foundation::UiClips* clips = m_Clips.Get()) clips->Rest();
  m_IsShown = true;
  m_LastState = "Show";
  GetGameObject().GetTransform().SetAsLastSibling();
  // Only the content is switched, never the object itself, so the screen keeps listening between
  // attacks.
  SetActive(m_Content, true);
  // Each label is set from the kind, which also turns off the one an earlier attack showed.
  SetActive(m_RevengeObj, kind == TruePvpAttackType::Revenge);
  SetActive(m_CounterAttackObj, kind == TruePvpAttackType::CounterAttack);
  SetActive(m_DirectAttackObj, kind == TruePvpAttackType::DirectAttack);

  // The player is put into a rival's profile so that the same widget code draws both sides.
  // Progress is an empty record and the shield is off; neither is looked up.
  game::StarRankDioramaProgressPlayerProfile player;
  if (m_PlayerProfileManager) player.UserProfile = m_PlayerProfileManager->PlayerProfile();
  player.LeagueId = CachedLeagueId(m_ChampionsLeagueManager);
  player.ProgressData = std::make_shared<game::DioramaProgressRivalData>();
  player.HasShield = false;
  if (m_ArmoryManager) {
    // The borrowed cards stay valid only while the armory holds them.
    player.GameplayArmoryData.MobCardData = Borrowed(m_ArmoryManager->GetSelectedCard(game::CardType::Mob));
    player.GameplayArmoryData.CannonCardData = Borrowed(m_ArmoryManager->GetSelectedCard(game::CardType::Cannon));
  }
  if (RivalUISetup* side = m_PlayerRivalUISetup.Get()) side->RefreshRivalWithRankUI({player});
  if (RivalUISetup* side = m_OpponentRivalUISetup.Get()) side->RefreshRivalWithRankUI(match.Rivals);
  const char* name = kind == TruePvpAttackType::Revenge          ? "revenge"
                     : kind == TruePvpAttackType::CounterAttack ? "counter-attack"
                                                                : "direct attack";
  engine::log::Info("Matchmaking screen: {} against {}", name, RivalNames(match.Rivals));
  // A countdown from an earlier match is stopped, since two running at once would compete for the
  // same callback.
  if (m_Visible) StopCoroutine(m_Visible);
  m_Visible = StartCoroutine(Visible());
}

engine::Routine MatchMakerPvpAttackUI::Visible() {
  co_await engine::WaitForSeconds{m_VisibilityDuration};
  while (IsLookingAtARival(m_UIFrame)) co_yield nullptr;
  // Once per presentation: the callback is dropped as it runs.
  std::function<void()> finish = std::move(m_PresentationFinish);
  // A moved-from std::function has no specified content, so it is cleared explicitly. Doing so
  // before the call keeps a callback that finish itself may set for the next presentation.
  m_PresentationFinish = nullptr;
  engine::log::Info("Matchmaking screen: the attack starts");
  if (finish) finish();
}

void MatchMakerPvpAttackUI::PlayHideAnimation() {
  if (!m_IsShown) return;
  m_IsShown = false;
  m_LastState = "Hide";
  if (GetGameObject().ActiveInHierarchy()) {
    m_Hide = StartCoroutine(HideRoutine());
  } else {
    // Without an active object there is no clip to play, so the content goes off at once and does
    // not reappear when the object is next enabled.
    SetActive(m_Content, false);
  }
}

engine::Routine MatchMakerPvpAttackUI::HideRoutine() {
  // Hidden content skips the clip, and either way the content ends switched off.
  if (engine::GameObject* content = m_Content.Get(); content && content->ActiveInHierarchy()) {
    co_await ClipsOn(m_Clips, *content, kVersusHideClip, m_HideClip.Length, foundation::UiClips::Motion::PopOut)
        .Play(kVersusHideClip);
  }
  SetActive(m_Content, false);
}

// ---- MatchmakingScreens ----

void MatchmakingScreens::Present(bool isBonusLevel, std::function<void()> buildMatch,
                                 std::function<void()> onPresented) {
  // The callback is captured by value because this helper is also used after Present has returned,
  // from the search transition. It lets the level start even when no screen can show the match.
  auto goOn = [onPresented](const char* why) {
    engine::log::Warning("Matchmaking: {}; the level goes on", why);
    if (onPresented) onPresented();
  };
  // The kind of attack is read before the match is built, so the PvP manager must already hold the
  // attack when Present is called.
  if (IsPvpAttackMatch(m_TruePvpManager)) {
    MatchMakerPvpAttackUI* versus = m_PvpAttackUI.Get();
    if (versus) versus->SetPresentationCallback(onPresented);
    if (buildMatch) buildMatch();
    // The event runs inside buildMatch, so the screen has either taken the match by now or will
    // not. The callback is then withdrawn, because goOn calls it and a later presentation must not
    // call it again.
    if (!versus || !versus->IsShown()) {
      if (versus) versus->SetPresentationCallback(nullptr);
      goOn("the versus screen did not show the match");
    }
    return;
  }
  MatchMakerUI* screen = m_MatchMakerUI.Get();
  if (!screen) {
    // The match is built even with no screen to show it, since the level still needs it.
    if (buildMatch) buildMatch();
    goOn("no matchmaking screen");
    return;
  }
  screen->SetIsBonus(isBonusLevel);
  screen->SetPresentationCallback(onPresented);
  // The build happens later, at the end of the search; the handle is asked again after it, so a
  // screen destroyed in the meantime reads as null.
  engine::Handle<MatchMakerUI> handle(screen);
  screen->TriggerTransitionAnimation([handle, buildMatch, goOn] {
    if (buildMatch) buildMatch();
    MatchMakerUI* shown = handle.Get();
    if (!shown || !shown->IsShown()) {
      if (shown) shown->SetPresentationCallback(nullptr);
      goOn("the matchmaking screen did not show the match");
    }
  });
}

void MatchmakingScreens::Hide() {
  if (MatchMakerUI* screen = m_MatchMakerUI.Get()) screen->PlayHideAnimation();
  if (MatchMakerPvpAttackUI* versus = m_PvpAttackUI.Get()) versus->PlayHideAnimation();
}

void MatchmakingScreens::SetupDeck(const collection::DeckFrontCards& decks) {
  // Only the search screen has a decks row; the versus screen takes its cards from the armory.
  if (MatchMakerUI* screen = m_MatchMakerUI.Get()) screen->SetupDeck(decks);
}

bool IsLookingAtARival(const foundation::UIFrame* frame) {
  // A missing or uninitialized frame counts as nothing open, and IsOpen is not asked before the
  // frame is initialized. The loading screen counts too, so a profile still loading also holds the
  // level back.
  return frame && frame->IsInitialized() &&
         (frame->IsOpen<OpponentTooltipScreen>() || frame->IsOpen<OpponentProfileScreen>() ||
          frame->IsOpen<foundation::LoadingScreen>());
}

// ---- building ----

namespace {

RivalUI& BuildRivalWidget(engine::GameObject& parent, const std::string& name, engine::Vector2 position) {
  engine::GameObject& root = engine::ui::build::Rect(parent, name, {420, 300}, position);
  auto& widget = root.AddComponent<RivalUI>();
  widget.m_RivalAvatar = &engine::ui::build::Panel(root, "Avatar", {160, 160}, {0, 50});
  // The avatar itself takes the tap: a press lands only on what is drawn.
  widget.m_Button = &widget.m_RivalAvatar.Get()->GetGameObject().AddComponent<engine::ui::Button>();
  widget.m_RivalName = &engine::ui::build::Label(root, "Name", "", {0, -70}, 44);
  engine::GameObject& flags = engine::ui::build::Rect(root, "Flag", {80, 50}, {150, 110});
  widget.m_FlagContainer = &flags;
  widget.m_RivalFlag = &engine::ui::build::Panel(flags, "Image", {80, 50}, {0, 0});
  widget.m_RivalLevel = &engine::ui::build::Label(root, "Level", "", {-150, 110}, 36);
  // Shield and flag each have a container of their own, so either can be switched off together
  // with what it holds.
  engine::GameObject& shield = engine::ui::build::Rect(root, "Shield", {60, 60}, {150, 40});
  engine::ui::build::Label(shield, "Label", "S", {0, 0}, 36);
  widget.m_RivalShieldContainer = &shield;
  return widget;
}

RivalCardView BuildCardView(engine::GameObject& parent, const std::string& name, engine::Vector2 position) {
  engine::GameObject& root = engine::ui::build::Rect(parent, name, {160, 220}, position);
  // The view holds only handles and is returned by value; its objects hang under the parent.
  RivalCardView view;
  view.m_Root = &root;
  view.m_Image = &engine::ui::build::Panel(root, "Image", {160, 180}, {0, 20});
  view.m_Level = &engine::ui::build::Label(root, "Level", "", {0, -95}, 32);
  return view;
}

// The opponents' sides open a tapped opponent's tooltip; the player's own side does not.
RivalUISetup& BuildRivalSide(engine::GameObject& parent, const std::string& name, int widgets, engine::Vector2 position,
                             bool cards, bool opponents = true) {
  engine::GameObject& root = engine::ui::build::Rect(parent, name, {1000, 600}, position);
  auto& side = root.AddComponent<RivalUISetup>();
  for (int k = 0; k < widgets; ++k) {
    // Two widgets 420 wide stand 480 apart, leaving a gap of 60. Any further widget would share
    // the second one's place, so two is the limit.
    const float x = widgets == 1 ? 0.0f : (k == 0 ? -240.0f : 240.0f);
    RivalUI& widget = BuildRivalWidget(root, "Rival" + std::to_string(k + 1), {x, 120});
    widget.m_ShowTooltipOnClick = opponents;
    side.m_RivalUIList.emplace_back(&widget);
  }
  if (cards) {
    side.m_MobCard = BuildCardView(root, "MobCard", {-100, -170});
    side.m_CannonCard = BuildCardView(root, "CannonCard", {100, -170});
  }
  root.SetActive(false);
  return side;
}

}  // namespace

MatchmakingScreens BuildMatchmakingScreens(engine::GameObject& parent, engine::di::Container& container) {
  // The searching screen.
  engine::GameObject& holder = engine::ui::build::Rect(parent, "MatchMakerUI", {1080, 1920}, {0, 0});
  // Switched off before the component is added, so the screen is not enabled until its handles are
  // connected and its services injected.
  holder.SetActive(false);
  auto& screen = holder.AddComponent<MatchMakerUI>();
  // Built first, so the texts and rivals added after it are drawn over it.
  engine::ui::Image& blocker = engine::ui::build::Panel(holder, "InputBlocker", {1080, 1920}, {0, 0});
  blocker.SetColor({0.05f, 0.07f, 0.12f, 0.92f});
  screen.m_InputBlocker = &blocker.GetGameObject();
  screen.m_TextSearchOpponent = &engine::ui::build::Label(holder, "SearchOpponent", "", {0, 720}, 60);
  screen.m_TextStateIndicator = &engine::ui::build::Label(holder, "StateIndicator", "", {0, 0}, 96);
  screen.m_PlayerRankDisplay = &BuildRivalWidget(holder, "PlayerRank", {0, -260});
  // The rival sides and the bonus element share one position, as OnMatchMakerSetup shows a single
  // one of them per match.
  screen.m_RivalVsOne = &BuildRivalSide(holder, "RivalVsOne", 1, {0, 380}, true);
  screen.m_RivalVsTwo = &BuildRivalSide(holder, "RivalVsTwo", 2, {0, 380}, true);
  screen.m_RivalVsAi = &BuildRivalSide(holder, "RivalVsAi", 1, {0, 380}, true);
  screen.m_RivalBoss = &BuildRivalSide(holder, "RivalBoss", 1, {0, 380}, true);
  engine::GameObject& bonus = engine::ui::build::Rect(holder, "RivalBonus", {1000, 300}, {0, 380});
  engine::ui::build::Label(bonus, "Label", "BONUS", {0, 0}, 96);
  bonus.SetActive(false);
  screen.m_RivalBonus = &bonus;
  collection::IMatchmakingDecks& decks =
      container.Resolve<collection::IMatchmakingDecksFactory>().CreateDecks(holder);
  // The factory returns an interface while the handle needs a component. A row that is not a
  // component would give null, and the screen would then skip its deck steps.
  screen.m_DecksContainer = dynamic_cast<engine::Component*>(&decks);

  // The versus screen: always listening, its content shown while it presents.
  engine::GameObject& versusHolder = engine::ui::build::Rect(parent, "MatchMakerPvpAttackUI", {1080, 1920}, {0, 0});
  auto& versus = versusHolder.AddComponent<MatchMakerPvpAttackUI>();
  engine::ui::Image& content = engine::ui::build::Panel(versusHolder, "Content", {1080, 1920}, {0, 0});
  content.SetColor({0.12f, 0.04f, 0.06f, 0.94f});
  engine::GameObject& contentObject = content.GetGameObject();
  versus.m_Content = &contentObject;
  // The three labels share one place and start hidden; the kind of attack decides which one is
  // shown.
  auto kindLabel = [&contentObject](const std::string& name, const std::string& text) {
    engine::ui::Text& label = engine::ui::build::Label(contentObject, name, text, {0, 760}, 72);
    label.GetGameObject().SetActive(false);
    return &label.GetGameObject();
  };
  versus.m_RevengeObj = kindLabel("Revenge", "REVENGE");
  versus.m_CounterAttackObj = kindLabel("CounterAttack", "COUNTER-ATTACK");
  versus.m_DirectAttackObj = kindLabel("DirectAttack", "ATTACK");
  engine::ui::build::Label(contentObject, "Vs", "VS", {0, 0}, 120);
  versus.m_PlayerRivalUISetup = &BuildRivalSide(contentObject, "Player", 1, {0, -480}, true, false);
  versus.m_OpponentRivalUISetup = &BuildRivalSide(contentObject, "Opponent", 1, {0, 420}, true);
  // BuildRivalSide leaves its sides hidden and the versus screen never switches them on, so it is
  // done here; the hidden content still covers them until an attack is shown.
  versus.m_PlayerRivalUISetup->GetGameObject().SetActive(true);
  versus.m_OpponentRivalUISetup->GetGameObject().SetActive(true);
  contentObject.SetActive(false);

  // Injection comes after the handles are connected. The versus holder is active, so its Inject
  // also subscribes it, while the search holder is off and subscribes when first shown.
  container.InjectGameObject(holder);
  container.InjectGameObject(versusHolder);
  return MatchmakingScreens(&screen, &versus, &container.Resolve<ITruePvpManager>());
}

}  // namespace online
