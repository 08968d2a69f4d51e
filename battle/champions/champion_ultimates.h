#pragma once
// The champions' ultimates on the battlefield: the controller at the root of an ultimate
// template (made under the current chunk's platform for each aiming), the selectors that draw
// the aimed area, and the two ultimates: the alien's kill circle and the mech's row of
// explosions along the lane.
//
// The controller's object sits at the platform's start, facing its end: local z runs along the
// lane, local x across it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/champions/i_champion_ultimates.h"
#include "battle/core/battle_math.h"
#include "battle/core/geometry_collision.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {
class ICameraManager;
}  // namespace game

namespace battle {

class ChampionTemplates;
class GameController;

// The lane an ultimate is fired on, in world space.
struct UltimatePlatform {
  engine::Transform* Root = nullptr;  // the platform's object; ultimates are made under it
  Vector3 Position;                   // a point of the platform's surface
  Vector3 Up = Vector3::Up();
  Vector3 Start;
  Vector3 End;
  bool HasStepBase = false;
  Vector3 StepBaseCentre;
  float StepBaseRadius = 0.0f;
  float Width = 0.0f;

  // From the start to the step base's far edge (to the end without a step base).
  float Length() const;
};

// A timeline of a set length; its callback runs once when it stops by itself.
class PlayableDirectorController {
 public:
  float m_Length = 0.0f;
  void Play(std::function<void()> onTimelineFinishedPlaying);
  void Stop();
  void Update(float deltaTime);
  bool IsPlaying() const { return m_Playing; }

 private:
  std::function<void()> m_OnTimelineFinishedPlaying;
  float m_Time = 0.0f;
  bool m_Playing = false;
};

class UltimateBattlefieldSelectorBase : public engine::Component {
 public:
  float m_FadeDuration = 0.2f;
  UltimatePlatform m_Platform;

  void Update() override;
  void Show(int championLevel);
  void Hide();
  virtual void Init(int championLevel) = 0;
  virtual void UpdatePosition(engine::Vector2 pixelPosition) = 0;
  Vector3 LocalPosition() const;
  // 1 hidden, 0 shown.
  float FadeValue() const { return m_FadeValue; }

 private:
  float m_UnscaledDeltaTime = 0.0f;
  float m_FadeValue = 1.0f;
  float m_FadeTarget = 1.0f;
  bool m_DeactivateWhenHidden = false;
};

class AlienUltimateBattlefieldSelector final : public UltimateBattlefieldSelectorBase {
 public:
  float m_BaseRadius = 3.5f;
  float m_ExtraRadiusPerLevel = 0.03f;
  const game::ICameraManager* m_CameraManager = nullptr;

  void Awake() override;
  void Init(int championLevel) override;
  void UpdatePosition(engine::Vector2 pixelPosition) override;
  float Radius() const { return m_Radius; }
  engine::Transform* SelectorObject() const;

 private:
  engine::Handle<engine::GameObject> m_SelectorObject;
  float m_Radius = 0.0f;
};

class MechUltimateBattlefieldSelector final : public UltimateBattlefieldSelectorBase {
 public:
  float m_Width = 3.5f;
  // The screen's width in pixels, for the aim from a dragged position.
  float m_ScreenWidth = 1080.0f;

  void Awake() override;
  void Init(int championLevel) override;
  void UpdatePosition(engine::Vector2 pixelPosition) override;
  void UpdatePosition(float factor);
  float CalculateSelectorFactorForPixelPosition(engine::Vector2 pixelPosition) const;
  engine::Transform* SelectorObject() const;

 private:
  engine::Handle<engine::GameObject> m_SelectorObject;
  float m_PlatformWidth = 0.0f;
};

class ChampionUltimate : public engine::Component {
 public:
  GameController* m_Controller = nullptr;
  UltimatePlatform m_Platform;

  void TriggerUltimate(int championLevel, const Vector3& areaSelectorLocalPosition,
                       std::function<void()> onUltimateFinished,
                       std::function<void()> onUltimateRequestDestroy);

 protected:
  virtual void AnimateUltimate(int championLevel, const Vector3& areaSelectorLocalPosition) = 0;
  void Finished();
  void RequestDestroy();

 private:
  std::function<void()> m_OnUltimateFinished;
  std::function<void()> m_OnUltimateRequestDestroy;
};

// Kills every enemy unit that enters its circle while it lasts, each after a short random
// delay.
class AlienUltimate final : public ChampionUltimate {
 public:
  PlayableDirectorController m_TimelineIn;
  PlayableDirectorController m_TimelineOut;
  PlayableDirectorController m_TimelineIdle;
  float m_UltimateDuration = 3.0f;
  float m_BaseRadius = 3.5f;
  float m_ExtraRadiusPerLevel = 0.03f;
  // A uniform random value in [0, 1]; a seeded generator when not set.
  std::function<float()> m_Random;

  void Update() override;
  // One frame of the ultimate: what Update does with the frame time.
  void Step(float deltaTime);

  enum class Phase { Idle, In, Killing, Out, Done };
  Phase CurrentPhase() const { return m_Phase; }
  const CircleColliderData& KillCircle() const { return m_CircleColliderData; }
  const std::unordered_map<int, float>& TimeToKillUnit() const { return m_TimeToKillUnit; }
  int Kills() const { return m_Kills; }

 protected:
  void AnimateUltimate(int championLevel, const Vector3& areaSelectorLocalPosition) override;

 private:
  void KillDueUnits(float deltaTime);
  float Random();

  Phase m_Phase = Phase::Idle;
  float m_Elapsed = 0.0f;
  CircleColliderData m_CircleColliderData;
  std::unordered_map<int, float> m_TimeToKillUnit;
  std::vector<int> m_UnitIds;
  std::mt19937 m_Generator{20260101u};
  int m_Kills = 0;
};

// A mech flies along the lane and drops a row of explosions on it.
class MechaUltimate final : public ChampionUltimate {
 public:
  float m_UltimateWidth = 3.5f;
  int m_Explosions = 8;
  float m_MechaSpeed = 20.0f;
  float m_ExtraMileFlight = 15.0f;
  float m_DamageIncreasePerLevelFactor = 1.05f;
  std::int32_t m_BaseDamageToUnits = 300;
  std::int32_t m_BaseDamageToStructures = 2000;

  void Awake() override;
  void FixedUpdate() override;
  // One physics step of the flight.
  void Step(float fixedDeltaTime);

  std::int32_t DamageToUnits() const { return m_DamageToUnits; }
  // World points of the explosions so far.
  const std::vector<Vector3>& ExplosionPoints() const { return m_ExplosionPoints; }
  engine::Transform* MechaRoot() const;

 protected:
  void AnimateUltimate(int championLevel, const Vector3& areaSelectorLocalPosition) override;

 private:
  void Explode(float z);

  engine::Handle<engine::GameObject> m_MechaRoot;
  bool m_Running = false;
  bool m_FirstStep = false;
  bool m_Finished = false;
  int m_Level = 1;
  float m_Length = 0.0f;
  float m_Spacing = 0.0f;
  float m_NextExplosion = 0.0f;
  std::int32_t m_DamageToUnits = 0;
  std::vector<Vector3> m_ExplosionPoints;
};

// The root of an ultimate template: its selector and its ultimate. Destroys itself whenever
// its object is deactivated, so each aiming has its own.
class ChampionUltimateController final : public engine::Component {
 public:
  UltimateBattlefieldSelectorBase* m_AreaSelector = nullptr;
  ChampionUltimate* m_Ultimate = nullptr;
  int m_ChampionLevel = 1;

  void Init(int championLevel) { m_ChampionLevel = championLevel; }
  void ShowSelector();
  void UpdateSelectorPosition(engine::Vector2 pixelPosition);
  void TriggerUltimate(std::function<void()> onUltimateFinished);
  void OnDisable() override;
};

// Builds an ultimate template (values from the champion templates asset) under the platform.
// Null (logged) for an unknown template or type.
ChampionUltimateController* InstantiateUltimate(const nlohmann::json& values,
                                                const UltimatePlatform& platform,
                                                GameController& controller,
                                                const game::ICameraManager* cameraManager);

// The scene's ultimate service: makes one controller per aiming under the current chunk's
// platform.
class ChampionUltimates final : public engine::Component, public IChampionUltimates {
 public:
  using PlatformFinder = std::function<std::optional<UltimatePlatform>()>;
  using HudFinder = std::function<IUltimateHud*()>;

  ChampionUltimates(GameController& controller, std::shared_ptr<const ChampionTemplates> templates,
                    PlatformFinder platform, IChampionsManager* championsManager,
                    const game::ICameraManager* cameraManager)
      : m_Controller(&controller),
        m_Templates(std::move(templates)),
        m_Platform(std::move(platform)),
        m_ChampionsManager(championsManager),
        m_CameraManager(cameraManager) {}

  // The HUD that shows the ultimate now (null: none).
  void SetHudFinder(HudFinder hud) { m_Hud = std::move(hud); }

  std::shared_ptr<IChampionUltimateAim> CreateAim(const std::string& ultimateTemplate,
                                                  int championLevel) override;
  IUltimateHud* Hud() override { return m_Hud ? m_Hud() : nullptr; }
  IChampionsManager* ChampionsManager() override { return m_ChampionsManager; }

 private:
  GameController* m_Controller;
  std::shared_ptr<const ChampionTemplates> m_Templates;
  PlatformFinder m_Platform;
  IChampionsManager* m_ChampionsManager;
  const game::ICameraManager* m_CameraManager;
  HudFinder m_Hud;
};

}  // namespace battle
