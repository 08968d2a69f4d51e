/*
 * Builds the in-level HUD in code and decides which parts of it show. Inject has to run before
 * OnCreated, which hands the injected services and the bonus duration to the widgets it makes.
 * OnOpening then reads the player and current chunk from the scene, sets visibility and subscribes
 * to sub-phase changes, which drive the round display until OnClosing unsubscribes. Widgets are
 * made once and afterwards switched on and off rather than rebuilt.
 */
#include "level/hud/game_screen.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/layout.h"
#include "level/cannon/character.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"
#include "level/hud/hud_widgets.h"
#include "level/i_true_pvp_manager.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/i_level_rewards.h"

namespace level {

void GameScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  engine::ui::Text& coins = engine::ui::build::Label(root, "EarnedCoins", "0", {300, 860}, 56);
  m_EarnedCoinsDisplay = &coins.GetGameObject().AddComponent<EarnedCoinsDisplay>();
  m_EarnedCoinsDisplay->m_Text = engine::Handle<engine::ui::Text>(&coins);
  // The widgets are made here, after the screen was injected: they take its services.
  m_EarnedCoinsDisplay->SetRewards(m_Rewards);

  engine::ui::Text& timer = engine::ui::build::Label(root, "BonusLevelTimer", "", {0, 860}, 64);
  m_BonusLevelTimer = &timer.GetGameObject().AddComponent<BonusLevelTimerDisplay>();
  m_BonusLevelTimer->m_Timer = engine::Handle<engine::ui::Text>(&timer);
  // Copied once, so the value Inject took from the bonus manager must already be in place.
  m_BonusLevelTimer->m_Duration = m_BonusLevelDuration;
  m_BonusLevelTimer->SetDispatcher(m_Events);

  engine::GameObject& rounds = engine::ui::build::Rect(root, "RoundDisplay", {900, 160}, {0, 700});
  m_RoundDisplay = &rounds.AddComponent<RoundDisplay>();
  m_RoundDisplay->m_RoundText =
      engine::Handle<engine::ui::Text>(&engine::ui::build::Label(rounds, "RoundText", "", {0, 50}, 44));
  for (int i = 0; i < kRoundGauges; ++i) {
    // Gauge i is placed at x = -350 + 100 * i, so the first two are at -350 and -250; at 90 wide
    // they leave a gap of 10.
    engine::ui::Image& fill =
        engine::ui::build::Panel(rounds, "Gauge", {90, 24}, {-350.0f + 100.0f * static_cast<float>(i), -20});
    m_RoundDisplay->m_Gauges.push_back(
        {engine::Handle<engine::GameObject>(&fill.GetGameObject()),
         engine::Handle<engine::ui::Image>(&fill)});
  }
  m_RoundDisplay->Initialise();

  // The cannon's charge pips and the fever gauge, under the lane.
  engine::GameObject& pips = engine::ui::build::Rect(root, "ChargeDisplay", {600, 40}, {0, -760});
  auto& row = pips.AddComponent<engine::ui::HorizontalLayoutGroup>();
  row.spacing = 8.0f;
  row.childForceExpandWidth = false;
  m_ChargeDisplay = &pips.AddComponent<ChargeDisplay>();
  m_ChargeDisplay->m_Charge =
      engine::Handle<engine::ui::Image>(&engine::ui::build::Panel(pips, "Charge", {40, 40}, {0, 0}));
  engine::ui::Image& feverBack = engine::ui::build::Panel(root, "ShootFever", {600, 30}, {0, -820});
  feverBack.SetColor({0.1f, 0.1f, 0.15f, 0.6f});
  engine::ui::Image& feverFill = engine::ui::build::Panel(feverBack.GetGameObject(), "Fill", {600, 30}, {0, 0});
  feverFill.SetType(engine::ui::Image::Type::Filled);
  feverFill.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  // The fill amount is the fraction of the bar drawn, so the gauge starts empty; 0.5 would cover
  // 300 of its 600 units.
  feverFill.SetFillAmount(0.0f);
  m_ShootFeverDisplay = &feverBack.GetGameObject().AddComponent<ShootFeverDisplay>();
  m_ShootFeverDisplay->m_Fill = engine::Handle<engine::ui::Image>(&feverFill);

  // The banner of a special level, by the chunk's tags.
  engine::GameObject& titles = engine::ui::build::Rect(root, "SpecialLevelTitles", {900, 120}, {0, 560});
  m_SpecialLevelTitles = &titles.AddComponent<SpecialLevelTitles>();
  struct Title {
    const char* name;
    const char* text;
    ELDChunkTags tag;
  };
  for (const Title& t : {Title{"BossTitle", "Boss level", ELDChunkTags::BOSS_CHUNK},
                         Title{"MultiFactionTitle", "Multi-faction battle", ELDChunkTags::MULTI_FACTION_CHUNK},
                         Title{"AITitle", "Cannon duel", ELDChunkTags::AI_CHUNK},
                         Title{"BonusTitle", "Bonus level", ELDChunkTags::BONUS_CHUNK}}) {
    engine::ui::Text& label = engine::ui::build::Label(titles, t.name, t.text, {0, 0}, 64);
    // All four labels share one position, so they start inactive; OnOpening passes the chunk's
    // tags to Show, or calls Hide when there is no chunk data.
    label.GetGameObject().SetActive(false);
    m_SpecialLevelTitles->m_Data.push_back(
        {t.tag, engine::Handle<engine::GameObject>(&label.GetGameObject())});
  }

  m_HomeButton = &engine::ui::build::LabelledButton(root, "HomeButton", "Home", {-380, 860}, {240, 110});
  m_HomeButton->onClick.Add([this] { OnHome(); });

  // Both the set of widget factories and each factory in it are optional. A widget that is not
  // made leaves its pointer unset, and the visibility code skips it.
  if (m_Widgets && m_Widgets->CollectedResources) {
    m_CollectedResources = m_Widgets->CollectedResources(root);
  }
  if (m_Widgets && m_Widgets->BattleType) m_BattleTypeWidget = m_Widgets->BattleType(root);
  // The result is not kept, so this screen does not switch that widget on or off later.
  if (m_Widgets && m_Widgets->Rivals) m_Widgets->Rivals(root);
  if (m_BattleTypeWidget) m_BattleTypeWidget->SetActive(false);
}

void GameScreen::Inject(engine::di::Container& container) {
  m_Events = container.TryResolve<game::IGameEventsDispatcher>();
  m_Rewards = container.TryResolve<ILevelRewards>();
  m_TruePvpManager = container.TryResolve<ITruePvpManager>();
  m_Widgets = container.TryResolve<GameScreenWidgets>();
  // Without a bonus manager, m_BonusLevelDuration keeps the value it had.
  if (const auto* bonus = container.TryResolve<IBonusLevelManager>()) {
    m_BonusLevelDuration = bonus->BonusLevelDuration();
  }
}

namespace {

// The level-design data of the level's current chunk, as the scene has it now.
const LevelDesignChunk* CurrentLDChunk(engine::SceneManager& scenes) {
  const LevelGenerator* generator = scenes.FindObjectOfType<LevelGenerator>();
  const LevelChunk* chunk = generator ? generator->CurrentChunk() : nullptr;
  return chunk ? chunk->LDChunk() : nullptr;
}

}  // namespace

void GameScreen::OnOpening() {
  UpdateHudVisibility(true);
  // The battle type waits for the level's start to settle; with no power-up choice before play
  // that is now.
  if (m_BattleTypeWidget) m_BattleTypeWidget->SetActive(false);
  UpdateBattleTypeVisibility();
  // The level's carrier and chunk, as the scene has them now.
  const HumanPlayer* player = Scenes().FindObjectOfType<HumanPlayer>();
  // Assigned on every opening, even when no player is found, so the display does not keep the
  // player of an earlier opening.
  if (m_ChargeDisplay) m_ChargeDisplay->m_Player = engine::Handle<const Character>(player);
  if (m_ShootFeverDisplay) {
    m_ShootFeverDisplay->m_ShootFever =
        engine::Handle<const ShootFever>(player ? player->GetShootFever() : nullptr);
  }
  if (m_SpecialLevelTitles) {
    if (const LevelDesignChunk* ld = CurrentLDChunk(Scenes())) {
      m_SpecialLevelTitles->Show(ld->m_Tags);
    } else {
      // Clears a banner that an earlier opening may have left showing.
      m_SpecialLevelTitles->Hide();
    }
  }
  if (m_RoundDisplay) {
    m_RoundDisplay->Initialise();
    // Stays hidden until OnSubPhase receives ROUND_TRANSITION.
    m_RoundDisplay->GetGameObject().SetActive(false);
  }
  // A nonzero token means the handler is already attached; without this test, a second opening
  // with no closing between would add it twice.
  if (m_Events && !m_SubPhaseToken) {
    m_SubPhaseToken = m_Events->OnGameSubPhaseChanged.Add(
        [this](game::GameSubPhase subPhase) { OnSubPhase(static_cast<int>(subPhase)); });
  }
}

void GameScreen::OnClosing() {
  if (m_Events && m_SubPhaseToken) m_Events->OnGameSubPhaseChanged.Remove(m_SubPhaseToken);
  // Zero marks the screen as unsubscribed: a repeated OnClosing then does nothing, and the next
  // OnOpening subscribes again.
  m_SubPhaseToken = 0;
}

// The handler captures this screen, so it has to be detached even when the screen is destroyed
// without having been closed.
void GameScreen::OnDestroyed() { OnClosing(); }

void GameScreen::OnSubPhase(int subPhase) {
  if (!m_RoundDisplay) return;
  engine::GameObject& widget = m_RoundDisplay->GetGameObject();
  // With no provider of rounds, the fallback counts as hidden, so the round display stays off even
  // during a transition.
  const GameScreenRounds rounds =
      Properties && Properties->Rounds ? Properties->Rounds() : GameScreenRounds{0, 0, true};
  if (static_cast<game::GameSubPhase>(subPhase) != game::GameSubPhase::ROUND_TRANSITION || rounds.Hidden) {
    widget.SetActive(false);
    return;
  }
  widget.SetActive(true);
  m_RoundDisplay->EnterRound(rounds.Round, rounds.Total);
}

// The countdown and the coin widgets exclude each other: a visible bonus level shows the timer,
// any other visible level shows coins and collected resources, and false hides all three. Missing
// properties count as not a bonus level.
void GameScreen::UpdateHudVisibility(bool visible) {
  const bool bonus = Properties && Properties->IsBonusLevel;
  if (m_BonusLevelTimer) m_BonusLevelTimer->GetGameObject().SetActive(visible && bonus);
  if (m_EarnedCoinsDisplay) m_EarnedCoinsDisplay->GetGameObject().SetActive(visible && !bonus);
  if (m_CollectedResources) m_CollectedResources->SetActive(visible && !bonus);
}

void GameScreen::UpdateBattleTypeVisibility() {
  if (!m_BattleTypeWidget) return;
  const LevelDesignChunk* ld = CurrentLDChunk(Scenes());
  const bool bonus = Properties && Properties->IsBonusLevel;
  const bool boss = ld && ld->ContainsTag(ELDChunkTags::BOSS_CHUNK);
  // The feature test comes first, so attack data is asked for only when the feature is on. A
  // normal chunk with the feature on but no attack data still hides the widget.
  const bool attack = m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled() &&
                      m_TruePvpManager->GameplayAttackData();
  m_BattleTypeWidget->SetActive(ld && !bonus && !boss && attack);
}

bool GameScreen::CollectedResourcesShown() const {
  // ActiveSelf is the widget's own switch, so this can be true while a parent object is inactive;
  // the three queries below work the same way.
  return m_CollectedResources && m_CollectedResources->ActiveSelf();
}

bool GameScreen::BattleTypeShown() const {
  return m_BattleTypeWidget && m_BattleTypeWidget->ActiveSelf();
}

bool GameScreen::CoinsShown() const {
  return m_EarnedCoinsDisplay && m_EarnedCoinsDisplay->GetGameObject().ActiveSelf();
}

bool GameScreen::CountdownShown() const {
  return m_BonusLevelTimer && m_BonusLevelTimer->GetGameObject().ActiveSelf();
}

void GameScreen::OnHome() {
  // The callback is looked up when the button is pressed, so it may be set or replaced after
  // OnCreated; without one, the press does nothing.
  if (Properties && Properties->OnHomeButtonPressed) Properties->OnHomeButtonPressed();
}

}  // namespace level
