/*
 * Builds the bases of the home world out of objects made in code, keeps those near the camera
 * alive and plays the scenes that follow when resources are spent on them. Progress events reach
 * the world controller, which hands them to the current base. A base is made on first need by the
 * instantiator from a progress record and stays in an index map until it is out of range. A
 * construction run awaits the building, the celebration and the road presentations in turn, then
 * flies the camera to the next base. A base must be in the map before its camera position is asked
 * for.
 */
#include "home/diorama_world_controller.h"

#include <cmath>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "foundation/config/asset_loader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/stars_manager.h"
#include "home/building_progress_controller.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_camera_controller.h"
#include "home/diorama_controller.h"
#include "home/diorama_pvp_animation_controller.h"
#include "home/diorama_pvp_flag.h"
#include "home/diorama_tutorial_popup.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "home/number_diorama_controller.h"
#include "level/i_true_pvp_manager.h"

namespace home {

using engine::Vector3;

// ---- coming-soon colours --------------------------------------------------------------------

ComingSoonMaterialPool ComingSoonMaterialPool::FromJson(const nlohmann::json& json,
                                                        const std::string& assetName) {
  // The returned pool holds at least one set: a document that is not an object, a missing list and
  // a list without usable entries all end in the single neutral set below, so GetMaterial has
  // something to wrap around.
  ComingSoonMaterialPool pool;
  const nlohmann::json* list = json.is_object() && json.contains("m_DioramasMaterials")
                                   ? &json.at("m_DioramasMaterials")
                                   : nullptr;
  if (list && list->is_array()) {
    for (const nlohmann::json& entry : *list) {
      // Entries that are not objects are dropped and later ones move down: from [set, 5, set] the
      // pool gets two sets, and base 1 draws with the third entry. A missing key gives an empty
      // string, but a key holding another type makes value() throw.
      if (!entry.is_object()) continue;
      DioramaMaterials m;
      m.m_ActiveMaterial = entry.value("m_ActiveMaterial", std::string{});
      m.m_FlatMaterial = entry.value("m_FlatMaterial", std::string{});
      m.m_DioramaZoningData = entry.value("m_DioramaZoningData", std::string{});
      pool.m_DioramasMaterials.push_back(std::move(m));
    }
  }
  if (pool.m_DioramasMaterials.empty()) {
    engine::log::Error("{} holds no material set; coming-soon bases are drawn in neutral colours",
                       assetName);
    pool.m_DioramasMaterials.push_back({"ComingSoon_Active", "ComingSoon_Flat", ""});
  }
  return pool;
}

ComingSoonMaterialPool ComingSoonMaterialPool::Load(const foundation::AssetLoader& assets) {
  std::optional<nlohmann::json> json = assets.Load(kAssetName);
  // A missing asset goes on as an empty object, so a second error follows from FromJson and the
  // neutral set comes back.
  if (!json) engine::log::Error("{} is missing", kAssetName);
  return FromJson(json.value_or(nlohmann::json::object()), kAssetName);
}

// Bases beyond the list reuse its sets in turn. The result refers into the pool, so it must not be
// kept past the pool's life or a change to its list.
const DioramaMaterials& ComingSoonMaterialPool::GetMaterial(int dioramaIndex) const {
  // Mended when loaded; a pool made in code may still be empty.
  static const DioramaMaterials kNeutral{"ComingSoon_Active", "ComingSoon_Flat", ""};
  if (m_DioramasMaterials.empty()) return kNeutral;
  const int count = static_cast<int>(m_DioramasMaterials.size());
  // In C++ the remainder takes the sign of the left operand, so a second step brings negative
  // indexes into range: with 3 sets, 7 gives 1, and -1 gives (-1 + 3) % 3 = 2.
  const int i = ((dioramaIndex % count) + count) % count;
  return m_DioramasMaterials[static_cast<std::size_t>(i)];
}

// ---- building a base ------------------------------------------------------------------------

namespace {

// Radius of the circle a normal base's segments stand on; the ground flags are placed 4 beyond it.
constexpr float kSegmentRing = 9.0f;
// Upper end of each segment's fill range, which starts at 0.
constexpr float kBuildingHeight = 4.0f;
constexpr int kGroundFlags = 3;

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
  return parent.CreateChild(name);
}

MeshRenderer& Renderer(engine::GameObject& parent, const std::string& name,
                       const std::string& material, Vector3 local) {
  engine::GameObject& go = Child(parent, name);
  go.GetTransform().SetLocalPosition(local);
  auto& r = go.AddComponent<MeshRenderer>();
  r.m_Material = material;
  return r;
}

// The object is switched off once its component is in place, so a flag stays out of view until
// something switches it on.
DioramaPvpFlag& Flag(engine::GameObject& parent, const std::string& name, Vector3 local) {
  engine::GameObject& go = Child(parent, name);
  go.GetTransform().SetLocalPosition(local);
  auto& flag = go.AddComponent<DioramaPvpFlag>();
  go.SetActive(false);
  return flag;
}

// Makes the objects of one segment, then points the segment's view and fill controller at them.
// Each call appends one controller to the base, so calls must come in rising order of s for a
// controller's place in the list to equal its segment index.
void BuildSegment(DioramaController& base, engine::Transform& holder, int s, int count,
                  const DioramaMaterials& materials, bool isNumber) {
  engine::GameObject& seg = Child(holder.GetGameObject(), "Segment_" + std::to_string(s));
  // Segments around the base's centre, the first in front.
  const float angle = count > 0 ? 6.2831853f * static_cast<float>(s) / static_cast<float>(count) : 0.0f;
  // A normal base sets its segments on a circle: with 4 of them, s = 0 stands at (0, 0, -9) and s
  // = 1, a quarter turn on, at (9, 0, 0). A number base sets them in a row instead: s = 0, 1, 2
  // give x = 4, 0, -4.
  const Vector3 place = isNumber ? Vector3{(static_cast<float>(s) - 1.0f) * -4.0f, 0.0f, 0.0f}
                                 : Vector3{std::sin(angle) * kSegmentRing, 0.0f,
                                           -std::cos(angle) * kSegmentRing};
  // A number's segment stays at the holder's origin and only its building takes the offset,
  // further down. The ground, trees and effects of all its segments therefore share the centre.
  seg.GetTransform().SetLocalPosition(isNumber ? Vector3::Zero() : place);
  auto& controller = seg.AddComponent<DioramaSegmentController>();
  auto& view = seg.AddComponent<DioramaVisualSegment>();
  controller.m_View = &view;

  engine::GameObject& main = Child(seg, "Main");
  engine::GameObject& building = Child(main, "Building");
  if (isNumber) building.GetTransform().SetLocalPosition(place);
  MeshRenderer& mesh = Renderer(building, "Mesh", materials.m_FlatMaterial, Vector3::Zero());
  Child(mesh.GetGameObject(), "ParticleTarget");
  Flag(main, "Flag", Vector3{1.5f, 0.0f, 1.5f});

  // The fill controller points at the building made above and at the marker made here; its static
  // and dynamic parents are set further down, once those objects exist.
  engine::GameObject& fillObject = Child(seg, "Fill");
  auto& fill = fillObject.AddComponent<BuildingProgressController>();
  engine::GameObject& marker = Child(fillObject, "FillHeight");
  fill.minValue = 0.0f;
  fill.maxValue = kBuildingHeight;
  fill.m_MeshParent = &building.GetTransform();
  fill.m_ObjectThatFollowFillHeight = &marker.GetTransform();
  fill.SetProgressMaterial(materials.m_ActiveMaterial);
  fill.SetFlatMaterial(materials.m_FlatMaterial);
  fill.SetIsNumber(isNumber);

  engine::GameObject& statics = Child(seg, "Statics");
  engine::GameObject& dynamics = Child(seg, "Dynamics");
  Renderer(statics, "Ground", materials.m_FlatMaterial, Vector3{0.0f, -0.1f, 0.0f});
  Renderer(dynamics, "Tree_0", materials.m_FlatMaterial, Vector3{-2.0f, 0.0f, 1.0f});
  Renderer(dynamics, "Tree_1", materials.m_FlatMaterial, Vector3{2.0f, 0.0f, 1.0f});
  fill.m_StaticParent = &statics.GetTransform();
  fill.m_DynamicParent = &dynamics.GetTransform();

  engine::GameObject& damage = Child(seg, "DamageFx");
  engine::GameObject& repair = Child(seg, "RepairFx");
  auto& sparks = repair.AddComponent<engine::ParticleSystem>();
  sparks.sprite = "spark";
  sparks.size = 70.0f;
  sparks.color = engine::Color{0.55f, 0.95f, 1.0f, 1.0f};
  sparks.startLifetime = 1.5f;  // gone before the repair's last wait ends
  // Leaves room for a second burst of kRepairSparks while the first is still alive.
  sparks.maxParticles = DioramaVisualSegment::kRepairSparks * 2;
  repair.SetActive(false);

  // All these pointers lead into this segment's own tree. They are set while the base's root is
  // still inactive, so the view does not wake half wired.
  view.m_BuildingFillProgress = &fill;
  view.m_MainHolder = &main.GetTransform();
  view.m_StaticsHolder = &statics.GetTransform();
  view.m_DynamicsHolder = &dynamics.GetTransform();
  view.m_MatActive = materials.m_ActiveMaterial;
  view.m_MatLocked = materials.m_FlatMaterial;
  view.m_DamageParticles = &damage;
  view.m_RepairBuildingParticle = &repair;
  base.m_SegmentControllers.emplace_back(&controller);
}

// Reaches only objects already in the tree, so anything added to the base later keeps the layer it
// was made with.
void SetLayerRecursively(engine::GameObject& go, int layer) {
  go.SetLayer(layer);
  for (std::size_t i = 0; i < go.ChildCount(); ++i) SetLayerRecursively(*go.GetChild(i), layer);
}

}  // namespace

DioramaInstantiator::DioramaInstantiator(engine::di::Container& instantiator,
                                         const IDioramaProgress& progress,
                                         const DioramaProgressionDescriptor& descriptor,
                                         ComingSoonMaterialPool comingSoonPool)
    : m_Instantiator(instantiator),
      m_DioramaProgress(progress),
      m_ProgressionDescriptor(descriptor),
      m_ComingSoonPool(std::move(comingSoonPool)) {}

// Makes a whole base under the parent. The tree is built while inactive, then given its layer,
// injected and switched on, and only then is the progress record applied, so InitializeDiorama
// works on components that are awake and wired. The base's place in the row is left to the caller.
DioramaController& DioramaInstantiator::InstantiateAndInitializeDiorama(
    const game::IDioramaProgressData& data, engine::Transform& parent) {
  const int i = data.DioramaIndex();
  const bool exists = m_DioramaProgress.DoDioramaExists(i);
  // A base outside the sequence shares one coming-soon entry for its data; its index still varies
  // its look, through the set picked from the pool.
  const DioramaData& baseData = exists ? m_ProgressionDescriptor.GetDioramaData(i)
                                       : m_ProgressionDescriptor.ComingSoonDioramaData();
  // A number base has to exist, lie at or after kFirstNumberDiorama and belong to a descriptor
  // with a number progression. A coming-soon base fails the first test, however high its index.
  const bool isNumber = exists && i >= DioramaProgressionDescriptor::kFirstNumberDiorama &&
                        m_ProgressionDescriptor.IsNumberDioramaProgression();
  const DioramaMaterials& materials =
      exists ? baseData.m_DioramaMaterials : m_ComingSoonPool.GetMaterial(i);
  const DioramaConfiguration* configuration = m_DioramaProgress.GetDioramaConfiguration(i);
  // At least 3 segments for a number and 1 for other bases: a number configured with 2 gets 3, one
  // configured with 5 keeps 5, and a normal base without a configuration gets 1.
  const int segments = std::max(isNumber ? 3 : 1, configuration ? configuration->SegmentsCount() : 1);

  // Built inactive, so that every component wakes injected and wired.
  engine::GameObject& root = parent.GetGameObject().CreateChild(
      (baseData.m_DioramaPrefabLink.empty() ? std::string("Diorama") : baseData.m_DioramaPrefabLink) +
      "_" + std::to_string(i));
  root.SetActive(false);
  DioramaController* base = nullptr;
  if (isNumber) {
    auto& number = root.AddComponent<NumberDioramaController>();
    // Set before the root is switched on, so the controller already has its colour variation when
    // it wakes.
    number.SetColorVariation(static_cast<float>(m_ProgressionDescriptor.GetDioramaColorVariation(i)));
    engine::GameObject& center = Child(root, "NumberCenter");
    engine::GameObject& pivot = Child(root, "NumberPivot");
    pivot.GetTransform().SetLocalPosition({0.0f, 0.0f, -12.0f});
    number.m_NumberCenter = &center.GetTransform();
    number.m_NumberPivot = &pivot.GetTransform();
    // From here on both kinds are wired through the common base type; only BuildSegment still
    // needs to be told which kind it is.
    base = &number;
  } else {
    base = &root.AddComponent<DioramaController>();
  }
  auto& sequence = root.AddComponent<DioramaAnimationSequenceController>();
  base->m_DioramaAnimationSequenceController = &sequence;

  engine::GameObject& background = Child(root, "Background");
  Renderer(background, "Island", materials.m_ActiveMaterial, Vector3{0.0f, -0.5f, 0.0f});
  base->m_BackgroundHolder = &background;
  engine::GameObject& holder = Child(root, "Segments");
  base->m_SegmentsHolder = &holder.GetTransform();
  for (int s = 0; s < segments; ++s) {
    BuildSegment(*base, holder.GetTransform(), s, segments, materials, isNumber);
  }
  engine::GameObject& ground = Child(root, "GroundFlags");
  for (int f = 0; f < kGroundFlags; ++f) {
    // Three flags in a row at x = -5, 0 and 5 and z = -13, which is 4 in front of the first
    // segment of a normal base.
    base->m_DioramaGroundFlags.emplace_back(&Flag(
        ground, "GroundFlag_" + std::to_string(f),
        Vector3{(static_cast<float>(f) - 1.0f) * 5.0f, 0.0f, -kSegmentRing - 4.0f}));
  }
  // Comes after the last child is made, since the walk covers only what is in the tree by now.
  SetLayerRecursively(root, kDioramaLayer);
  m_Instantiator.InjectGameObject(root);
  root.SetActive(true);
  base->InitializeDiorama(data, m_DioramaProgress);
  return *base;
}

// ---- road presentations ---------------------------------------------------------------------

engine::Routine IConstructionRoadPresentations::ShowPiggyRaceStatus() {
  // The bare co_return is what makes this body, and the two after it, a coroutine: a caller can
  // co_await it, and it ends with nothing shown and nothing to wait for.
  co_return;
}
engine::Routine IConstructionRoadPresentations::TryShowLeagueProgress() {
  co_return;
}
engine::Routine IConstructionRoadPresentations::ShowContactPopup() {
  co_return;
}

// ---- celebration ----------------------------------------------------------------------------

void DioramaCompletedCelebrationSequence::Inject(engine::di::Container& c) {
  // Only empty fields are filled, so a reference set before injection is kept. Any of the three
  // may stay null; Show and ShowDioramaPresentation check before using them.
  if (!m_DioramaProgressionDescriptor) {
    m_DioramaProgressionDescriptor = c.TryResolve<DioramaProgressionDescriptor>();
  }
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_UiFrame) m_UiFrame = c.TryResolve<foundation::UIFrame>();
}

void DioramaCompletedCelebrationSequence::Awake() {
  EnsureClips();
}

// Sets up the animator and the confetti, reusing components already on the object, and returns at
// once while both handles are live. Show calls it as well, so a celebration started before Awake
// still has its clips.
void DioramaCompletedCelebrationSequence::EnsureClips() {
  if (m_Animator.Get() && m_Confetti.Get()) return;
  engine::GameObject& go = GetGameObject();
  auto* animator = go.GetComponent<engine::anim::Animator>();
  if (!animator) animator = &go.AddComponent<engine::anim::Animator>();
  // An idle state, and one clip per trigger of the same name reached from any state; the
  // celebration's clip bursts at its start.
  const auto clip = [](const char* name, float length, bool burst) {
    // A negative length is taken as 0.
    nlohmann::json state = {{"name", name}, {"length", std::max(0.0f, length)}};
    // The function name has to match the one given to AddEventHandler below, or the burst is not
    // thrown.
    if (burst) state["events"] = nlohmann::json::array({{{"time", 0.0f}, {"function", "OnCelebrationBurst"}}});
    return state;
  };
  // Each trigger shares its name with the state it leads to, and Show relies on that: it sets the
  // trigger, then waits for the state of the same name to end. Both clips fall back to Idle by
  // exit time, without a trigger.
  const nlohmann::json controller = {
      {"parameters", nlohmann::json::array({{{"name", kCelebrationState}, {"type", "trigger"}},
                                            {{"name", kHidePopupState}, {"type", "trigger"}}})},
      {"defaultState", "Idle"},
      {"states", nlohmann::json::array({{{"name", "Idle"}, {"length", 1.0f}, {"loop", true}},
                                        clip(kCelebrationState, m_CelebrationClipLength, true),
                                        clip(kHidePopupState, m_HidePopupClipLength, false)})},
      {"transitions",
       nlohmann::json::array(
           {{{"from", "Any"}, {"to", kCelebrationState},
             {"conditions", nlohmann::json::array({{{"parameter", kCelebrationState}, {"mode", "if"}}})}},
            {{"from", "Any"}, {"to", kHidePopupState},
             {"conditions", nlohmann::json::array({{{"parameter", kHidePopupState}, {"mode", "if"}}})}},
            {{"from", kCelebrationState}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0f}},
            {{"from", kHidePopupState}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0f}}})}};
  animator->LoadController(controller);
  // The handler holds a handle rather than this, so an event that comes after the component is
  // gone does nothing.
  engine::Handle<DioramaCompletedCelebrationSequence> self(this);
  animator->AddEventHandler("OnCelebrationBurst", [self](const engine::anim::AnimationEvent&) {
    if (DioramaCompletedCelebrationSequence* s = self.Get()) s->Burst();
  });
  m_Animator = animator;

  auto* confetti = go.GetComponent<engine::ParticleSystem>();
  if (!confetti) confetti = &go.AddComponent<engine::ParticleSystem>();
  confetti->sprite = "star";
  confetti->size = 60.0f;
  confetti->color = engine::Color{1.0f, 0.85f, 0.25f, 1.0f};
  // The stars last as long as the clip, but no less than 0.2, so a very short clip still shows
  // them: a length of 2 gives 2, a length of 0 gives 0.2.
  confetti->startLifetime = std::max(0.2f, m_CelebrationClipLength);
  // Room for two full bursts at once, in case a celebration starts while stars of the one before
  // are still in the air.
  confetti->maxParticles = kBurstParticles * 2;
  m_Confetti = confetti;
}

// A ring of stars thrown up and out from the base, fading out as the clip plays.
void DioramaCompletedCelebrationSequence::Burst() {
  // Called by the animation event at the start of the celebration clip, not by Show directly.
  engine::ParticleSystem* confetti = m_Confetti.Get();
  if (!confetti) return;
  const engine::Vector3 centre = GetTransform().Position() + engine::Vector3{0.0f, 2.0f, 0.0f};
  constexpr float kTau = 6.2831853f;
  for (int i = 0; i < kBurstParticles; ++i) {
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(kBurstParticles);
    // Directions are spread evenly while speeds cycle with the index, 4 to 7 outwards and 3 to 5
    // upwards, so the stars do not move as one rigid ring. Star 5 goes out at 4 + 5 % 4 = 5 and up
    // at 3 + 5 % 3 = 5.
    const float speed = 4.0f + static_cast<float>(i % 4);
    engine::ParticleSystem::EmitParams p;
    p.position = centre;
    p.velocity = {std::cos(angle) * speed, 3.0f + static_cast<float>(i % 3), std::sin(angle) * speed};
    confetti->Emit(p, 1);
  }
}

// Plays the celebration clip to its end and, when asked, opens the tutorial popup, waits for its
// accept button and plays the hide clip. A caller that awaits it goes on only after the last of
// these.
engine::Routine DioramaCompletedCelebrationSequence::Show(bool showTutorialPopup) {
  // Cleared on each run: a press left over from an earlier popup would end the wait below at once.
  m_WasAcceptButtonPressed = false;
  m_LastTrigger = kCelebrationState;
  EnsureClips();
  if (engine::anim::Animator* animator = m_Animator.Get()) {
    animator->SetTrigger(kCelebrationState);
    co_await animator->WaitForStateEnd(kCelebrationState);
  }
  if (!showTutorialPopup) co_return;
  m_LastTrigger = "ShowPopup";
  // The popup's accept button is the only way on: without a popup to show, nothing could
  // press it, so the celebration goes on rather than wait for ever.
  engine::Handle<DioramaCompletedCelebrationSequence> self(this);
  if (!m_UiFrame || !m_UiFrame->Open<DioramaTutorialPopup>(std::make_shared<DioramaTutorialPopupProperties>(
                        [self] {
                          // The popup may call back after this component is gone, so it too goes
                          // through the handle.
                          if (DioramaCompletedCelebrationSequence* s = self.Get()) s->OnAcceptButtonPressed();
                        }))) {
    engine::log::Error("Base: the celebration's tutorial popup cannot be shown; going on without it");
    // Stands in for the button press, so the wait below passes on its first check and the hide
    // clip still plays.
    m_WasAcceptButtonPressed = true;
  }
  // True only for as long as the wait for the accept button lasts.
  m_PopupWaiting = true;
  co_await engine::WaitUntil{[this] { return WasAcceptButtonPressed(); }};
  m_PopupWaiting = false;
  m_LastTrigger = kHidePopupState;
  if (engine::anim::Animator* animator = m_Animator.Get()) {
    animator->SetTrigger(kHidePopupState);
    co_await animator->WaitForStateEnd(kHidePopupState);
  }
}

// Fills the labels for the base just reached and returns without waiting, so the caller can start
// the camera flight straight after. Index 4 gives the label "5", and a number base whose name is
// "Base" reads "Base 5". Without a localization the raw key is used; without a descriptor the name
// stays empty.
void DioramaCompletedCelebrationSequence::ShowDioramaPresentation(int dioramaIndex) {
  m_DioramaNumberLabel = std::to_string(dioramaIndex + 1);
  std::string name;
  if (m_DioramaProgressionDescriptor) {
    const std::string& key = m_DioramaProgressionDescriptor->GetDioramaData(dioramaIndex).m_DioramaName;
    name = m_Localization ? m_Localization->GetTranslation(key) : key;
    if (m_DioramaProgressionDescriptor->IsNumberDiorama(dioramaIndex)) {
      name += " " + std::to_string(dioramaIndex + 1);
    }
  }
  m_DioramaNameLabel = std::move(name);
  m_LastTrigger = "ShowNextDioramaPresentation";
}

// ---- the world ------------------------------------------------------------------------------

void DioramaWorldController::Inject(engine::di::Container& c) {
  // As in the celebration, fields already set are kept and those that cannot be resolved stay
  // null. Awake refuses to start without the progress rules and the instantiator; the rest are
  // optional and checked where used.
  if (!m_DioramaManager) m_DioramaManager = c.TryResolve<IDioramaManager>();
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_DioramaInstantiator) m_DioramaInstantiator = c.TryResolve<DioramaInstantiator>();
  if (!m_DioramaStarsEventListener) {
    m_DioramaStarsEventListener = c.TryResolve<game::DioramaStarsEventListener>();
  }
  if (!m_TruePvpManager) m_TruePvpManager = c.TryResolve<level::ITruePvpManager>();
  if (!m_RoadPresentations) m_RoadPresentations = c.TryResolve<IConstructionRoadPresentations>();
}

// Decides whether flags and repairs are presented by this class; having no manager counts as off.
bool DioramaWorldController::IsPvpOn() const {
  return m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled();
}

// Needs the progress rules, the instantiator and the root. If one is missing it returns before
// subscribing, so no event can reach a world that has no means of building a base.
void DioramaWorldController::Awake() {
  if (!m_DioramaProgress || !m_DioramaInstantiator || !m_DioramasRoot.Get()) {
    engine::log::Error("The base world needs the progress rules, the instantiator and its root");
    return;
  }
  // The progress rules outlive the world: each subscription is removed when it goes.
  IDioramaProgress& progress = const_cast<IDioramaProgress&>(*m_DioramaProgress);
  // Pairs each subscription with its removal. The stored lambda refers to the event itself, inside
  // the progress rules, so it may run only while they are alive.
  auto subscribe = [this](engine::Event<void(const game::IDioramaProgressData*)>& event,
                          std::function<void(const game::IDioramaProgressData*)> handler) {
    const engine::EventToken token = event.Add(std::move(handler));
    m_Unsubscribe.push_back([&event, token] { event.Remove(token); });
  };
  subscribe(progress.OnSegmentProgressed, [this](const game::IDioramaProgressData* data) {
    if (!data) return;
    const int s = data->DioramaSegmentIndex();
    // CurrentDiorama builds the base if it is not in the world yet, so the refresh has a base to
    // work on. The fraction built and the resources still needed both come from the progress
    // rules, not from the event's record.
    CurrentDiorama().RefreshSegment(s, m_DioramaProgress->GetCurrentDioramaProgressFactorForSegment(s),
                                    m_DioramaProgress->RemainingResourcesToCompleteCurrentSegment());
  });
  subscribe(progress.OnSegmentCompleted, [this](const game::IDioramaProgressData* data) {
    if (!data || !m_DioramaStarsEventListener) return;
    // The listener is given the segment's place in the world, so the base has to stand in its
    // final position by now.
    m_DioramaStarsEventListener->OnSegmentCompleted(
        CurrentDiorama().GetSegmentWorldPosition(data->DioramaSegmentIndex()));
  });
  subscribe(progress.OnDioramaDamaged, [this](const game::IDioramaProgressData* data) {
    if (data) CurrentDiorama().OnDioramaDamaged(*data, *m_DioramaProgress);
  });
  subscribe(progress.OnDioramaRepaired, [this](const game::IDioramaProgressData*) {
    // The repair is a coroutine and an event handler cannot await it, so it is started on this
    // component and runs on after the handler returns.
    if (IsPvpOn()) StartCoroutine(TriggerRepairSequence());
  });
  subscribe(progress.OnDioramaCompleted, [this](const game::IDioramaProgressData* data) {
    // Only a base already in the world loses its flags; none is built just to have them cleared.
    if (data && IsPvpOn() && FindDiorama(data->DioramaIndex())) ClearPvpFlags(data->DioramaIndex());
  });
  // Has to come before the camera is placed: GetDioramaWorldCameraPosition does not build a base,
  // and for a missing one it logs an error and returns zero.
  InitializeDioramaIfNeeded(CurrentDioramaIndex());
  if (DioramaCameraController* camera = m_DioramaCameraController.Get()) {
    camera->SetCameraPosition(GetDioramaWorldCameraPosition(CurrentDioramaIndex()));
  }
}

// The handlers capture this, so one left behind would call into a destroyed world at the next
// progress event. The list is emptied so that a second call does nothing.
void DioramaWorldController::OnDestroy() {
  for (auto& unsubscribe : m_Unsubscribe) unsubscribe();
  m_Unsubscribe.clear();
}

// Read afresh from the progress data on each call, so the answer can change during a construction
// run. Without data it is 0, the first base.
int DioramaWorldController::CurrentDioramaIndex() const {
  const game::IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  return data ? data->DioramaIndex() : 0;
}

// Null covers two cases: no entry for the index, and an entry whose base has since been destroyed.
// Callers can treat both as not being in the world.
DioramaController* DioramaWorldController::FindDiorama(int dioramaIndex) const {
  auto it = m_DioramasInstantiatedIndex.find(dioramaIndex);
  if (it == m_DioramasInstantiatedIndex.end()) return nullptr;
  return it->second.Get();
}

// Gives back a base in any case, building one if needed. That path uses the instantiator and the
// root without a check, relying on the test in Awake.
DioramaController& DioramaWorldController::CurrentDiorama() {
  // An instantiated base is used as it stands (its flags as the presentations left them).
  if (DioramaController* current = FindDiorama(CurrentDioramaIndex())) return *current;
  return InitializeDioramaIfNeeded(CurrentDioramaIndex());
}

game::DioramaProgressRivalData DioramaWorldController::GetDioramaProgressDataForDiorama(
    int dioramaIndex) const {
  // The record depends on where the base lies: the current one copies the player's own data, an
  // earlier one is written as fully built, and a later one carries just its index and type.
  game::DioramaProgressRivalData record;
  record.SetDioramaIndex(dioramaIndex);
  const bool exists = m_DioramaProgress && m_DioramaProgress->DoDioramaExists(dioramaIndex);
  record.SetDioramaType(exists ? game::kDioramaTypeNormal : game::kDioramaTypeComingSoon);
  const game::IDioramaProgressData* own = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  if (own && dioramaIndex == own->DioramaIndex()) {
    record.SetResources(own->Resources());
    record.SetDioramaSegmentIndex(own->DioramaSegmentIndex());
    record.SetDioramaSegmentSpentResources(own->DioramaSegmentSpentResources());
    record.SetIsDamaged(own->IsDamaged());
    // Replaces the type worked out above with the one stored in the player's data.
    record.SetDioramaType(own->DioramaType());
    record.SetLastDioramaCompletedLevel(own->LastDioramaCompletedLevel());
    record.SetLastSegmentCompletedLevel(own->LastSegmentCompletedLevel());
    return record;
  }
  if (own && dioramaIndex < own->DioramaIndex() && m_DioramaProgress) {
    const DioramaConfiguration* configuration = m_DioramaProgress->GetDioramaConfiguration(dioramaIndex);
    // Finished means standing on the last segment with its whole cost spent: for 5 segments the
    // index is 4 and the spent amount is the cost of segment 4. Without a configuration both are
    // 0.
    const int last = configuration ? std::max(0, configuration->SegmentsCount() - 1) : 0;
    record.SetDioramaSegmentIndex(last);
    record.SetDioramaSegmentSpentResources(configuration ? configuration->GetSegmentResources(last) : 0);
  }
  return record;
}

// Returns the base already in the world or makes it, places it in the row and enters it in the
// map. With PvP on, even an existing base has its flags set up again, which is why CurrentDiorama
// looks in the map first.
DioramaController& DioramaWorldController::InitializeDioramaIfNeeded(int dioramaIndex) {
  if (DioramaController* existing = FindDiorama(dioramaIndex)) {
    if (IsPvpOn()) InitializePvpFlags(dioramaIndex);
    return *existing;
  }
  // The first base ever built becomes the fixed origin of the row, and others are offset by their
  // distance in index. With origin 3, base 5 is moved by 2 offsets and base 2 by -1. Changing the
  // origin later would put new bases out of line with those standing.
  if (m_OriginDioramaId == -1) m_OriginDioramaId = dioramaIndex;
  const game::DioramaProgressRivalData record = GetDioramaProgressDataForDiorama(dioramaIndex);
  DioramaController& base =
      m_DioramaInstantiator->InstantiateAndInitializeDiorama(record, *m_DioramasRoot.Get());
  engine::Transform& t = base.GetTransform();
  // Along the new base's own axes.
  t.SetLocalPosition(t.LocalPosition() +
                     t.LocalRotation() * (m_DioramaWorldOffset *
                                          static_cast<float>(dioramaIndex - m_OriginDioramaId)));
  // Assigning also replaces a dead handle left by a base that was destroyed, so an index has one
  // entry at most.
  m_DioramasInstantiatedIndex[dioramaIndex] = &base;
  m_DioramaControllers.emplace_back(&base);
  if (DioramaConstructionSequence* panel = m_ConstructionPanel.Get()) {
    if (auto* sequence = base.m_DioramaAnimationSequenceController.Get()) {
      // The instantiator has already switched the base on without knowing the panel, so the
      // sequence's Awake is called again by hand now that the panel is set.
      sequence->m_DioramaConstructionSequenceUI = panel;
      sequence->Awake();
    }
  }
  // Must follow the map entry above, because InitializePvpFlags finds the base through the map.
  if (IsPvpOn()) InitializePvpFlags(dioramaIndex);
  return base;
}

// The base has to be in the world already. A zero position is returned otherwise, which a caller
// cannot tell from a real one except by the logged error.
Vector3 DioramaWorldController::GetDioramaWorldCameraPosition(int dioramaIndex) const {
  DioramaController* base = FindDiorama(dioramaIndex);
  if (!base) {
    engine::log::Error("Base {} is not in the home world", dioramaIndex);
    return Vector3::Zero();
  }
  const engine::Transform& t = base->GetTransform();
  const Vector3 p = t.Position();
  // Taking away the base's own offset in depth leaves x and y on the base but z at the row's root,
  // as long as the root is not turned or scaled: a base at world z 30 and local z 30 gives 0.
  return {p.x, p.y, p.z - t.LocalPosition().z};
}

void DioramaWorldController::UpdateActiveDioramas() {
  DioramaCameraController* camera = m_DioramaCameraController.Get();
  if (!camera) return;
  const Vector3 target = camera->HolderTarget();
  // The holder's present place counts as well as its target, so during a flight both the base
  // being left and the one being reached stay in range. Without a holder the two points are the
  // same.
  const Vector3 now =
      camera->m_CameraHolderTransform.Get() ? camera->m_CameraHolderTransform.Get()->Position() : target;
  const int current = CurrentDioramaIndex();
  // A base out of sight is released, not kept asleep: a player who completes bases one after
  // the other would otherwise carry every base built so far.
  bool released = false;
  for (auto it = m_DioramasInstantiatedIndex.begin(); it != m_DioramasInstantiatedIndex.end();) {
    DioramaController* base = it->second.Get();
    // The base was destroyed by something else; its entry is dropped so that the index can be
    // built anew.
    if (!base) {
      it = m_DioramasInstantiatedIndex.erase(it);
      released = true;
      continue;
    }
    const Vector3 p = base->GetTransform().Position();
    // In range of either point is enough. A base exactly at m_ActiveDistance still counts as near.
    const bool near = Vector3::Distance(p, target) <= m_ActiveDistance ||
                      Vector3::Distance(p, now) <= m_ActiveDistance;
    // The current base is kept at any distance, since progress events and presentations work on it
    // while the camera looks elsewhere.
    if (it->first != current && !near) {
      Scenes().Destroy(&base->GetGameObject());
      // erase returns the following entry, so the loop must not advance again after it.
      it = m_DioramasInstantiatedIndex.erase(it);
      released = true;
      continue;
    }
    if (!base->GetGameObject().ActiveSelf()) base->GetGameObject().SetActive(true);
    ++it;
  }
  if (released) {
    // The list is trimmed to match the map: a controller stays only if its handle is live and the
    // map still holds it. This runs only on frames where an entry was dropped.
    std::erase_if(m_DioramaControllers, [this](const engine::Handle<DioramaController>& h) {
      const DioramaController* base = h.Get();
      if (!base) return true;
      for (const auto& [index, kept] : m_DioramasInstantiatedIndex) {
        if (kept.Get() == base) return false;
      }
      return true;
    });
  }
}

void DioramaWorldController::Update() {
  UpdateActiveDioramas();
}

// Spends the player's resources on the current base and plays what follows. It ends at once with
// no resources. A base left unfinished still gets the road presentations but stops there; a
// completed one goes on to the celebration and the flight to the next base.
engine::Routine DioramaWorldController::TriggerMainMenuSequenceCoroutine() {
  if (!m_DioramaManager || !m_DioramaProgress) co_return;
  const int resources = m_DioramaManager->Resources();
  if (resources < 1) co_return;
  // Read before the run, because building changes the amount that remains.
  const int remaining = m_DioramaProgress->RemainingResourcesToFinishDiorama();
  const int toSpend = std::min(resources, remaining);
  const int index = CurrentDioramaIndex();
  const game::IDioramaProgressData* data = m_DioramaProgress->Data();
  engine::log::Info("Base: construction run of {} resources on base {} from segment {} ({} to "
                    "finish the base)",
                    resources, index, data ? data->DioramaSegmentIndex() : 0, remaining);
  DioramaCameraController* camera = m_DioramaCameraController.Get();
  if (camera) camera->CamReset();
  // The run is given all the resources, not just toSpend, which serves only to tell whether the
  // base gets finished.
  co_await CurrentDiorama().TriggerConstructionSequenceCoroutine(resources);
  if (camera) camera->CamZoomOut();
  // True when the resources covered the whole remainder: with 8 to go, 12 resources give min(12,
  // 8) = 8 and complete the base, while 5 give 5 and do not.
  const bool completed = remaining == toSpend;
  engine::log::Info("Base: construction run over on base {}: segment {}, {} resources left",
                    CurrentDioramaIndex(), data ? data->DioramaSegmentIndex() : 0,
                    m_DioramaManager->Resources());
  if (completed) {
    // After a completed run the current index is taken to have moved on, so the finished base is
    // one before it. The lookup comes first because a base not in the world has no camera
    // position.
    if (m_DioramaStarsEventListener && FindDiorama(CurrentDioramaIndex() - 1)) {
      m_DioramaStarsEventListener->OnDioramaCompleted(
          GetDioramaWorldCameraPosition(CurrentDioramaIndex() - 1));
    }
    // Index 1 now means that base 0 has just been finished, so the popup comes only with the
    // player's first base.
    const bool tutorial = CurrentDioramaIndex() == 1;
    engine::log::Info("Base: base {} complete: celebration{}", CurrentDioramaIndex() - 1,
                      tutorial ? " with the tutorial popup" : "");
    if (DioramaCompletedCelebrationSequence* celebration = m_Celebration.Get()) {
      co_await celebration->Show(tutorial);
    }
  }
  // Each presentation is awaited, so they follow one another instead of overlapping. The league
  // step runs whether or not a tier was passed.
  if (m_RoadPresentations) {
    if (m_RoadPresentations->HasPlayerProgressedTier()) {
      co_await m_RoadPresentations->ShowPiggyRaceStatus();
    }
    co_await m_RoadPresentations->TryShowLeagueProgress();
  }
  if (!completed) co_return;
  const int next = CurrentDioramaIndex();
  // Holds just at the end of the sequence: with 10 bases, next = 10 passes because base 9 exists
  // and base 10 does not, while next = 11 fails on its first half.
  if (m_DioramaProgress->DoDioramaExists(next - 1) && !m_DioramaProgress->DoDioramaExists(next)) {
    engine::log::Info("Base: the last authored base is built: contact popup");
    if (m_RoadPresentations) co_await m_RoadPresentations->ShowContactPopup();
  }
  // The next base may be a coming-soon one, which the instantiator can build too. It has to stand
  // in the world before its camera position is read below.
  InitializeDioramaIfNeeded(next);
  if (DioramaCompletedCelebrationSequence* celebration = m_Celebration.Get()) {
    celebration->ShowDioramaPresentation(next);
  }
  engine::log::Info("Base: base {} presented", next);
  if (camera) co_await camera->TransitionToPositionSequence(GetDioramaWorldCameraPosition(next));
}

// Repairs the segment the player is on, or segment 0 without data. It is reached both from the
// repair event in Awake and from RepairDioramaSequence.
engine::Routine DioramaWorldController::TriggerRepairSequence() {
  const game::IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  const int s = data ? data->DioramaSegmentIndex() : 0;
  co_await CurrentDiorama().Repair(s);
}

void DioramaWorldController::TransitionCameraToDiorama(int dioramaIndex) {
  // Builds the base when the player looks at one that was never shown or has been released, so the
  // position asked for next is valid.
  InitializeDioramaIfNeeded(dioramaIndex);
  if (DioramaCameraController* camera = m_DioramaCameraController.Get()) {
    camera->TransitionToPosition(GetDioramaWorldCameraPosition(dioramaIndex));
  }
}

// Unlike the camera transition, this does not build a missing base; it only logs the error.
void DioramaWorldController::SetSegmentsRotation(int dioramaIndex, float rotation, float duration) {
  if (DioramaController* base = FindDiorama(dioramaIndex)) {
    base->SetSegmentsRotation(rotation, duration);
  } else {
    engine::log::Error("Base {} is not in the home world", dioramaIndex);
  }
}

void DioramaWorldController::SetDioramaViewerCameraMode() {
  if (DioramaCameraController* camera = m_DioramaCameraController.Get()) camera->SetDioramaViewerZoom();
}

void DioramaWorldController::SetHomeScreenCameraMode() {
  if (DioramaCameraController* camera = m_DioramaCameraController.Get()) camera->CamZoomOut();
  engine::log::Debug("Audio: {}", m_DioramaCloseEvent);
}

void DioramaWorldController::SetAttackedCameraMode() {
  if (DioramaCameraController* camera = m_DioramaCameraController.Get()) camera->SetAttackedZoom();
}

// Does nothing for a base outside the world or without the flag presentations. The first argument
// passed on tells them whether this is the player's current base.
void DioramaWorldController::InitializePvpFlags(int dioramaIndex) {
  DioramaController* base = FindDiorama(dioramaIndex);
  DioramaPvpAnimationController* flags = m_DioramaPvpAnimationController.Get();
  if (!base || !flags) return;
  flags->InitializePvpFlags(dioramaIndex == CurrentDioramaIndex(), *base);
}

void DioramaWorldController::ClearPvpFlags(int dioramaIndex) {
  if (DioramaController* base = FindDiorama(dioramaIndex)) base->HideAllFlags();
}

void DioramaWorldController::AnimateReceivedAttacks(
    std::vector<online::NewReceivedAttack> newAttacks,
    std::function<void(const online::NewReceivedAttack&, DioramaPvpFlag*)> onEach,
    std::function<void()> onAll) {
  DioramaPvpAnimationController* flags = m_DioramaPvpAnimationController.Get();
  if (!flags) {
    engine::log::Error("The base world has no flag presentations; {} attacks are reported at once",
                       newAttacks.size());
    // Both callbacks still run, in the usual order, so a caller waiting for onAll is not left
    // hanging. onEach gets a null flag here and has to accept it.
    for (const auto& attack : newAttacks) {
      if (onEach) onEach(attack, nullptr);
    }
    if (onAll) onAll();
    return;
  }
  flags->AnimateReceivedAttacks(CurrentDiorama(), std::move(newAttacks), std::move(onEach),
                                std::move(onAll));
}

// Null when there are no flag presentations; AnimateRevengedAttack can still be called with that
// null and will then just report the end.
DioramaPvpFlag* DioramaWorldController::PrepareRevengedAttackAnimation(
    const online::AvengedAttackFlagData& attack) {
  DioramaPvpAnimationController* flags = m_DioramaPvpAnimationController.Get();
  return flags ? flags->PrepareRevengedAttackAnimation(CurrentDiorama(), attack) : nullptr;
}

DioramaPvpFlag* DioramaWorldController::AnimateRevengedAttack(
    DioramaPvpFlag* flag, const online::AvengedAttackFlagData& attack, std::function<void()> onAll) {
  DioramaPvpAnimationController* flags = m_DioramaPvpAnimationController.Get();
  if (!flags) {
    // Here onAll runs before this method returns, so a caller must not count on having the
    // returned flag by the time it is called. The flag comes back as it was given.
    if (onAll) onAll();
    return flag;
  }
  return flags->AnimateRevengedAttack(CurrentDiorama(), flag, attack, std::move(onAll));
}

void DioramaWorldController::ContinueAfterPvpAnimation() {
  if (DioramaPvpAnimationController* flags = m_DioramaPvpAnimationController.Get()) {
    flags->ContinueAfterPvpAnimation(CurrentDiorama());
  }
}

// ---- presentations --------------------------------------------------------------------------

bool BuildDioramaSequenceTrigger::ShouldTriggerSequence() const {
  // Without resources nothing starts. With some, PvP being on is enough by itself, and
  // CanSpendResources is asked only when it is off.
  if (m_DioramaManager.Resources() <= 0) return false;
  return (m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled()) ||
         m_DioramaManager.CanSpendResources();
}

// Ends when the whole run is over, including any celebration and camera flight, so whatever awaits
// this trigger is held back until then.
engine::Routine BuildDioramaSequenceTrigger::TriggerSequence() {
  co_await m_DioramaWorldController.TriggerMainMenuSequenceCoroutine();
}

// Ends with the repair itself. It does not check whether PvP is on, unlike the event handler that
// starts the same repair.
engine::Routine RepairDioramaSequence::TriggerSequence() {
  co_await m_DioramaWorldController.TriggerRepairSequence();
}

}  // namespace home
