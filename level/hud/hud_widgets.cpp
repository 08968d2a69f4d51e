/*
 * Turns level state into HUD text, fills and colours. Coins and the bonus countdown arrive through
 * event subscriptions that capture the widget, so each must be dropped before the widget dies;
 * charge and fever are polled every frame and written only on a change; rounds and titles are
 * pushed in by direct calls. The coin flight and the gauge fill are small state machines: a call
 * sets up counters, and Update advances them by the frame's delta time. Widget handles are tested
 * before use, so a missing text or image skips the drawing but not the counting.
 */
#include "level/hud/hud_widgets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/cannon/character.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/i_level_rewards.h"

namespace level {

// Negative input reads as 0:00. The seconds are padded to two digits, so 125 gives 2:05.
std::string FormatBonusLevelTime(int seconds) {
  if (seconds < 0) seconds = 0;
  return fmt::format("{}:{:02d}", seconds / 60, seconds % 60);
}

// --- EarnedCoinsDisplay ----------------------------------------------------------------------

void EarnedCoinsDisplay::Inject(engine::di::Container& container) {
  // Rewards already set by hand win over the container's.
  if (!m_Rewards) SetRewards(container.TryResolve<ILevelRewards>());
}

// Unsubscribes from the old rewards before taking the new, so repeated calls never leave two
// handlers. Null only detaches, which is how OnDestroy and the destructor use it; running both is
// harmless because the second finds nothing subscribed.
void EarnedCoinsDisplay::SetRewards(ILevelRewards* rewards) {
  if (m_Rewards && m_Subscribed) m_Rewards->OnEarnedCoinsChanged.Remove(m_ChangedToken);
  m_Subscribed = false;
  m_Rewards = rewards;
  if (!m_Rewards) return;
  m_Subscribed = true;
  m_ChangedToken = m_Rewards->OnEarnedCoinsChanged.Add([this](int coins) {
    m_EarnedCoins = coins;
    m_CoinsChangedFlag = true;
  });
}

void EarnedCoinsDisplay::OnDestroy() { SetRewards(nullptr); }

// Subscribing does not read the current count, so it is fetched here; raising the flag redraws the
// text even if the number is the same.
void EarnedCoinsDisplay::OnEnable() {
  if (m_Rewards) m_EarnedCoins = m_Rewards->EarnedCoins();
  m_CoinsChangedFlag = true;
}

// Several coins can land in one frame; the flag folds them into a single text update after Update
// has run.
void EarnedCoinsDisplay::LateUpdate() {
  if (!m_CoinsChangedFlag) return;
  m_CoinsChangedFlag = false;
  if (engine::ui::Text* text = m_Text.Get()) text->SetText(std::to_string(m_EarnedCoins));
}

void EarnedCoinsDisplay::AddCoins(int coins, engine::Vector3 origin,
                                  std::function<void()> onFinished) {
  // A flight still running is completed first, including its callback, because the fields below
  // hold only one flight.
  if (m_AmountOfCoinsFlying > 0 || m_BurstsLeft > 0) {
    engine::log::Warning("Invoking an animation while there is another runnig");
    FinishFlightNow();
  }
  m_LastOrigin = origin;
  m_OnAddCoinsFinished = std::move(onFinished);
  const int bursts = std::max(1, m_CoinSpawns);
  // Integer division keeps the bursts equal, and what does not fly is credited at once. With 10
  // bursts and a cap of 50, 37 coins give 3 per burst: 30 fly and 7 show immediately. 120 coins
  // give 5 per burst: 50 fly and 70 show immediately.
  const int per = std::min(m_MaxCoinsToSpawn, std::max(0, coins)) / bursts;
  const int flying = per * bursts;
  m_EarnedCoins += std::max(0, coins) - flying;
  m_CoinsChangedFlag = true;
  if (flying == 0) {
    // Too few coins for one per burst: nothing flies, so nothing would ever land and finish.
    if (auto finished = std::move(m_OnAddCoinsFinished)) finished();
    return;
  }
  // Counts the whole flight from the start, including bursts not sent yet; the finish callback
  // depends on this reaching zero.
  m_AmountOfCoinsFlying = flying;
  m_CoinsPerBurst = per;
  m_BurstsLeft = bursts;
  m_NextBurstIn = 0.0f;
}

void EarnedCoinsDisplay::Update() {
  const float dt = GetTime().DeltaTime();
  // Landings first: a coin sent this frame lands on a later one.
  for (float& left : m_Flights) left -= dt;
  // Landed coins are counted and erased before any is credited, since the last one runs a callback
  // that may call AddCoins and should find the list settled.
  const auto landed = std::count_if(m_Flights.begin(), m_Flights.end(),
                                    [](float left) { return left <= 0.0f; });
  std::erase_if(m_Flights, [](float left) { return left <= 0.0f; });
  for (std::ptrdiff_t i = 0; i < landed; ++i) CoinArrived();
  if (m_BurstsLeft <= 0) return;
  m_NextBurstIn -= dt;
  // Sends every burst that has come due, so a slow frame catches up. With a 0.05 s delay, a first
  // frame of 0.12 s sends three bursts and leaves 0.03 s to the next; adding the delay instead of
  // resetting it keeps that remainder.
  while (m_BurstsLeft > 0 && m_NextBurstIn <= 0.0f) {
    --m_BurstsLeft;
    m_Flights.insert(m_Flights.end(), static_cast<std::size_t>(m_CoinsPerBurst), m_FlightSeconds);
    m_NextBurstIn += m_DelayBetweenCoinSpawns;
  }
}

void EarnedCoinsDisplay::CoinArrived() {
  if (m_AmountOfCoinsFlying <= 0) return;
  --m_AmountOfCoinsFlying;
  ++m_EarnedCoins;
  m_CoinsChangedFlag = true;
  if (m_AmountOfCoinsFlying == 0) {
    // The callback is moved to a local before it runs, so it can start a new flight and store a
    // new callback without overwriting the one being executed.
    if (auto finished = std::move(m_OnAddCoinsFinished)) finished();
  }
}

void EarnedCoinsDisplay::FinishFlightNow() {
  m_BurstsLeft = 0;
  m_Flights.clear();
  // Credits both the coins in the air and those of unsent bursts, so cutting a flight short loses
  // none.
  m_EarnedCoins += m_AmountOfCoinsFlying;
  m_AmountOfCoinsFlying = 0;
  m_CoinsChangedFlag = true;
  if (auto finished = std::move(m_OnAddCoinsFinished)) finished();
}

// --- BonusLevelTimerDisplay ------------------------------------------------------------------

void BonusLevelTimerDisplay::Inject(engine::di::Container& container) {
  // Without a bonus level manager the duration already set on the widget stays.
  if (auto* bonus = container.TryResolve<IBonusLevelManager>()) m_Duration = bonus->BonusLevelDuration();
  SetDispatcher(container.TryResolve<game::IGameEventsDispatcher>());
}

// The pointer doubles as the subscription flag: non-null means the token is live, so null
// detaches.
void BonusLevelTimerDisplay::SetDispatcher(game::IGameEventsDispatcher* dispatcher) {
  if (m_Dispatcher) m_Dispatcher->OnBonusLevelTimerUpdated.Remove(m_TimerToken);
  m_Dispatcher = dispatcher;
  if (m_Dispatcher) {
    m_TimerToken = m_Dispatcher->OnBonusLevelTimerUpdated.Add([this](int left) { Show(left); });
  }
}

// Shows the full duration until the first timer event arrives.
void BonusLevelTimerDisplay::OnEnable() { Show(m_Duration); }

void BonusLevelTimerDisplay::OnDestroy() { SetDispatcher(nullptr); }

void BonusLevelTimerDisplay::Show(int seconds) {
  if (engine::ui::Text* text = m_Timer.Get()) text->SetText(FormatBonusLevelTime(seconds));
}

// --- RoundDisplay ----------------------------------------------------------------------------

std::string RoundDisplay::RoundText(int round, int total) {
  return fmt::format("Round {}/{}", round, total);
}

void RoundDisplay::SetText(int round, int total) {
  if (engine::ui::Text* text = m_RoundText.Get()) text->SetText(RoundText(round, total));
}

// Run before the first round: EnterRound resets neither the colour nor the fill of earlier gauges,
// so marks of a previous level would otherwise remain.
void RoundDisplay::Initialise() {
  for (Gauge& gauge : m_Gauges) {
    if (engine::ui::Image* fill = gauge.m_Fill.Get()) {
      fill->SetFillAmount(0.0f);
      fill->SetColor(m_FillColor);
    }
  }
  m_FillIndex = -1;
  SetText(0, 3);
}

void RoundDisplay::EnterRound(int round, int total) {
  for (std::size_t i = 0; i < m_Gauges.size(); ++i) {
    if (engine::GameObject* parent = m_Gauges[i].m_Parent.Get()) {
      parent->SetActive(static_cast<int>(i) < total);
    }
  }
  if (total > static_cast<int>(m_Gauges.size())) {
    engine::log::Warning("Round gauges: {} chunks but {} gauges; the rest are not shown", total,
                         m_Gauges.size());
  }
  // Rounds count from 1 and gauges from 0. Entering round 2 of 3 shows "Round 1/3" and animates
  // gauge 1; the text moves to "Round 2/3" once that gauge is full.
  const int current = std::clamp(round - 1, 0, std::max(0, total));
  m_Total = total;
  m_NextRound = std::clamp(current + 1, 0, std::max(0, total));
  SetText(current, total);
  // A round beyond the last gauge gets -1, which leaves Update idle, so its text does not advance
  // either.
  m_FillIndex = current < static_cast<int>(m_Gauges.size()) ? current : -1;
  if (m_FillIndex >= 0) {
    if (engine::ui::Image* fill = m_Gauges[static_cast<std::size_t>(m_FillIndex)].m_Fill.Get()) {
      fill->SetFillAmount(0.0f);
    }
  }
  // Starting below zero lets one timer cover both delay and fill: with 0.2 s and 0.5 s, it runs
  // from -0.2 to 0.5 and the gauge is half full at 0.25.
  m_Timer = -m_FillDelay;
}

void RoundDisplay::Update() {
  if (m_FillIndex < 0) return;
  m_Timer += GetTime().DeltaTime();
  if (m_Timer < 0.0f) return;
  engine::ui::Image* fill = m_Gauges[static_cast<std::size_t>(m_FillIndex)].m_Fill.Get();
  // A zero duration never enters this branch; the gauge completes on the first frame after the
  // delay.
  if (m_Timer < m_FillDuration) {
    if (fill) fill->SetFillAmount(m_FillDuration > 0.0f ? m_Timer / m_FillDuration : 1.0f);
    return;
  }
  if (fill) {
    fill->SetFillAmount(1.0f);
    fill->SetColor(m_ValidatedColor);
  }
  SetText(m_NextRound, m_Total);
  m_FillIndex = -1;
}

int RoundDisplay::VisibleGauges() const {
  return static_cast<int>(std::count_if(m_Gauges.begin(), m_Gauges.end(), [](const Gauge& g) {
    const engine::GameObject* parent = g.m_Parent.Get();
    return parent && parent->ActiveSelf();
  }));
}

std::string RoundDisplay::Text() const {
  const engine::ui::Text* text = m_RoundText.Get();
  return text ? text->GetText() : std::string();
}

// --- ChargeDisplay ---------------------------------------------------------------------------

void ChargeDisplay::ShowCharges(float charge, int magazineCapacity) {
  // Stored before the early returns, because OnChargeUpdated reuses it and Update compares against
  // it.
  m_Capacity = magazineCapacity;
  engine::ui::Image* templ = m_Charge.Get();
  if (!templ) return;
  if (magazineCapacity <= 0) {
    GetGameObject().SetActive(false);
    return;
  }
  if (m_Charges.empty()) m_Charges.push_back(engine::Handle<engine::ui::Image>(templ));
  engine::GameObject* parent = templ->GetGameObject().Parent();
  // Pips are only added, never removed. After a switch to a smaller magazine the spare ones stay
  // in the list, hidden while their index is not below the lit count.
  while (static_cast<int>(m_Charges.size()) < magazineCapacity) {
    engine::GameObject& pip = parent ? parent->CreateChild("Charge")
                                     : GetGameObject().CreateChild("Charge");
    m_Charges.push_back(engine::Handle<engine::ui::Image>(&pip.AddComponent<engine::ui::Image>()));
  }
  // Part charges do not light a pip: 2.7 of 5 shows pips 0 and 1 in the charging colour, and 5 of
  // 5 shows all in the full colour.
  const int lit = static_cast<int>(std::floor(charge));
  const engine::Color color = lit < magazineCapacity ? m_ChargingColor : m_FullyChargedColor;
  for (std::size_t i = 0; i < m_Charges.size(); ++i) {
    engine::ui::Image* pip = m_Charges[i].Get();
    if (!pip) continue;
    pip->GetGameObject().SetActive(static_cast<int>(i) < lit);
    pip->SetColor(color);
  }
}

int ChargeDisplay::VisiblePips() const {
  return static_cast<int>(std::count_if(m_Charges.begin(), m_Charges.end(), [](const auto& pip) {
    const engine::ui::Image* image = pip.Get();
    return image && image->GetGameObject().ActiveSelf();
  }));
}

// Hidden pips are checked too, a dead handle makes the result false, and an empty list gives true.
bool ChargeDisplay::AllPipsColoured(engine::Color color) const {
  return std::all_of(m_Charges.begin(), m_Charges.end(), [color](const auto& pip) {
    const engine::ui::Image* image = pip.Get();
    return image && image->GetColor() == color;
  });
}

void ChargeDisplay::Update() {
  const Character* player = m_Player.Get();
  const Shoot* shot = player ? player->GetShoot() : nullptr;
  if (!shot) return;
  // The pips change only with the whole charge: an unchanged one leaves the canvas alone.
  const int charge = shot->CurrentCharge;
  const int capacity = shot->GetMagazineCapacity();
  // The shown charge starts at -1, so a charge of 0 is still drawn the first time.
  if (charge == m_ShownCharge && capacity == m_Capacity) return;
  m_ShownCharge = charge;
  ShowCharges(static_cast<float>(charge), capacity);
}

void ShootFeverDisplay::Update() {
  engine::ui::Image* fill = m_Fill.Get();
  const ShootFever* fever = m_ShootFever.Get();
  if (!fill || !fever) return;
  // A full fever fills the gauge whatever the percentage says; otherwise the value is held within
  // 0 to 1.
  const float amount = fever->IsFeverFull() ? 1.0f : std::clamp(fever->GetChargePercent(), 0.0f, 1.0f);
  const engine::Color color = fever->IsFeverFull() ? m_FeverColor : m_ChargeColor;
  if (amount != fill->FillAmount()) fill->SetFillAmount(amount);
  if (!(color == fill->GetColor())) fill->SetColor(color);
}

// Titles that do not match are switched off in the same pass, so a new chunk needs no Hide first.
// The animation is triggered once even when several titles match.
void SpecialLevelTitles::Show(ELDChunkTags tags) {
  bool any = false;
  for (const SpecialLevelTitleData& data : m_Data) {
    const bool shown = HasAnyTag(tags, data.m_TagRequired);
    if (engine::GameObject* title = data.m_Title.Get()) title->SetActive(shown);
    any = any || shown;
  }
  if (any) {
    if (engine::anim::Animator* anim = m_Anim.Get()) anim->SetTrigger("Display");
  }
}

void SpecialLevelTitles::Hide() {
  for (const SpecialLevelTitleData& data : m_Data) {
    if (engine::GameObject* title = data.m_Title.Get()) title->SetActive(false);
  }
}

int SpecialLevelTitles::ShownTitles() const {
  int shown = 0;
  for (const SpecialLevelTitleData& data : m_Data) {
    const engine::GameObject* title = data.m_Title.Get();
    shown += title && title->ActiveSelf();
  }
  return shown;
}

}  // namespace level
