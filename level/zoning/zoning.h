#pragma once
// The look of a level: one background environment and the materials of the ground, lane
// separators, rings, enemy units and buildings. The ZoningManager holds the current zoning,
// chosen by the player's level from a container or set from outside, and applies it at each
// Load to the environment manager and to every registered zoning element; a zoning set with
// SetZoning shows only at the next Load. With zoning switched off in the global settings the
// background stays as it is while the elements still take their materials.
//
//   ZoningDataContainer container = *ZoningDataContainer::FromJson(json, "Zonings");
//   container.GetCurrentZoningIndex(level);   // 0 below m_FirstChangeZoningRate, then cycles
//
// Materials are named (the renderers show a material by name).

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"

namespace foundation {
struct GeneralSettings;
class IRandomSource;
}  // namespace foundation

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class MaterialRenderer;

enum class EnvironmentType : int { Water = 0, City = 1, Desert = 2, Forest = 3, Space = 4, Volcano = 5 };

// "Water", "City", ...; "?" for a value outside the list.
const char* EnvironmentName(EnvironmentType type);

enum class ZoningType : int {
  DEFAULT = 0, SEPARATOR = 1, GROUND = 2, ENEMY = 3, RING = 4, BACKGROUND = 5, BUILDING = 6,
  ENEMY_GIANT = 7, ENEMY_FALLBACK = 8, SECONDARY_ENEMY = 9, SECONDARY_ENEMY_GIANT = 10,
  SECONDARY_ENEMY_FALLBACK = 11, SECONDARY_BUILDING = 12, SECONDARY_RING = 13,
};

struct ZoningData {
  std::string m_Name;
  EnvironmentType m_EnvironmentType = EnvironmentType::Water;
  std::string m_SeparatorMaterial, m_GroundMaterial, m_RingMaterial, m_SecondaryRingMaterial,
      m_EnemyMaterial, m_EnemyGiantMaterial, m_EnemyFallbackMaterial, m_SecondaryEnemyMaterial,
      m_SecondaryEnemyGiantMaterial, m_SecondaryEnemyFallbackMaterial;
  std::vector<std::string> m_BuildingMaterials, m_SecondaryBuildingMaterials;

  // The material of that name for the types that have one; none for the others.
  std::optional<std::string> GetMaterialFromZoningType(ZoningType type) const;
};

class ZoningDataContainer {
 public:
  // "m_ZoningDatas": [...], "m_FirstChangeZoningRate" (3), "m_ChangeZoningRate" (1). A
  // container without zonings, with a change rate below 1 or a first rate below 0 is refused
  // (logged, nullopt): the level index would divide by zero.
  static std::optional<ZoningDataContainer> FromJson(const nlohmann::json& json,
                                                     const std::string& assetName);

  int DataCount() const { return static_cast<int>(m_ZoningDatas.size()); }
  int GetCurrentZoningIndex(int level) const;
  ZoningData& GetZoningData(int level);
  ZoningData& GetZoningDataAtListIndex(int index);
  ZoningData& GetNextZoningData(int level);
  float GetUnlockPercent(int level) const;
  int GetCurrentZoningChangeRate(int level) const;
  int GetFirstZoningChangeRate() const { return m_FirstChangeZoningRate; }

  std::vector<ZoningData> m_ZoningDatas;
  int m_FirstChangeZoningRate = 3;
  int m_ChangeZoningRate = 1;
};

class EnvironmentManager : public engine::Component {
 public:
  struct Environment {
    EnvironmentType m_Type = EnvironmentType::Water;
    engine::GameObject* m_Object = nullptr;
  };
  void Inject(engine::di::Container& container) override;
  void Awake() override;

  void SetBackground(EnvironmentType type);
  void ShowEnvironments(bool show);
  EnvironmentType CurrentType() const { return m_CurrentType; }

  EnvironmentType m_DefaultEnvironment = EnvironmentType::Water;
  std::vector<Environment> m_Environments;
  void SetSettings(const foundation::GeneralSettings* settings) { m_Settings = settings; }

 private:
  void Show(EnvironmentType type);
  const foundation::GeneralSettings* m_Settings = nullptr;
  EnvironmentType m_CurrentType = EnvironmentType::Water;
};

class ZoningManager;

class ZoningElement : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDestroy() override;
  virtual void ApplyZoning(const ZoningData& /*zoning*/) {}
  ZoningType m_ZoningType = ZoningType::DEFAULT;

 protected:
  // Held weakly: the manager may go before the elements when the scene is unloaded.
  engine::Handle<ZoningManager> m_ZoningManager;
};

class ZoningElement_MaterialChange : public ZoningElement {
 public:
  void Awake() override;
  void ApplyZoning(const ZoningData& zoning) override;
  std::vector<MaterialRenderer*> m_RenderersToChange;
};

class ZoningElement_Building : public ZoningElement {
 public:
  struct BuildingRenderer {
    std::vector<MaterialRenderer*> m_Renderers;
  };
  void ApplyZoning(const ZoningData& zoning) override;
  std::vector<BuildingRenderer> m_BuildingRenderers;
};

// A unit's element registers once, when created, and only in its set-up (an ordinary one when
// animation instancing can be used, a fallback one when it cannot); it is not registered again
// when enabled.
class ZoningElement_Unit : public ZoningElement {
 public:
  void OnEnable() override {}
  void Awake() override;
  void ApplyZoning(const ZoningData& zoning) override;
  bool m_Fallback = false;
  MaterialRenderer* m_Renderer = nullptr;
  // Whether the device can use animation instancing (the unit visuals decide).
  static constexpr bool kCanUseAnimationInstancing = true;
};

class ZoningManager : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Awake() override;

  // The container used when no other is set (the scene's own zonings).
  void SetDefaultContainer(ZoningDataContainer container) {
    m_OptiExoticZoningDataContainer = std::move(container);
  }
  void SetContainer(ZoningDataContainer* container) { m_CurrentZoningDataContainer = container; }
  void SetEnvironmentManager(EnvironmentManager* environment) { m_EnvironmentManager = environment; }
  void SetProgression(const game::IProgressionManager* progression) { m_ProgressionManager = progression; }
  void SetRandom(foundation::IRandomSource* random) { m_Random = random; }

  ZoningData* CurrentZoning() const { return m_CurrentZoning; }
  ZoningDataContainer* CurrentZoningDataContainer() const { return m_CurrentZoningDataContainer; }
  bool IsInit() const { return m_IsInit; }

  void Load(bool resetAnimationInstancing);
  void SetZoning(ZoningData& zoning);
  // The current container's zoning of that name becomes current; false (nothing changed) when
  // it has none of that name.
  bool SetZoning(const std::string& zoningName);
  void LoadAtIndex(int index, bool resetAnimationInstancing);
  void SetRandomZoning();
  // The zoning of the player's level becomes the current one, unless a zoning was set from
  // outside since the last load (a match's own zoning wins). The scene outlives its levels, so
  // the playing state asks for this as each level starts.
  void SetZoningOfPlayerLevel();
  void ApplyGroundMaterial(const std::string& material);
  void RestoreGround();
  void Register(ZoningElement& element);
  void Unregister(ZoningElement& element);

  bool m_UseDebugZoning = false;
  ZoningData* m_DebugZoning = nullptr;
  int LoadCount() const { return m_LoadCount; }

 private:
  std::optional<ZoningDataContainer> m_OptiExoticZoningDataContainer;
  ZoningDataContainer* m_CurrentZoningDataContainer = nullptr;
  EnvironmentManager* m_EnvironmentManager = nullptr;
  const game::IProgressionManager* m_ProgressionManager = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  std::vector<ZoningElement*> m_ZoningElements;
  ZoningData* m_CurrentZoning = nullptr;
  std::string m_OriginalGroundMaterial;
  bool m_IsInit = false;
  bool m_SetSinceLoad = false;
  int m_LoadCount = 0;
};

}  // namespace level
