#pragma once
// The level HUD's widgets: the earned-coins counter with its coin flight, the bonus-level
// countdown, the round gauges shown while the carrier moves between chunks, the cannon's
// charge pips, the fever gauge and the title banner of special levels.

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/color.h"
#include "level/generation/eld_chunk_tags.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace engine::anim {
class Animator;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class Character;
class ILevelRewards;
class ShootFever;

// "m:ss" in the invariant culture: whole minutes without a leading zero (61 s reads 1:01).
std::string FormatBonusLevelTime(int seconds);

// The level's payable coins. The text follows the count once a frame. AddCoins flies coins from
// a screen position into the counter: at most m_MaxCoinsToSpawn in m_CoinSpawns bursts, the rest
// shown at once; each coin that lands adds one, and the last one runs the finish callback.
// Fewer coins than bursts fly none: they are shown and finished at once.
class EarnedCoinsDisplay : public engine::Component {
 public:
  int m_CoinSpawns = 10;
  float m_DelayBetweenCoinSpawns = 0.05f;
  int m_MaxCoinsToSpawn = 50;
  // The flight of one coin, in seconds of scaled time.
  float m_FlightSeconds = 0.4f;
  engine::Handle<engine::ui::Text> m_Text;

  // A display that never woke (its HUD still hidden) gets no OnDestroy: it lets go of the
  // rewards' event here, or the rewards reset at the level's end would call into freed memory.
  ~EarnedCoinsDisplay() override { SetRewards(nullptr); }

  void Inject(engine::di::Container& container) override;
  // Follows these rewards' earned coins (none: the text stays).
  void SetRewards(ILevelRewards* rewards);
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void AddCoins(int coins, engine::Vector3 origin, std::function<void()> onFinished);

  int ShownCoins() const { return m_EarnedCoins; }
  int CoinsFlying() const { return m_AmountOfCoinsFlying; }
  engine::Vector3 LastOrigin() const { return m_LastOrigin; }

 private:
  void FinishFlightNow();
  void CoinArrived();

  ILevelRewards* m_Rewards = nullptr;
  engine::EventToken m_ChangedToken = 0;
  int m_EarnedCoins = 0;
  bool m_CoinsChangedFlag = false;
  int m_AmountOfCoinsFlying = 0;
  std::function<void()> m_OnAddCoinsFinished;
  // Bursts still to send, the time to the next, and the coins of each burst.
  int m_BurstsLeft = 0;
  int m_CoinsPerBurst = 0;
  float m_NextBurstIn = 0.0f;
  // Seconds left of each coin in flight.
  std::vector<float> m_Flights;
  engine::Vector3 m_LastOrigin;
  bool m_Subscribed = false;
};

// The seconds left of a bonus level.
class BonusLevelTimerDisplay : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_Timer;
  int m_Duration = 30;

  void Inject(engine::di::Container& container) override;
  void SetDispatcher(game::IGameEventsDispatcher* dispatcher);
  void OnEnable() override;
  void OnDestroy() override;
  void Show(int seconds);

 private:
  game::IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::EventToken m_TimerToken = 0;
};

// One gauge per chunk of the level; entering round r fills gauge r − 1 after a delay.
class RoundDisplay : public engine::Component {
 public:
  struct Gauge {
    engine::Handle<engine::GameObject> m_Parent;
    engine::Handle<engine::ui::Image> m_Fill;
  };
  float m_FillDuration = 0.5f;
  float m_FillDelay = 0.2f;
  engine::Color m_FillColor{1, 1, 1, 1};
  engine::Color m_ValidatedColor{0.3f, 0.9f, 0.3f, 1};
  std::vector<Gauge> m_Gauges;
  engine::Handle<engine::ui::Text> m_RoundText;

  void Initialise();
  // Shows `total` gauges and fills the one of the round being entered (round = chunks won).
  void EnterRound(int round, int total);
  void Update() override;

  int VisibleGauges() const;
  std::string Text() const;
  static std::string RoundText(int round, int total);

 private:
  void SetText(int round, int total);

  int m_FillIndex = -1;
  int m_NextRound = 0;
  int m_Total = 0;
  float m_Timer = 0.0f;
};

// The cannon's charge as pips: as many pips as the magazine holds, floor(charge) of them lit,
// all in the fully-charged colour once the magazine is full.
class ChargeDisplay : public engine::Component {
 public:
  // While a carrier is set, its current shot's charge is shown every frame.
  engine::Handle<const Character> m_Player;
  engine::Handle<engine::ui::Image> m_Charge;  // the template pip, also pip 0
  engine::Color m_ChargingColor{1, 1, 1, 1};
  engine::Color m_FullyChargedColor{1, 0.8f, 0.2f, 1};

  void ShowCharges(float charge, int magazineCapacity);
  void OnChargeUpdated(float charge) { ShowCharges(charge, m_Capacity); }
  void Update() override;

  int PipCount() const { return static_cast<int>(m_Charges.size()); }
  int VisiblePips() const;
  bool AllPipsColoured(engine::Color color) const;

 private:
  std::vector<engine::Handle<engine::ui::Image>> m_Charges;
  int m_Capacity = 0;
  int m_ShownCharge = -1;
};

// The carrier's fever as a gauge: filled by the charge gathered toward the fever, in the fever
// colour once it is full.
class ShootFeverDisplay : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> m_Fill;
  engine::Color m_ChargeColor{0.4f, 0.8f, 1, 1};
  engine::Color m_FeverColor{1, 0.4f, 0.1f, 1};
  engine::Handle<const ShootFever> m_ShootFever;

  void Update() override;
};

// The title banner of a special level: each title shows when the chunk's tags hold any of its
// required tags, and a shown title plays the banner's "Display" animation.
class SpecialLevelTitles : public engine::Component {
 public:
  struct SpecialLevelTitleData {
    ELDChunkTags m_TagRequired = ELDChunkTags::NONE;
    engine::Handle<engine::GameObject> m_Title;
  };
  engine::Handle<engine::anim::Animator> m_Anim;
  std::vector<SpecialLevelTitleData> m_Data;

  void Show(ELDChunkTags tags);
  void Hide();
  int ShownTitles() const;
};

}  // namespace level
