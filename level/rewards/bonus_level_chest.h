#pragma once
// The coin chest of a bonus level: it stands on an attackable obstacle and turns the damage the
// player's units deal it into coins, one coin per m_CoinPerDamageTaken for every 100 stored
// damage (one shown life), scaled by the shoot multiplier's score factor. The coins are paid
// when the bonus level is won (the playing state adds every chest's Coin to the level's coins
// and to the kill count). The coins a hit gains fly from the chest to its label, which counts
// them as they land (a label hidden meanwhile lands them at once; Coin counts them at the hit).
// A chest that names no label flies them from where it stands on the screen to the HUD's coin
// counter (the game screen's earned coins), which pays them with the level.
//
// Authored fields: "m_CoinPerDamageTaken" (coins per shown life), "m_CoinDisplay" (path of the
// label object; its text, when it has one, shows the count), "m_CoinUIObject" (path of the
// object shown while the level is played, hidden on success), "m_CoinsCountSound" and
// "m_CoinsSpawnSound" (sound events). The obstacle is the AttackableObstacle on the chest's own
// object.

#include <cstdint>
#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine {
class Transform;
}
namespace foundation {
class CounterFlight;
struct GeneralSettings;
class UIFrame;
}  // namespace foundation

namespace game {
class ICameraManager;
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class AttackableObstacle;

class BonusLevelChest : public engine::Component {
 public:
  // Stored damage that makes one shown life (the structures' health display factor).
  static constexpr std::int32_t kDamagePerLife = 100;

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The obstacle took `damage` (stored units).
  void OnTakenDamage(std::int32_t damage);

  std::int32_t Coin = 0;
  std::int32_t m_CoinPerDamageTaken = 1;
  std::string m_CoinsCountSound;
  std::string m_CoinsSpawnSound;
  // The HUD's coin counter the coins fly to when no label is named; found on the game screen
  // at the first hit when not set.
  engine::Handle<engine::Transform> m_HudCoinCounter;

  std::int32_t StoredDamage() const { return m_StoredDamage; }
  // The coins the label counts so far (those still flying are not).
  std::int32_t ShownCoin() const { return m_ShownCoin; }
  foundation::CounterFlight* Flight() const { return m_Flight.Get(); }
  float ScoreMultiplier() const { return m_ScoreMultiplier; }

 private:
  void ShowCoins();
  void FlyCoins(std::int32_t gained);
  // The flight to the HUD's coin counter, made on it at its first use; null without a HUD.
  foundation::CounterFlight* HudFlight();
  void Unsubscribe();

  std::string m_CoinDisplayPath, m_CoinUIObjectPath;
  engine::GameObject* m_CoinDisplay = nullptr;
  engine::GameObject* m_CoinUIObject = nullptr;
  engine::Handle<AttackableObstacle> m_AttackableComponent;
  game::IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  const foundation::GeneralSettings* m_Settings = nullptr;
  foundation::UIFrame* m_Frame = nullptr;
  game::ICameraManager* m_Cameras = nullptr;
  float m_ScoreMultiplier = 1.0f;
  std::int32_t m_StoredDamage = 0;
  std::int32_t m_ShownCoin = 0;
  engine::Handle<foundation::CounterFlight> m_Flight;
  bool m_FliesToHud = false;
  engine::EventToken m_DamageToken = 0;
  engine::EventToken m_PhaseToken = 0;
};

}  // namespace level
