#pragma once
// The prize pot: coin and star counters and a bowl of coins.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_middleware.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "events/piggy_race/piggy_race_sounds.h"

namespace engine {
class Time;
}
namespace foundation {
class CounterFlight;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace events {

// Nearest integer, halves to the even neighbour.
std::int32_t RoundHalfToEven(float value);

// The bowl's coin images shown for a fill of the pot (0..1 after the fill curve): at least 10 %
// of them for any fill, all of them at 1, never more.
std::int32_t BowlCoinImagesFor(float fill, std::int32_t images);

class PiggyRaceBowl : public engine::Component {
 public:
  static constexpr int kPourEmissions = 15;
  static constexpr float kPourInterval = 1.0f / 15.0f;

  engine::Handle<engine::ui::Text> m_CoinCounterLabel;
  engine::Handle<engine::ui::Text> m_StarsCounterLabel;
  // Fill ratio of the pot to the shown fill (designer data, expected within 0..1).
  engine::anim::AnimationCurve m_BowlFillCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<engine::Handle<engine::ui::RectTransform>> m_BowlCoins;
  // The pours' particles, flying from the bowl's coins up to their counter (none: the pour
  // only counts).
  engine::Handle<foundation::CounterFlight> m_CoinsUIParticle;
  engine::Handle<foundation::CounterFlight> m_StarsUIParticle;
  engine::Handle<engine::ui::Button> m_OnBowlClicked;
  engine::Handle<engine::GameObject> m_StarsCounterObject;
  engine::audio::SoundEvent m_PiggyRaceCoinSpawnLoopEvent{"PiggyRace_CoinSpawnLoop"};
  engine::audio::SoundEvent m_PiggyRaceCoinCountEvent{"PiggyRace_CoinCount"};
  engine::audio::SoundEvent m_PiggyRaceCoinCountEndEvent{"PiggyRace_CoinCountEnd"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinSpawnLoopEvent{"PiggyRace_OpponentCoinSpawnLoop"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinCountEvent{"PiggyRace_OpponentCoinCount"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinCountEndEvent{"PiggyRace_OpponentCoinCountEnd"};
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;

  void Init(std::int32_t coinPrize, std::int32_t starPrize, std::int32_t totalExpectedCoinPrize,
            bool showStarsCounter, std::function<void()> onBowlClicked);
  void SpawnCoins(std::int32_t coins, std::int32_t stars, bool spawnStars);
  void PlayCoinSpawnLoopSound(bool isPlayer);
  void StopCoinSpawnLoopSound(bool isPlayer);
  void PlayCoinCountSound(bool isPlayer);
  void Update() override;
  void Step(float deltaTime);

  float TargetCoinPrize() const { return m_TargetCoinPrize; }
  float TargetStarPrize() const { return m_TargetStarPrize; }
  std::int32_t BowlCoinsActive() const { return m_BowlCoinsActive; }
  int CoinParticlesEmitted() const { return m_CoinParticles; }
  int StarParticlesEmitted() const { return m_StarParticles; }
  bool IsPouring() const { return !m_Pours.empty(); }
  std::string CoinText() const;
  std::string StarText() const;

 private:
  struct Pour {
    float perEmission;
    bool stars;
    int emitted = 0;
    float untilNext = 0.0f;
  };
  struct CoinGrowth {
    std::size_t image;
    float delay;
    float elapsed = 0.0f;
    float duration;
  };
  void RefreshCoinLabel(std::int32_t value);
  void RefreshStarLabel(std::int32_t value);
  void RefreshBowl(std::int32_t value, float duration, float delay);
  void Emit(foundation::CounterFlight* particles);

  bool m_ShowStarCounter = false;
  float m_TargetCoinPrize = 0.0f;
  float m_TargetStarPrize = 0.0f;
  std::int32_t m_ShownCoinPrize = -1;
  std::int32_t m_ShownStarPrize = -1;
  float m_CurrentCoinPrize = 0.0f;
  float m_CurrentStarPrize = 0.0f;
  float m_MovingCoinVelocity = 0.0f;
  float m_MovingStarVelocity = 0.0f;
  std::int32_t m_BowlCoinsActive = 0;
  std::int32_t m_TotalExpectedCoinPrize = 1;
  std::vector<Pour> m_Pours;
  std::vector<CoinGrowth> m_Growing;
  int m_CoinParticles = 0;
  int m_StarParticles = 0;
};

PiggyRaceBowl& MakeBowl(engine::GameObject& parent, engine::Vector2 position, int coinImages = 20);

}  // namespace events
