#pragma once
// The player's special shot. Every volley of the kept shot adds its charge period (seconds per
// charge) to the gauge; once the gauge reaches m_RequiredCharge the fever is full, and the next
// finger release fires one FeverUnitType unit (a GIANT, or the player's CHAMPION) from the
// shot's first fire point without using a charge. A slower cannon thus fills it in fewer
// volleys. Entering the main menu empties and disables the gauge; entering the game enables it.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "battle/core/unit_types.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/game_phase.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::haptics {
class Haptics;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class GameInput;
class Shoot;

class ShootFever : public engine::Component {
 public:
  static constexpr const char* kFullHaptic = "Warning";
  static constexpr const char* kFeverShotHaptic = "HeavyImpact";

  ~ShootFever() override;

  int m_RequiredCharge = 1;
  bool m_UseHaptics = false;
  std::string m_OnFeverFullEvent;

  bool IgnoreInput = false;
  bool IsDisabled = false;
  battle::UnitType FeverUnitType = battle::UnitType::GIANT;

  engine::Event<void()> OnFeverFull;
  engine::Event<void()> OnTriggerFeverBehaviour;
  engine::Event<void(float)> OnUpdateCharge;
  engine::Event<void()> OnResetState;

  // A required charge below 1 is logged and 1 is used: the gauge's fraction must stay defined.
  void Load(const nlohmann::json& data) override;
  // The level input, the event bus, the audio and the haptics.
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  void SetGameInput(GameInput* input);
  void SetGameEventsDispatcher(game::IGameEventsDispatcher* dispatcher);
  void SetAudio(engine::audio::AudioMiddleware* audio) { m_Audio = audio; }
  void SetHaptics(engine::haptics::Haptics* haptics) { m_Haptics = haptics; }

  void SetShoot(Shoot* shoot);
  Shoot* GetShoot() const { return m_Shoot.Get(); }
  void SetRequiredCharge(int forGiants, int forChampions);
  void ResetRequiredCharge() { m_RequiredCharge = m_OriginalRequiredCharge; }
  int RequiredCharge() const { return m_RequiredCharge; }
  void CheckFullFever();

  float GetChargePercent() const {
    return m_CurrentFeverCharge / static_cast<float>(m_RequiredCharge);
  }
  float CurrentFeverCharge() const { return m_CurrentFeverCharge; }
  bool IsFeverFull() const { return m_IsFeverFull; }

  // The finger was released (the level input's up event).
  void OnInputUp();
  void OnGamePhaseChanged(game::GamePhase phase);

 private:
  void OnChargeFever();
  void MakeFull();
  void UnsubscribeShoot();
  void UnsubscribeInput();
  void UnsubscribeDispatcher();

  engine::Handle<Shoot> m_Shoot;
  engine::EventToken m_ShootToken = 0;
  engine::Handle<GameInput> m_GameInput;
  engine::EventToken m_InputToken = 0;
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  engine::EventToken m_PhaseToken = 0;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::haptics::Haptics* m_Haptics = nullptr;
  float m_CurrentFeverCharge = 0.0f;
  bool m_IsFeverFull = false;
  int m_OriginalRequiredCharge = 1;
};

}  // namespace level
