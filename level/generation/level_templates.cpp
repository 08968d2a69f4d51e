/*
 * Turns resource names into parsed level templates and keeps each one in a map, so the source is
 * asked again only after an Unload or a failed attempt. The constructor fills one component
 * registry in a fixed order: the engine's UI types, then the registrars passed in, then the
 * level's own types. Get hands that registry to the template parser, so a type that templates name
 * has to be registered before the first Get that meets it.
 */
#include "level/generation/level_templates.h"

#include "engine/log/log.h"
#include "engine/ui/ui_components.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_tutorial.h"
#include "level/generation/platform.h"
#include "level/lane/gate.h"
#include "level/lane/gate_enhancement.h"
#include "level/lane/gate_tools.h"
#include "level/lane/lane_effectors.h"
#include "level/lane/multiphase_effectors.h"
#include "level/lane/obstacles.h"
#include "level/rewards/bonus_level_chest.h"
#include "level/visual/shader_track.h"
#include "level/visual/appear_disappear_tween.h"
#include "level/visual/earth_spin_script.h"
#include "level/visual/force_property_block.h"
#include "level/visual/material_renderer.h"
#include "level/visual/single_haptic.h"
#include "level/visual/visual_feedback_group.h"
#include "level/lane/spawn_multiplier_changer.h"
#include "level/zoning/zoning.h"

namespace level {

LevelTemplates::LevelTemplates(Source source, const LevelComponentRegistrars* others)
    : m_Source(std::move(source)) {
  engine::ui::RegisterUIComponents(m_Registry);
  // The others first: an element the level keeps only as authored yields to theirs.
  if (others) {
    for (const auto& registrar : others->registrars) {
      // Calling an empty std::function throws, so unset slots in the list are skipped.
      if (registrar) registrar(m_Registry);
    }
  }
  RegisterLevelComponents(m_Registry);
}

// A failure leaves nothing in the map: an unavailable or non-object resource returns null, and the
// next Get for that name asks the source again. An empty source gives null for every name that is
// not already loaded.
const LevelTemplates::Entry* LevelTemplates::Get(const std::string& resourceName) {
  if (auto it = m_Loaded.find(resourceName); it != m_Loaded.end()) return &it->second;
  std::optional<nlohmann::json> tree = m_Source ? m_Source(resourceName) : std::nullopt;
  if (!tree) return nullptr;
  if (!tree->is_object()) {
    engine::log::Error("Level template '{}' is not a JSON object", resourceName);
    return nullptr;
  }
  // The tree is copied because the parser reads it too; the entry keeps the raw JSON beside the
  // template built from it.
  Entry entry{*tree, engine::Template::FromJson(resourceName, *tree, m_Registry)};
  // Map nodes do not move when others are added, so the returned pointer stays valid while further
  // templates load, until this name is unloaded.
  return &m_Loaded.emplace(resourceName, std::move(entry)).first->second;
}

// Destroys the entry, so pointers that Get returned for this name must no longer be used. An
// unknown name does nothing.
void LevelTemplates::Unload(const std::string& resourceName) { m_Loaded.erase(resourceName); }

void RegisterLevelComponents(engine::ComponentRegistry& r) {
  r.Register<LevelDesignChunk>("LevelDesignChunk");
  r.Register<LevelDesignStepBase>("LevelDesignStepBase");
  r.Register<Platform>("Platform");
  r.Register<StepBase>("StepBase");
  r.Register<LevelTutorial>("LevelTutorial");
  r.Register<VirtualCameraBehaviour>("VirtualCamera");
  r.Register<DioramaStepBaseHelper>("DioramaStepBaseHelper");
  r.Register<MoveOnSpline>("MoveOnSpline");
  r.Register<Gate>("Gate");
  r.Register<GateEnhancer>("GateEnhancer");
  r.Register<GateMultiplierShuffle>("GateMultiplierShuffle");
  r.Register<GateMover>("GateMover");
  r.Register<SpawnMultiplierChanger>("SpawnMultiplierChanger");
  r.Register<Turbo>("Turbo");
  r.Register<Portal>("Portal");
  r.Register<PlatformEdge>("PlatformEdge");
  r.Register<Obstacle>("Obstacle");
  r.Register<AttackableObstacle>("AttackableObstacle");
  r.Register<TeamBasedAttackableObstacle>("TeamBasedAttackableObstacle");
  r.Register<BonusLevelChest>("BonusLevelChest");
  r.Register<MultiphaseEffectors>("MultiphaseEffectors");
  r.Register<PhaseController>("PhaseController");
  r.Register<AppearDisappearTween>("AppearDisappearTween");
  r.Register<MaterialRenderer>("MaterialRenderer");
  r.Register<EarthSpinScript>("EarthSpinScript");
  r.Register<VisualFeedbackGroup>("VisualFeedbackGroup");
  r.Register<ForcePropertyBlock>("ForcePropertyBlock");
  r.Register<SingleHaptic>("SingleHaptic");
  r.Register<ShaderTrackPlayer>("ShaderTrackPlayer");
  r.Register<ZoningElement_MaterialChange>("ZoningElement_MaterialChange");
  r.Register<ZoningElement_Unit>("ZoningElement_Unit");
  // Lane elements: kept as their authored data until their behaviour is built.
  for (const char* effector : {"Pushable", "UnitGuide", "MovingHazard"}) {
    // The three names share one component class, so the C++ type alone does not tell them apart.
    r.Register(effector, [](engine::GameObject& go) -> engine::Component& {
      return go.AddComponent<Effector>();
    });
  }
  for (const char* element : {"EnemyBase", "Structure", "Champion"}) {
    // Tested name by name: if a registrar has already supplied "Champion", that one is kept while
    // "EnemyBase" and "Structure" still fall back to AuthoredElement.
    if (r.Has(element)) continue;  // given its behaviour elsewhere
    r.Register(element, [](engine::GameObject& go) -> engine::Component& {
      return go.AddComponent<AuthoredElement>();
    });
  }
}

}  // namespace level
