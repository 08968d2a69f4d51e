/*
 * Pays coins for damage done to the obstacle the chest stands on and lets them fly to a counter.
 * OnTakenDamage collects damage until it fills whole units of kDamagePerLife and raises Coin at
 * once; FlyCoins then lets m_ShownCoin follow as the coins land. Coin is therefore the earned
 * total and m_ShownCoin only what the label displays. A chest with no display object of its own
 * sends its coins to the HUD's counter, which it looks up when coins are first gained.
 */
#include "level/rewards/bonus_level_chest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "foundation/settings/general_settings.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/ui_frame.h"
#include "game/screens/i_camera_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/authored_fields.h"
#include "level/hud/game_screen.h"
#include "level/hud/hud_widgets.h"
#include "level/lane/obstacles.h"

namespace level {

using detail::ReadAuthored;

// The display and the UI object are read as paths only. Awake looks the objects up, so the data
// has to be loaded before Awake runs.
void BonusLevelChest::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_CoinPerDamageTaken", m_CoinPerDamageTaken, *this, "BonusLevelChest");
  ReadAuthored(data, "m_CoinDisplay", m_CoinDisplayPath, *this, "BonusLevelChest");
  ReadAuthored(data, "m_CoinUIObject", m_CoinUIObjectPath, *this, "BonusLevelChest");
  ReadAuthored(data, "m_CoinsCountSound", m_CoinsCountSound, *this, "BonusLevelChest");
  ReadAuthored(data, "m_CoinsSpawnSound", m_CoinsSpawnSound, *this, "BonusLevelChest");
}

void BonusLevelChest::Inject(engine::di::Container& container) {
  // Each service is optional and is checked before use; without settings, for example, the
  // multipliers count as 1.
  m_Dispatcher = container.TryResolve<game::IGameEventsDispatcher>();
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
  m_Settings = container.TryResolve<foundation::GeneralSettings>();
  m_Frame = container.TryResolve<foundation::UIFrame>();
  m_Cameras = container.TryResolve<game::ICameraManager>();
}

void BonusLevelChest::Awake() {
  m_CoinDisplay =
      detail::FindReferenced(*this, m_CoinDisplayPath, "BonusLevelChest", "m_CoinDisplay");
  m_CoinUIObject =
      detail::FindReferenced(*this, m_CoinUIObjectPath, "BonusLevelChest", "m_CoinUIObject");
  AttackableObstacle* obstacle = GetGameObject().GetComponent<AttackableObstacle>();
  // Held as a handle so that Unsubscribe can tell whether the obstacle still exists before
  // touching its event.
  m_AttackableComponent = engine::Handle<AttackableObstacle>(obstacle);
  if (!obstacle) {
    engine::log::Error("BonusLevelChest on '{}' stands on no attackable obstacle: it pays nothing",
                       Name());
  } else {
    m_DamageToken = obstacle->onTakenDamage.Add(
        [this](std::int32_t damage) { OnTakenDamage(damage); });
  }
  // The coins fly to a label that shows them; the flight rides on the label.
  if (m_CoinDisplay && m_CoinDisplay->GetComponent<engine::ui::Text>() && !m_Flight.Get()) {
    auto& flight = m_CoinDisplay->CreateChild("CoinFlight").AddComponent<foundation::CounterFlight>();
    flight.m_Sprite = "coin";
    flight.m_Target = &m_CoinDisplay->GetTransform();
    m_Flight = engine::Handle<foundation::CounterFlight>(&flight);
  }
  if (m_Dispatcher) {
    m_PhaseToken = m_Dispatcher->OnGamePhaseChanged.Add([this](game::GamePhase phase) {
      if (phase == game::GamePhase::SUCCESS && m_CoinUIObject) m_CoinUIObject->SetActive(false);
    });
  }
  // Writes the current count right away, so the label does not keep its authored text until the
  // first coins land.
  ShowCoins();
}

void BonusLevelChest::OnEnable() {
  if (m_CoinUIObject) m_CoinUIObject->SetActive(true);
  const float shoot = m_Settings ? m_Settings->ShootMultiplier : 1.0f;
  const float score = m_Settings ? m_Settings->ShootMultiplierScoreMultiplier : 1.0f;
  // A higher shoot multiplier lowers the pay per life and the score multiplier raises it: 2 and
  // 1.5 give 0.5 * 1.5 = 0.75. A shoot multiplier of zero gives no finite factor, and such a
  // result, like a negative one, falls back to 1.
  const float factor = (1.0f / shoot) * score;
  m_ScoreMultiplier = std::isfinite(factor) && factor >= 0.0f ? factor : 1.0f;
}

void BonusLevelChest::OnTakenDamage(std::int32_t damage) {
  if (damage <= 0) return;
  // Added in 64 bits, because stored damage plus one very large hit could overflow 32.
  const std::int64_t stored = static_cast<std::int64_t>(m_StoredDamage) + damage;
  if (stored < kDamagePerLife) {
    m_StoredDamage = static_cast<std::int32_t>(stored);
    return;
  }
  // If kDamagePerLife were 100, 70 stored and a hit of 150 would make 220: two lives are paid and
  // 20 stays stored for the next hit. With a factor of 0.75 and 5 coins per life, those two lives
  // give 7.5, so 7 coins; the lost half is not carried over.
  const std::int64_t lives = stored / kDamagePerLife;
  m_StoredDamage = static_cast<std::int32_t>(stored % kDamagePerLife);
  // In single precision, truncated toward zero.
  const float gained = std::trunc(m_ScoreMultiplier * static_cast<float>(m_CoinPerDamageTaken) *
                                  static_cast<float>(lives));
  // A double holds every 32-bit count exactly, so the sum can be capped at the largest int32
  // before the conversion, which would be undefined for a value out of range. A negative total
  // becomes 0 below.
  const double total = std::min<double>(static_cast<double>(Coin) + static_cast<double>(gained),
                                        std::numeric_limits<std::int32_t>::max());
  const std::int32_t before = Coin;
  Coin = static_cast<std::int32_t>(std::max(total, 0.0));
  // The difference is taken after the cap, so no more coins fly than Coin really gained.
  FlyCoins(Coin - before);
  // The effects run for each hit that completes at least one life, even if rounding left no coin
  // to pay; smaller hits returned earlier.
  if (auto* fx = GetGameObject().GetComponent<engine::ParticleSystem>()) fx->Play();
  if (m_Audio && !m_CoinsSpawnSound.empty()) m_Audio->PostEvent(m_CoinsSpawnSound, Name());
  if (auto* animator = GetGameObject().GetComponent<engine::anim::Animator>()) {
    animator->SetTrigger("Hit");
  }
}

foundation::CounterFlight* BonusLevelChest::HudFlight() {
  // Once made, the HUD flight is reused for later gains instead of adding a child to the counter
  // each time.
  if (m_FliesToHud && m_Flight.Get()) return m_Flight.Get();
  if (!m_HudCoinCounter.Get() && m_Frame) {
    if (GameScreen* hud = m_Frame->GetScreen<GameScreen>()) {
      if (EarnedCoinsDisplay* coins = hud->GetEarnedCoinsDisplay()) {
        engine::ui::Text* text = coins->m_Text.Get();
        // The number itself is the preferred target; the whole display serves when it has no text.
        m_HudCoinCounter = text ? &text->GetTransform() : &coins->GetTransform();
      }
    }
  }
  engine::Transform* counter = m_HudCoinCounter.Get();
  // With no HUD counter to be found the caller shows the coins without a flight, and the next gain
  // searches again.
  if (!counter) return nullptr;
  // The flight rides on the counter it flies to, drawn with the HUD.
  auto& flight = counter->GetGameObject().CreateChild("ChestCoinFlight").AddComponent<foundation::CounterFlight>();
  flight.m_Sprite = "coin";
  flight.m_Target = counter;
  m_Flight = engine::Handle<foundation::CounterFlight>(&flight);
  // This flag also makes FlyCoins start from a screen position and OnDestroy remove the flight.
  m_FliesToHud = true;
  return &flight;
}

void BonusLevelChest::FlyCoins(std::int32_t gained) {
  foundation::CounterFlight* flight = m_Flight.Get();
  // The HUD is used only when the chest has no display object. A display without a text gets no
  // flight and takes the direct path below.
  if (!flight && !m_CoinDisplay) flight = HudFlight();
  if (!flight || gained <= 0) {
    // With nothing to animate, the shown count jumps straight to the earned total.
    m_ShownCoin = Coin;
    ShowCoins();
    return;
  }
  // To the HUD the coins take off where the chest stands on the screen.
  engine::Vector3 from = GetTransform().Position();
  if (m_FliesToHud && m_Cameras) {
    from = m_Cameras->WorldToScreenPoint(from);
    from.z = 0.0f;
  }
  // Flights overlap when hits come fast: each adds what landed since its last report.
  auto reported = std::make_shared<int>(0);
  engine::Handle<BonusLevelChest> self(this);
  // The callback gets the running total of its own flight. If a flight of 10 reports 4 and then
  // 10, it adds 4 and then 6, while a second flight counts with its own number. That number is
  // shared through a pointer, so it outlives this method and copies of the callback agree on it.
  flight->Fly(from, gained, [self, reported](int landed) {
    BonusLevelChest* chest = self.Get();
    if (!chest) return;
    // Capped at Coin: after a direct jump to the total, coins still landing from an earlier flight
    // cannot push the label above what was earned.
    chest->m_ShownCoin = std::min(chest->Coin, chest->m_ShownCoin + (landed - *reported));
    *reported = landed;
    chest->ShowCoins();
  });
}

void BonusLevelChest::ShowCoins() {
  if (m_CoinDisplay) {
    if (auto* text = m_CoinDisplay->GetComponent<engine::ui::Text>()) {
      text->SetText(std::to_string(m_ShownCoin));
    }
  }
  // Posted on every refresh, so the sound follows each landing report, not each hit.
  if (m_Audio && !m_CoinsCountSound.empty()) m_Audio->PostEvent(m_CoinsCountSound, Name());
}

void BonusLevelChest::Unsubscribe() {
  // An obstacle that is already gone leaves the handle empty, and there is nothing to remove. The
  // tokens are zeroed below, so a second call does nothing.
  if (AttackableObstacle* obstacle = m_AttackableComponent.Get(); obstacle && m_DamageToken) {
    obstacle->onTakenDamage.Remove(m_DamageToken);
  }
  if (m_Dispatcher && m_PhaseToken) m_Dispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  m_DamageToken = m_PhaseToken = 0;
  m_AttackableComponent = {};
}

void BonusLevelChest::OnDestroy() {
  // Comes first, so that no further damage can start a flight while the HUD's one is being
  // removed.
  Unsubscribe();
  // The HUD stays for the next level: the flight made on its counter goes with the chest (what
  // still flies lands as it goes).
  if (foundation::CounterFlight* flight = m_FliesToHud ? m_Flight.Get() : nullptr) engine::Destroy(&flight->GetGameObject());
}

}  // namespace level
