/*
 * Runs the screens shown when a level is won, lost or failed. The win and lose screens share a
 * base: on opening, SetupRows resets the state and chooses the rows, then a routine rolls the
 * rewards up through ShowRows, reports the screen as presented and finally reveals the home
 * button. The win screen adds a multiplier dial and an interstitial between those steps. The
 * failure screen has a single continue button and none of the reward steps. Callbacks from the
 * properties carry the player's choices back to the level.
 */
#include "level/results/result_screens.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/ui/counter_flight.h"
#include "home/i_rewards_list.h"
#include "level/hud/game_screen.h"
#include "level/results/i_level_channel_events.h"
#include "level/results/i_rewarded_video_limits.h"
#include "level/results/rewarded_end_minigame_controller.h"

namespace level {

// Decides the rows from the result alone. A won Bonus level with collectable rewards, for example,
// hides the resources but shows shields and booster packs; a defeat never shows those two.
ResultScreenRows RowsFor(ResultScreenKind kind, const LevelResultScreenProperties& properties) {
  ResultScreenRows rows;
  rows.Resources = properties.LevelGameMode != game::GameMode::Bonus;
  const bool packsAndShields =
      kind == ResultScreenKind::Success && properties.CanCollectRewardsFromLevel;
  rows.Shields = packsAndShields;
  rows.BoosterPacks = packsAndShields;
  rows.OpponentCard = properties.ShowOpponentCard;
  switch (properties.PvpAttackType) {
    case TruePvpAttackType::None:
    case TruePvpAttackType::RandomBattle: rows.Title = "Standard"; break;
    case TruePvpAttackType::Revenge: rows.Title = "Revenge"; break;
    case TruePvpAttackType::CounterAttack: rows.Title = "CounterAttack"; break;
    case TruePvpAttackType::DirectAttack: rows.Title = "DirectAttack"; break;
  }
  return rows;
}

// --- ResultScreenBase ------------------------------------------------------------------------

void ResultScreenBase::OnCreated() {
  engine::GameObject& root = GetGameObject();
  engine::ui::build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0, 0, 0, 0.6f});
  m_Title = &engine::ui::build::Label(root, "Title", "", {0, 600}, 72);
  m_Summary = &engine::ui::build::Label(root, "Rewards", "", {0, 300}, 40);
  m_HomeButton = &engine::ui::build::LabelledButton(root, "HomeButton", "Home", {0, -650});
  m_HomeButton->onClick.Add([this] { Close(); });
  // The coins and bricks earned fly from the middle of the screen into the rewards line.
  const auto flight = [&](const char* name, const char* sprite, float size) {
    auto& f = engine::ui::build::Rect(root, name, {0, 0}, {0, 0}).AddComponent<foundation::CounterFlight>();
    f.m_Sprite = sprite;
    f.m_Size = size;
    // The flights aim at the summary label, so it has to be created before them.
    f.m_Target = &m_Summary->GetTransform();
    return &f;
  };
  m_CoinFlight = flight("CoinFlight", "coin", 56.0f);
  m_BrickFlight = flight("BrickFlight", "brick", 48.0f);
  // The reward rows are designer widgets; a screen without them shows the summary text only.
  m_Rewards = root.GetComponentInChildren<home::IRewardsList>(true);
  // m_Widgets comes from Inject, which must have run by now for the card to be made. The card
  // stays off until SetupRows decides on it.
  if (m_Widgets && m_Widgets->OpponentCard) m_OpponentCard = m_Widgets->OpponentCard(root);
  if (m_OpponentCard) m_OpponentCard->SetActive(false);
}

const std::string& ResultScreenBase::TitleText() const {
  // The function returns a reference, so the fallback for a missing label needs storage that
  // outlives the call.
  static const std::string kNone;
  return m_Title ? m_Title->GetText() : kNone;
}

const std::string& ResultScreenBase::ShownSummary() const {
  static const std::string kNone;
  return m_Summary ? m_Summary->GetText() : kNone;
}

void ResultScreenBase::SetupRows() {
  const LevelResultScreenProperties& result = Properties->Result;
  // Must come first: the title, the summary text and the visibility calls below all read m_Rows.
  m_Rows = RowsFor(Kind(), result);
  if (m_OpponentCard) m_OpponentCard->SetActive(m_Rows.OpponentCard);
  m_ShowDone = false;
  // Cleared on each setup so that a screen opened again reports itself as presented again.
  m_Presented = false;
  // The button comes back at the end of the show routine, so the player cannot leave by it while
  // the rewards are still being counted.
  if (m_HomeButton) m_HomeButton->GetGameObject().SetActive(false);
  if (m_Title) {
    m_Title->SetText(fmt::format("{} - {}", Kind() == ResultScreenKind::Success ? "Victory" : "Defeat",
                                 m_Rows.Title));
  }
  m_ShownCoins = 0;
  m_ShownBricks = 0;
  m_RollShare = 0.0f;
  if (m_Summary) m_Summary->SetText(SummaryText(0.0f));
  if (m_Rewards) {
    m_Rewards->ResetRewards();
    m_Rewards->SetupResourcesVisibility(m_Rows.Resources);
    m_Rewards->SetupShieldsVisibility(m_Rows.Shields);
    m_Rewards->SetupBoosterPacksVisibility(m_Rows.BoosterPacks);
  }
}

namespace {
int Rolled(int amount, float share) {
  // A full share returns the amount itself, because a float cannot hold every large integer
  // exactly. Below that it rounds down, so 7 at a share of 0.5 shows 3, and a negative share
  // counts as 0.
  return share >= 1.0f ? amount : static_cast<int>(std::floor(static_cast<float>(amount) * std::max(0.0f, share)));
}
}  // namespace

std::string ResultScreenBase::SummaryText(float share) const {
  const LevelResultScreenProperties& result = Properties->Result;
  return SummaryText(Rolled(result.CoinsReward, share), Rolled(result.ResourcesReward, share), share);
}

// Coins and bricks are passed in because during the show they follow the flights' landings, while
// shields and packs follow the time share. Hidden rows are left out of the text.
std::string ResultScreenBase::SummaryText(int coins, int bricks, float share) const {
  const LevelResultScreenProperties& result = Properties->Result;
  const auto rolled = [share](int amount) { return Rolled(amount, share); };
  std::string summary = fmt::format("Coins {}", coins);
  if (m_Rows.Resources) summary += fmt::format("  Bricks {}", bricks);
  if (m_Rows.Shields) summary += fmt::format("  Shields {}", rolled(result.ShieldsReward));
  if (m_Rows.BoosterPacks) summary += fmt::format("  Packs {}", rolled(result.BoosterPacksReward));
  return summary;
}

void ResultScreenBase::ShowSummary() {
  if (m_Summary) m_Summary->SetText(SummaryText(m_ShownCoins, m_ShownBricks, m_RollShare));
}

engine::Routine ResultScreenBase::ShowRows() {
  const LevelResultScreenProperties& result = Properties->Result;
  // "ShowRewards": the coins and bricks fly into the rewards line, whose counters roll up as
  // they land; the other amounts roll over the step. It ends when both are over. They take
  // off once the screen stands still (it may slide in), so they fly between the places shown.
  while (GetState() == foundation::ScreenState::Opening) co_yield nullptr;
  const engine::Vector2 middle = engine::ui::EnsureRectTransform(GetGameObject()).WorldPosition();
  // The member pointer tells one lambda which counter to write, m_ShownCoins or m_ShownBricks.
  const auto fly = [this, middle](foundation::CounterFlight* flight, int amount, int ResultScreenBase::*shown) {
    // The landing callback is handed to the flight and may run later, so it holds a handle and
    // does nothing once the screen is gone.
    engine::Handle<ResultScreenBase> self(this);
    const auto landed = [self, shown](int total) {
      if (ResultScreenBase* screen = self.Get()) {
        screen->*shown = total;
        screen->ShowSummary();
      }
    };
    if (flight) {
      flight->Fly({middle.x, middle.y, 0.0f}, amount, landed);
    } else {
      // With no flight the full amount is shown at once. Hidden bricks also take this path; their
      // count is stored but SummaryText leaves it out.
      landed(amount);
    }
  };
  fly(m_CoinFlight, result.CoinsReward, &ResultScreenBase::m_ShownCoins);
  fly(m_Rows.Resources ? m_BrickFlight : nullptr, result.ResourcesReward, &ResultScreenBase::m_ShownBricks);
  float t = 0.0f;
  // Waits for the slower of the two. With a step of 0.5 s and a flight of 0.9 s, the share reaches
  // 1 at 0.5 s and stays there until the flight is over.
  while (t < m_StepSeconds || (m_CoinFlight && m_CoinFlight->IsFlying()) || (m_BrickFlight && m_BrickFlight->IsFlying())) {
    co_yield nullptr;
    t += GetTime().DeltaTime();
    m_RollShare = m_StepSeconds > 0.0f ? std::min(1.0f, t / m_StepSeconds) : 1.0f;
    ShowSummary();
  }
  // Needed when the loop never runs, as with a zero step and no flights: the share would otherwise
  // still be 0.
  m_RollShare = 1.0f;
  ShowSummary();
  if (m_Rewards) {
    home::RewardListParameters parameters;
    parameters.BonusRewardMultiplier = result.BonusRewardMultiplier;
    parameters.ResourcesAmount = result.ResourcesReward;
    parameters.CoinsAmount = result.CoinsReward;
    // A hidden row's amount is not passed on and keeps the parameter's default.
    if (m_Rows.Shields) parameters.ShieldsAmount = result.ShieldsReward;
    if (m_Rows.BoosterPacks) parameters.BoosterPacksAmount = result.BoosterPacksReward;
    // Awaited, so the caller's next step, OnPresented, comes only after the list has finished its
    // own animation.
    co_await m_Rewards->ShowWithAnimation(parameters);
  }
}

// Accepts a press only in the Opened state, which drops presses while the screen slides in or is
// already closing.
void ResultScreenBase::Close() {
  if (GetState() != foundation::ScreenState::Opened) return;
  // Works on a copy, because the callback may bring down the screen and its properties while it is
  // running. The handle below then tells whether there is still a screen to close.
  const std::function<void()> onHome = Properties ? Properties->Result.OnHomeButtonPressed : nullptr;
  engine::Handle<ResultScreenBase> self(this);
  if (onHome) onHome();
  if (ResultScreenBase* screen = self.Get()) screen->UI_Close();
}

// Runs the callback at most once per setup. The flag is set before the call, so a nested call
// returns at once.
void ResultScreenBase::OnPresented() {
  if (m_Presented) return;
  m_Presented = true;
  if (Properties && Properties->Result.OnPresented) Properties->Result.OnPresented();
}

// --- SuccessScreen ---------------------------------------------------------------------------

void ResultScreenBase::Inject(engine::di::Container& container) {
  m_Channel = container.TryResolve<ILevelChannelEvents>();
  m_Widgets = container.TryResolve<GameScreenWidgets>();
}

void ResultScreenBase::ReportPanel(const char* scene, const char* gameAction) {
  // The channel is optional; without one nothing is reported. Otherwise the panel event goes out
  // before the game timer is stopped.
  if (!m_Channel) return;
  m_Channel->DoEvent("Panel", "scene", scene);
  m_Channel->StopGame(gameAction);
}

void SuccessScreen::Inject(engine::di::Container& container) {
  // The base call fills in the channel and the widgets. Without it, no panel would be reported and
  // no opponent card made.
  ResultScreenBase::Inject(container);
  m_Adverts = container.TryResolve<foundation::IAdvertising>();
  m_DailyLimit = container.TryResolve<IDailyRvLimitManager>();
  m_Tickets = container.TryResolve<ISkipetOverlayFactory>();
}

void SuccessScreen::OnCreated() {
  // The base builds the background, labels and home button first; the dial is then added to the
  // same root.
  ResultScreenBase::OnCreated();
  engine::GameObject& dial = engine::ui::build::Rect(GetGameObject(), "Minigame", {900, 420}, {0, -150});
  m_Minigame = &dial.AddComponent<RewardedEndMinigameController>();
  m_Minigame->m_Type = "EndLevelMinigame";
  // Made after the screen was injected: the minigame takes the screen's services, and a skip
  // ticket can stand for its video as on every rewarded-video button.
  m_Minigame->SetServices(m_Adverts, m_DailyLimit, m_Tickets ? m_Tickets->CreateOverlay(dial) : nullptr);
  // The dial: the arrow swings over ×2 to ×5, the largest in the middle.
  m_Minigame->m_MinigameResultSegments = {
      {-90.0f, -50.0f, 2.0f}, {-50.0f, -15.0f, 3.0f}, {-15.0f, 15.0f, 5.0f},
      {15.0f, 50.0f, 3.0f},   {50.0f, 90.0f, 2.0f}};
  // Reads the segments set above and assigns the arrow, so it has to follow the table.
  BuildDialFace(dial);
  m_Minigame->m_Button =
      engine::Handle<engine::ui::Button>(&engine::ui::build::LabelledButton(dial, "VideoButton", "Multiply", {0, -120}));
  // The minigame reports the multiplier only through this event; the screen passes it on to the
  // level.
  m_Minigame->m_OnWatched.Add([this](float multiplier) { OnWatchedMinigameRV(multiplier); });
  dial.SetActive(false);
}

void SuccessScreen::BuildDialFace(engine::GameObject& dial) {
  // The hub the arrow turns about; each segment's card sits on a spoke turned to the middle of
  // its range, so the card the arrow points at is the one it pays.
  constexpr engine::Vector2 kHub{0.0f, -15.0f};
  constexpr float kCardRadius = 185.0f;
  int index = 0;
  for (const MinigameResultSegment& segment : m_Minigame->m_MinigameResultSegments) {
    engine::GameObject& spoke =
        engine::ui::build::Rect(dial, fmt::format("Segment{}", index), {0, 0}, kHub);
    // Turning the spoke carries its card around the hub. The segment from -50 to -15 is turned to
    // -32.5 degrees.
    spoke.GetComponent<engine::ui::RectTransform>()->SetLocalAngle(
        (segment.m_MinRotation + segment.m_MaxRotation) * 0.5f);
    engine::ui::Image& card = engine::ui::build::Panel(spoke, "Card", {112, 64}, {0, kCardRadius});
    card.SetColor(index % 2 == 0 ? engine::Color{0.93f, 0.62f, 0.18f, 1.0f}
                                 : engine::Color{0.98f, 0.80f, 0.30f, 1.0f});
    engine::ui::Text& label = engine::ui::build::Label(card.GetGameObject(), "Multiplier",
                                                       fmt::format("x{}", segment.m_Multiplier), {0, 0}, 40);
    label.GetGameObject().GetComponent<engine::ui::RectTransform>()->SetSizeDelta({112, 64});
    label.SetColor({0.25f, 0.12f, 0.05f, 1.0f});
    ++index;
  }
  // The arrow: a needle standing on the hub, turned by the minigame as it swings.
  engine::ui::Image& arrow = engine::ui::build::Panel(dial, "RotationArrow", {18, 150}, kHub);
  arrow.SetColor({0.95f, 0.95f, 0.98f, 1.0f});
  auto& arrowRect = *arrow.GetGameObject().GetComponent<engine::ui::RectTransform>();
  // Puts the pivot at the needle's foot, so it swings about the hub and not about its own middle.
  arrowRect.SetPivot({0.5f, 0.0f});
  m_Minigame->m_RotationArrow = engine::Handle<engine::ui::RectTransform>(&arrowRect);
  engine::ui::build::Panel(dial, "Hub", {44, 44}, kHub).SetColor({0.95f, 0.95f, 0.98f, 1.0f});
}

void SuccessScreen::OnOpening() {
  SetupRows();
  // The dial may still be on from an earlier opening; ShowRoutine brings it back after the
  // rewards.
  if (m_Minigame) m_Minigame->GetGameObject().SetActive(false);
  StartCoroutine(ShowRoutine());
  // Sent at opening, without waiting for the rewards to finish counting.
  ReportPanel("win_settlement", "SuccessPanel");
}

// Plays the win steps in order: rewards, presented callback, dial, interstitial, home button. They
// are separated by m_StepSeconds, and a Bonus level waits m_NumbersDelay longer before the dial.
engine::Routine SuccessScreen::ShowRoutine() {
  co_await ShowRows();
  OnPresented();
  co_await engine::WaitForSeconds{m_StepSeconds};  // "ShowMinigame"
  if (Properties->Result.LevelGameMode == game::GameMode::Bonus) {
    co_await engine::WaitForSeconds{m_NumbersDelay};
  }
  if (m_Minigame) m_Minigame->Show();
  // The call is not awaited: the pause before the home button starts counting straight away.
  if (m_Adverts) m_Adverts->ShowInterstitial("Success");
  co_await engine::WaitForSeconds{m_StepSeconds};  // "ShowContinueButton"
  if (m_HomeButton) m_HomeButton->GetGameObject().SetActive(true);
  m_ShowDone = true;
}

void SuccessScreen::OnWatchedMinigameRV(float multiplier) {
  engine::log::Info("Minigame won: rewards x{}", multiplier);
  // The level gets the multiplier first and decides what it is worth; the screen itself only
  // animates its reward list, if it has one.
  if (Properties && Properties->Result.OnWatchedMiniGameRv) {
    Properties->Result.OnWatchedMiniGameRv(multiplier);
  }
  if (m_Rewards) StartCoroutine(m_Rewards->ApplyMultiplierWithAnimation(multiplier));
}

// --- LoseScreen ------------------------------------------------------------------------------

void LoseScreen::OnOpening() {
  // Has to come before the routine starts, since ShowRows reads the rows and counters it resets.
  SetupRows();
  StartCoroutine(ShowRoutine());
  ReportPanel("lose_settlement", "LosePanel");
}

// The shorter counterpart of the win routine: with no dial and no interstitial, the home button
// appears one step after the rewards are presented.
engine::Routine LoseScreen::ShowRoutine() {
  co_await ShowRows();
  OnPresented();
  co_await engine::WaitForSeconds{m_StepSeconds};  // "ShowContinueButton"
  if (m_HomeButton) m_HomeButton->GetGameObject().SetActive(true);
  m_ShowDone = true;
}

// --- FailureScreen ---------------------------------------------------------------------------

void FailureScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  engine::ui::build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.4f, 0, 0, 0.5f});
  engine::ui::build::Label(root, "Title", "Your line was crossed", {0, 400}, 72);
  m_ContinueButton = &engine::ui::build::LabelledButton(root, "ContinueButton", "Continue", {0, -500});
  m_ContinueButton->onClick.Add([this] { OnContinue(); });
}

void FailureScreen::OnContinue() {
  if (GetState() != foundation::ScreenState::Opened) return;
  // Copied before UI_Close, so it does not depend on the properties staying alive. Unlike the
  // result screens, this one closes first and calls back afterwards, and it touches no member
  // after closing.
  const std::function<void()> next = Properties ? Properties->Continue : nullptr;
  UI_Close();
  if (next) next();
}

}  // namespace level
