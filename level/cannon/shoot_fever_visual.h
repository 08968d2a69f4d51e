#pragma once
// The fever gauge shown on the cannon. ShootFeverVisual plays each of its effects while the
// gauge's fraction lies in the effect's range (both ends included), follows the fraction with
// the fresnel glow and plays a burst when the fever shot leaves. ShootFeverHint shows its hint
// (and sets the tank material's blinking) while the fever is full. Both find the fever among
// their parents when created and follow it while enabled.

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace level {

class ShootFever;

// Plays or stops a particle system and every one below it.
void PlayWithChildren(engine::ParticleSystem& system);
void StopWithChildren(engine::ParticleSystem& system);

class ShootFeverVisual : public engine::Component {
 public:
  struct FXActivation {
    float m_MinActivationPercent = 0.0f;
    float m_MaxActivationPercent = 1.0f;
    engine::ParticleSystem* m_ParticleSystem = nullptr;
    bool IsEnabled = false;
  };

  engine::ParticleSystem* m_FeverShootFX = nullptr;
  std::vector<FXActivation> m_FXActivations;
  std::string m_FresnelProperty = "_FresnelAmount";

  // The value the fresnel renderer's material holds for m_FresnelProperty.
  float FresnelValue() const { return m_FresnelValue; }
  ShootFever* GetShootFever() const { return m_ShootFever.Get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void OnUpdateCharge(float fraction);

 private:
  void Check(FXActivation& activation, float fraction);
  void Unsubscribe();

  engine::Handle<ShootFever> m_ShootFever;
  engine::EventToken m_ChargeToken = 0;
  engine::EventToken m_ShotToken = 0;
  engine::EventToken m_ResetToken = 0;
  bool m_Subscribed = false;
  float m_FresnelValue = 0.0f;
};

class ShootFeverHint : public engine::Component {
 public:
  engine::GameObject* m_HintTextGO = nullptr;

  // The tank material's "_BlinkingActive" value.
  float BlinkingActive() const { return m_BlinkingActive; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void Show(bool show);

 private:
  void Unsubscribe();

  engine::Handle<ShootFever> m_ShootFever;
  engine::EventToken m_FullToken = 0;
  engine::EventToken m_ShotToken = 0;
  engine::EventToken m_ResetToken = 0;
  bool m_Subscribed = false;
  float m_BlinkingActive = 0.0f;
};

}  // namespace level
