/*
 * Runs a champion's ultimate from aiming to clean-up. CreateAim looks up the template and
 * platform, builds a controller with one selector and one ultimate, and returns an aim that
 * forwards pointer positions and the trigger. Triggering reads the selector's position and starts
 * either a circle that kills units after short random delays or a mecha that flies along the
 * platform setting off explosions. Each ultimate first reports that it has finished, later that it
 * can be destroyed; the second report deactivates the controller's object, and OnDisable destroys
 * it.
 */
#include "battle/champions/champion_ultimates.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/champions/champion_templates.h"
#include "battle/core/game_controller.h"
#include "battle/core/unit_commands.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/config/config_field.h"
#include "game/screens/i_camera_manager.h"

namespace battle {

namespace {

// Local z along the platform: the mecha enters from 5 units behind the ultimate's own origin.
constexpr float kMechaRootStartZ = -5.0f;
constexpr float kExplosionRaise = 0.2f;
// Upper bound in seconds; the random factor from 0 to 1 scales it for each unit.
constexpr float kAlienKillDelay = 0.3f;

// Level 1 gets the plain base. Base 2 with 0.5 extra per level gives 3 at level 3.
float RadiusForLevel(float base, float extraPerLevel, int level) {
  return base + extraPerLevel * static_cast<float>(level - 1);
}

}  // namespace

// With a step base the length reaches its far edge: a centre 20 units from Start and a radius of 3
// give 23. End is not used in that case.
float UltimatePlatform::Length() const {
  if (!HasStepBase) return (End - Start).Magnitude();
  return (StepBaseCentre - Start).Magnitude() + StepBaseRadius;
}

// ---------------------------------------------------------------- timeline

void PlayableDirectorController::Play(std::function<void()> onTimelineFinishedPlaying) {
  // Restarts from zero and replaces a callback still waiting, which is then never run.
  m_OnTimelineFinishedPlaying = std::move(onTimelineFinishedPlaying);
  m_Time = 0.0f;
  m_Playing = true;
}

// Drops the callback without running it, unlike reaching the end in Update.
void PlayableDirectorController::Stop() {
  m_OnTimelineFinishedPlaying = nullptr;
  m_Playing = false;
}

void PlayableDirectorController::Update(float deltaTime) {
  if (!m_Playing) return;
  m_Time += deltaTime;
  if (m_Time < m_Length) return;
  m_Playing = false;
  // The state is cleared and the callback moved out before it runs, so it may call Play on this
  // same timeline without its new callback being wiped afterwards.
  std::function<void()> callback = std::move(m_OnTimelineFinishedPlaying);
  m_OnTimelineFinishedPlaying = nullptr;
  if (callback) callback();
}

// ---------------------------------------------------------------- selectors

void UltimateBattlefieldSelectorBase::Update() {
  // Unscaled time keeps the fade moving while game time is slowed or stopped.
  const float dt = GetTime().UnscaledDeltaTime();
  m_UnscaledDeltaTime += dt;
  if (m_FadeValue != m_FadeTarget) {
    // A fade value of 0 is fully shown and 1 fully hidden. With a duration of 0.5 and a frame of
    // 0.1 the value moves by 0.2; a duration of zero jumps straight to the target. Clamping to the
    // target is what lets the comparison above end the fade.
    const float step = m_FadeDuration > 0.0f ? dt / m_FadeDuration : 1.0f;
    m_FadeValue = m_FadeValue < m_FadeTarget ? std::min(m_FadeTarget, m_FadeValue + step)
                                             : std::max(m_FadeTarget, m_FadeValue - step);
  }
  if (m_FadeValue >= 1.0f && m_DeactivateWhenHidden) {
    m_DeactivateWhenHidden = false;
    GetGameObject().SetActive(false);
  }
}

// Withdraws a pending Hide, so a selector shown again in mid-fade is not switched off. The fade
// goes on from its present value instead of restarting.
void UltimateBattlefieldSelectorBase::Show(int championLevel) {
  Init(championLevel);
  GetGameObject().SetActive(true);
  m_DeactivateWhenHidden = false;
  m_FadeTarget = 0.0f;
}

// Only starts the fade; Update deactivates the object once the value reaches 1. The selector's
// position therefore stays readable after this call.
void UltimateBattlefieldSelectorBase::Hide() {
  m_FadeTarget = 1.0f;
  m_DeactivateWhenHidden = true;
}

Vector3 UltimateBattlefieldSelectorBase::LocalPosition() const {
  return GetTransform().LocalPosition();
}

void AlienUltimateBattlefieldSelector::Awake() {
  if (!m_SelectorObject.Get()) m_SelectorObject = &GetGameObject().CreateChild("Circle");
}

engine::Transform* AlienUltimateBattlefieldSelector::SelectorObject() const {
  engine::GameObject* go = m_SelectorObject.Get();
  return go ? &go->GetTransform() : nullptr;
}

// Scales the circle by its diameter, so a radius of 1.5 gives a scale of 3, and starts it midway
// between the platform's ends. The scale fits a circle model one unit across.
void AlienUltimateBattlefieldSelector::Init(int championLevel) {
  Awake();  // Init comes before the first activation
  m_Radius = RadiusForLevel(m_BaseRadius, m_ExtraRadiusPerLevel, championLevel);
  if (engine::Transform* circle = SelectorObject()) {
    circle->SetLocalScale({2.0f * m_Radius, 1.0f, 2.0f * m_Radius});
  }
  GetTransform().SetPosition((m_Platform.Start + m_Platform.End) * 0.5f);
}

// Places the selector where the camera ray through the pixel meets the platform's plane. From a
// camera 10 units above, looking straight down, the numerator is -10 and the denominator -1, so t
// is 10. A ray nearly parallel to the plane, or one meeting it behind its origin, puts the
// selector at the world's zero point.
void AlienUltimateBattlefieldSelector::UpdatePosition(engine::Vector2 pixelPosition) {
  if (!m_CameraManager) return;
  const game::Ray ray = m_CameraManager->ScreenPointToRay({pixelPosition.x, pixelPosition.y, 0.0f});
  const Vector3 n = m_Platform.Up.Normalized();
  const float denominator = Vector3::Dot(n, ray.direction);
  if (std::abs(denominator) > 1e-6f) {
    const float t = Vector3::Dot(n, m_Platform.Position - ray.origin) / denominator;
    if (t >= 0.0f) {
      GetTransform().SetPosition(ray.origin + ray.direction * t);
      return;
    }
  }
  GetTransform().SetPosition(Vector3::Zero());
}

void MechUltimateBattlefieldSelector::Awake() {
  if (!m_SelectorObject.Get()) m_SelectorObject = &GetGameObject().CreateChild("Strip");
}

engine::Transform* MechUltimateBattlefieldSelector::SelectorObject() const {
  engine::GameObject* go = m_SelectorObject.Get();
  return go ? &go->GetTransform() : nullptr;
}

void MechUltimateBattlefieldSelector::Init(int) {
  Awake();  // Init comes before the first activation
  const float length = m_Platform.Length();
  if (engine::Transform* strip = SelectorObject()) {
    strip->SetLocalScale({m_Width, 1.0f, length});
    strip->SetLocalPosition({0.0f, 0.0f, length * 0.5f});
  }
  m_PlatformWidth = m_Platform.Width;
  UpdatePosition(0.5f);
}

// Pixel 270 on a screen 1080 wide gives 0.25. Without a known width the strip stays in the middle.
float MechUltimateBattlefieldSelector::CalculateSelectorFactorForPixelPosition(
    engine::Vector2 pixelPosition) const {
  return m_ScreenWidth > 0.0f ? pixelPosition.x / m_ScreenWidth : 0.5f;
}

void MechUltimateBattlefieldSelector::UpdatePosition(engine::Vector2 pixelPosition) {
  UpdatePosition(CalculateSelectorFactorForPixelPosition(pixelPosition));
}

void MechUltimateBattlefieldSelector::UpdatePosition(float factor) {
  Vector3 p = GetTransform().LocalPosition();
  // Measured from the platform's middle: factor 0.25 on a width of 8 gives x = -2. The other axes
  // are kept, as this strip is aimed sideways only.
  p.x = (factor - 0.5f) * m_PlatformWidth;
  GetTransform().SetLocalPosition(p);
}

// ---------------------------------------------------------------- ultimates

void ChampionUltimate::TriggerUltimate(int championLevel, const Vector3& areaSelectorLocalPosition,
                                       std::function<void()> onUltimateFinished,
                                       std::function<void()> onUltimateRequestDestroy) {
  // Both callbacks are stored before the ultimate is activated and animated, so they are in place
  // whenever it reports.
  m_OnUltimateFinished = std::move(onUltimateFinished);
  m_OnUltimateRequestDestroy = std::move(onUltimateRequestDestroy);
  GetGameObject().SetActive(true);
  AnimateUltimate(championLevel, areaSelectorLocalPosition);
}

// Empties the member before the call, so one trigger reports at most once and the callback may
// itself store a new one.
void ChampionUltimate::Finished() {
  std::function<void()> callback = std::move(m_OnUltimateFinished);
  m_OnUltimateFinished = nullptr;
  if (callback) callback();
}

void ChampionUltimate::RequestDestroy() {
  std::function<void()> callback = std::move(m_OnUltimateRequestDestroy);
  m_OnUltimateRequestDestroy = nullptr;
  if (callback) callback();
}

// An injected source takes precedence over the generator. Its result is clamped, which keeps the
// kill delay between zero and kAlienKillDelay.
float AlienUltimate::Random() {
  if (m_Random) return std::clamp(m_Random(), 0.0f, 1.0f);
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Generator);
}

// Sets the circle at the aimed place and starts the entry timeline; killing begins only when that
// ends. The circle is then placed again from the transform with the same radius, in case the
// object moved during the entry.
void AlienUltimate::AnimateUltimate(int championLevel, const Vector3& areaSelectorLocalPosition) {
  GetTransform().SetLocalPosition(areaSelectorLocalPosition);
  m_CircleColliderData.Refresh(xz(GetTransform().Position()),
                               RadiusForLevel(m_BaseRadius, m_ExtraRadiusPerLevel, championLevel));
  m_Phase = Phase::In;
  m_TimelineIn.Play([this] {
    m_TimelineIdle.Play(nullptr);
    m_CircleColliderData.Refresh(xz(GetTransform().Position()), m_CircleColliderData.Radius);
    m_Elapsed = 0.0f;
    m_Phase = Phase::Killing;
  });
}

void AlienUltimate::Update() {
  Step(GetTime().DeltaTime());
}

void AlienUltimate::Step(float deltaTime) {
  // Runs before the phase logic and in each phase: units found in this step wait at least until
  // the next, and those still waiting when the duration ends die during the exit.
  KillDueUnits(deltaTime);
  switch (m_Phase) {
    case Phase::In:
      m_TimelineIn.Update(deltaTime);
      break;
    case Phase::Killing:
      m_TimelineIdle.Update(deltaTime);
      if (m_Elapsed < m_UltimateDuration) {
        m_Elapsed += deltaTime;
        if (m_Controller) {
          m_UnitIds = m_Controller->UnitsInside(false, m_CircleColliderData);
          for (int id : m_UnitIds) {
            // A unit keeps its first delay however many steps it stays inside; drawing again each
            // step would keep postponing its death. A random value of 0.5 gives 0.15 seconds.
            if (!m_TimeToKillUnit.count(id)) m_TimeToKillUnit[id] = kAlienKillDelay * Random();
          }
        }
      }
      // Tested separately after the scan, so the step that uses up the duration still collects
      // units and then leaves the phase. Finished is reported as the exit timeline starts, the
      // request to destroy when it ends.
      if (m_Elapsed >= m_UltimateDuration) {
        m_Phase = Phase::Out;
        Finished();
        m_TimelineIdle.Stop();
        m_TimelineOut.Play([this] {
          m_Phase = Phase::Done;
          RequestDestroy();
        });
      }
      break;
    case Phase::Out:
      m_TimelineOut.Update(deltaTime);
      break;
    case Phase::Idle:
    case Phase::Done:
      break;
  }
}

// Collects the due ids first and erases them in a second pass, since erasing inside the first loop
// would invalidate its iterator. m_UnitIds is a shared scratch list that Step refills later.
void AlienUltimate::KillDueUnits(float deltaTime) {
  if (m_TimeToKillUnit.empty()) return;
  m_UnitIds.clear();
  for (auto& [id, delay] : m_TimeToKillUnit) {
    delay -= deltaTime;
    if (delay < 0.0f) m_UnitIds.push_back(id);
  }
  std::sort(m_UnitIds.begin(), m_UnitIds.end());  // the same kill order on every run
  for (int id : m_UnitIds) {
    m_TimeToKillUnit.erase(id);
    // Looked up again by id because the unit may be gone since it was scheduled. One that has left
    // the circle or has no life is passed over, and as its entry is already erased, a later scan
    // can schedule it anew.
    std::shared_ptr<UnitOpti> unit = m_Controller ? m_Controller->GetUnit(id) : nullptr;
    if (!unit || !unit->Attackable) continue;
    if (!m_CircleColliderData.Collide(xz(unit->Position), unit->TriggerCollisionRadius)) continue;
    if (unit->Attackable->CurrentLife <= 0) continue;
    // The damage equals the unit's current life, whatever its level or maximum.
    AttackUnitCommand(unit->Attackable->CurrentLife, DamageSource::Ultimate,
                      DamageType::ChampionAttack)
        .Apply(*m_Controller, *unit);
    ++m_Kills;
  }
}

void MechaUltimate::Awake() {
  if (!m_MechaRoot.Get()) m_MechaRoot = &GetGameObject().CreateChild("MechaRoot");
}

engine::Transform* MechaUltimate::MechaRoot() const {
  engine::GameObject* go = m_MechaRoot.Get();
  return go ? &go->GetTransform() : nullptr;
}

// Takes only the sideways aim from the selector, which shares this object's parent, so the local x
// carries over directly. The mecha itself is placed by the first Step.
void MechaUltimate::AnimateUltimate(int championLevel, const Vector3& areaSelectorLocalPosition) {
  Awake();
  m_Level = championLevel;
  m_Running = true;
  m_FirstStep = true;
  m_Finished = false;
  m_ExplosionPoints.clear();
  Vector3 p = GetTransform().LocalPosition();
  p.x = areaSelectorLocalPosition.x;
  GetTransform().SetLocalPosition(p);
}

void MechaUltimate::FixedUpdate() {
  Step(GetTime().FixedDeltaTime());
}

// Moves the mecha at the end of the step, so the checks see where the previous step left it. At
// most one explosion goes off per step; travel of no more than half a spacing per step leaves room
// for the last one before the end.
void MechaUltimate::Step(float fixedDeltaTime) {
  engine::Transform* root = MechaRoot();
  if (!m_Running || !root) return;
  if (m_FirstStep) {
    m_FirstStep = false;
    root->SetLocalScale({m_UltimateWidth, m_UltimateWidth, m_UltimateWidth});
    root->SetLocalPosition({0.0f, 0.0f, kMechaRootStartZ});
    m_Length = m_Platform.Length();
    // At least one explosion, which also keeps the division below away from zero.
    const int explosions = m_Explosions > 0 ? m_Explosions : 1;
    m_Spacing = m_Length / static_cast<float>(explosions);
    // Explosions sit in the middle of equal sections: a length of 20 with 4 explosions gives 2.5,
    // 7.5, 12.5 and 17.5.
    m_NextExplosion = m_Spacing * 0.5f;
    m_DamageToUnits = StatForLevel(m_BaseDamageToUnits, m_DamageIncreasePerLevelFactor, m_Level);
  }
  const float z = root->LocalPosition().z;
  // The mecha flies on after finishing. With a length of 20 and an extra 5, Finished comes past 20
  // and the request to destroy past 25.
  if (m_Finished && z > m_Length + m_ExtraMileFlight) {
    m_Running = false;
    RequestDestroy();
    return;
  }
  if (!m_Finished && z > m_Length) {
    m_Finished = true;
    Finished();
  } else if (!m_Finished && z > m_NextExplosion) {
    Explode(m_NextExplosion);
    m_NextExplosion += m_Spacing;
  }
  Vector3 p = root->LocalPosition();
  p.z += fixedDeltaTime * m_MechaSpeed;
  root->SetLocalPosition(p);
}

// The distance is local to this object and is turned into a world point, so the explosion follows
// the sideways aim and the platform's direction. The raised point is recorded even without a
// controller; damage needs one. Units take the damage scaled by level, structures the base damage.
void MechaUltimate::Explode(float z) {
  const engine::Transform& t = GetTransform();
  const Vector3 point = t.TransformPoint({0.0f, 0.0f, z});
  m_ExplosionPoints.push_back(point + t.Up() * kExplosionRaise);
  if (!m_Controller) return;
  RectangleColliderData area;
  area.Refresh(point, t.Forward(), t.Right(), {m_UltimateWidth, m_Spacing});
  std::unique_ptr<IUnitCommand> commands[] = {std::make_unique<AttackUnitCommand>(
      m_DamageToUnits, DamageSource::Ultimate, DamageType::ChampionAttack)};
  m_Controller->ApplyCommandsToAllUnitsInside(false, commands, area);
  m_Controller->ApplyDamageAttackableStructures(m_BaseDamageToStructures, DamageSource::Ultimate,
                                                area);
}

// ---------------------------------------------------------------- controller

void ChampionUltimateController::ShowSelector() {
  if (m_AreaSelector) m_AreaSelector->Show(m_ChampionLevel);
}

void ChampionUltimateController::UpdateSelectorPosition(engine::Vector2 pixelPosition) {
  if (m_AreaSelector) m_AreaSelector->UpdatePosition(pixelPosition);
}

void ChampionUltimateController::TriggerUltimate(std::function<void()> onUltimateFinished) {
  Vector3 aimed;
  if (m_AreaSelector) {
    m_AreaSelector->Hide();
    // Still valid after Hide, which only begins the fade. Without a selector the aim stays at the
    // vector's default.
    aimed = m_AreaSelector->LocalPosition();
  }
  // With nothing to play, the caller is told at once that the ultimate is over, so it does not
  // wait, and the object is retired.
  if (!m_Ultimate) {
    if (onUltimateFinished) onUltimateFinished();
    GetGameObject().SetActive(false);
    return;
  }
  // The ultimate keeps a handle and not a raw pointer, so a late request finds out whether the
  // object still exists.
  engine::Handle<engine::GameObject> self = &GetGameObject();
  m_Ultimate->TriggerUltimate(m_ChampionLevel, aimed, std::move(onUltimateFinished), [self] {
    if (engine::GameObject* go = self.Get()) go->SetActive(false);
  });
}

// Deactivating this object is how it is disposed of, both after a cancel and after the ultimate.
// It must not be switched off just to hide it for a while.
void ChampionUltimateController::OnDisable() {
  Scenes().Destroy(&GetGameObject());
}

namespace {

template <class T>
void Read(const nlohmann::json& e, const char* key, T& out) {
  foundation::ReadConfigField(e, key, out, "ChampionTemplates", 0);
}

}  // namespace

// Checks the platform and the type before creating anything, so a refusal returns null and leaves
// no objects in the scene.
ChampionUltimateController* InstantiateUltimate(const nlohmann::json& values,
                                                const UltimatePlatform& platform,
                                                GameController& controller,
                                                const game::ICameraManager* cameraManager) {
  if (!platform.Root) {
    engine::log::Error("An ultimate needs a platform to be made on");
    return nullptr;
  }
  std::string type;
  Read(values, "type", type);
  if (type != "AlienUltimate" && type != "MechaUltimate") {
    engine::log::Error("ChampionTemplates: unknown ultimate type '{}'", type);
    return nullptr;
  }
  engine::GameObject& root = platform.Root->GetGameObject().CreateChild("ChampionUltimate");
  // The root stands at the platform's start and faces its end, which makes local z run along the
  // platform and x across it. The strip, the mecha's flight and its explosions all rely on these
  // axes.
  root.GetTransform().SetPosition(platform.Start);
  const Vector3 along = platform.End - platform.Start;
  // A platform whose ends coincide has no direction to look along; the root then keeps its
  // rotation.
  if (!IsZeroVector(along)) {
    root.GetTransform().SetRotation(engine::Quaternion::LookRotation(along.Normalized()));
  }
  auto& ultimateController = root.AddComponent<ChampionUltimateController>();
  engine::GameObject& selectorObject = root.CreateChild("Selector");
  engine::GameObject& ultimateObject = root.CreateChild("Ultimate");
  // Both children are inactive before they get their components, so neither starts running while
  // still unconfigured.
  ultimateObject.SetActive(false);
  selectorObject.SetActive(false);
  if (type == "AlienUltimate") {
    auto& selector = selectorObject.AddComponent<AlienUltimateBattlefieldSelector>();
    selector.m_CameraManager = cameraManager;
    // The aiming circle has its own base radius key. The values must agree with the ultimate's for
    // the circle shown to match the area hit.
    Read(values, "m_SelectorBaseRadius", selector.m_BaseRadius);
    Read(values, "m_ExtraRadiusPerLevel", selector.m_ExtraRadiusPerLevel);
    auto& alien = ultimateObject.AddComponent<AlienUltimate>();
    Read(values, "m_UltimateDuration", alien.m_UltimateDuration);
    Read(values, "m_BaseRadius", alien.m_BaseRadius);
    Read(values, "m_ExtraRadiusPerLevel", alien.m_ExtraRadiusPerLevel);
    Read(values, "m_TimelineInLength", alien.m_TimelineIn.m_Length);
    Read(values, "m_TimelineOutLength", alien.m_TimelineOut.m_Length);
    Read(values, "m_TimelineIdleLength", alien.m_TimelineIdle.m_Length);
    ultimateController.m_AreaSelector = &selector;
    ultimateController.m_Ultimate = &alien;
  } else {
    auto& selector = selectorObject.AddComponent<MechUltimateBattlefieldSelector>();
    Read(values, "m_Width", selector.m_Width);
    if (cameraManager) selector.m_ScreenWidth = cameraManager->MainCamera().PixelWidth;
    auto& mech = ultimateObject.AddComponent<MechaUltimate>();
    Read(values, "m_UltimateWidth", mech.m_UltimateWidth);
    Read(values, "m_Explosions", mech.m_Explosions);
    Read(values, "m_MechaSpeed", mech.m_MechaSpeed);
    Read(values, "m_ExtraMileFlight", mech.m_ExtraMileFlight);
    Read(values, "m_DamageIncreasePerLevelFactor", mech.m_DamageIncreasePerLevelFactor);
    Read(values, "m_BaseDamageToUnits", mech.m_BaseDamageToUnits);
    Read(values, "m_BaseDamageToStructures", mech.m_BaseDamageToStructures);
    ultimateController.m_AreaSelector = &selector;
    ultimateController.m_Ultimate = &mech;
  }
  // Must come before the selector is shown: its Init takes position and length from the platform.
  ultimateController.m_AreaSelector->m_Platform = platform;
  ultimateController.m_Ultimate->m_Platform = platform;
  ultimateController.m_Ultimate->m_Controller = &controller;
  return &ultimateController;
}

// ---------------------------------------------------------------- service

namespace {

// Holds the controller by handle, so once that is destroyed the calls do nothing and a finish
// callback passed in is not run.
class UltimateAim final : public IChampionUltimateAim {
 public:
  explicit UltimateAim(ChampionUltimateController& controller) : m_Controller(&controller) {}
  void UpdateSelectorPosition(engine::Vector2 pixelPosition) override {
    if (ChampionUltimateController* c = m_Controller.Get()) c->UpdateSelectorPosition(pixelPosition);
  }
  void TriggerUltimate(std::function<void()> onFinished) override {
    if (ChampionUltimateController* c = m_Controller.Get()) c->TriggerUltimate(std::move(onFinished));
  }
  // Deactivation leads to destruction through OnDisable. Clearing the handle makes IsAlive false
  // at once and turns later calls into no-ops.
  void Cancel() override {
    if (ChampionUltimateController* c = m_Controller.Get()) c->GetGameObject().SetActive(false);
    m_Controller = nullptr;
  }
  bool IsAlive() const override { return m_Controller.Get() != nullptr; }

 private:
  engine::Handle<ChampionUltimateController> m_Controller;
};

}  // namespace

// Returns null, after logging why, if the template or the platform is missing or the type is
// unknown, so callers must check. The platform is asked for anew with each aim. Init receives the
// level before ShowSelector, which passes the controller's level on to size the area.
std::shared_ptr<IChampionUltimateAim> ChampionUltimates::CreateAim(
    const std::string& ultimateTemplate, int championLevel) {
  const nlohmann::json* values = m_Templates ? m_Templates->Ultimate(ultimateTemplate) : nullptr;
  if (!values) {
    engine::log::Error("No ultimate template named '{}'", ultimateTemplate);
    return nullptr;
  }
  std::optional<UltimatePlatform> platform = m_Platform ? m_Platform() : std::nullopt;
  if (!platform || !platform->Root) {
    engine::log::Error("The ultimate '{}' has no platform to be made on", ultimateTemplate);
    return nullptr;
  }
  ChampionUltimateController* controller =
      InstantiateUltimate(*values, *platform, *m_Controller, m_CameraManager);
  if (!controller) return nullptr;
  controller->Init(championLevel);
  controller->ShowSelector();
  return std::make_shared<UltimateAim>(*controller);
}

}  // namespace battle
