/*
 * Keeps the look of a level in step with the player's progress. A container of zonings, read from
 * JSON, maps a level number to one entry, and ZoningManager points at the entry in force.
 * SetZoning only chooses an entry; Load then switches the background and hands the entry to each
 * registered element, which copies material names onto its renderers. Elements register
 * themselves, and a unit that awakes after the first Load can apply the current entry at once.
 * Ground overrides are written into the container's own entry, so the manager keeps the original
 * name to put back.
 */
#include "level/zoning/zoning.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "foundation/settings/general_settings.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_progression_manager.h"
#include "game/progress/i_progression_manager.h"
#include "level/generation/authored_fields.h"
#include "level/visual/material_renderer.h"

namespace level {
namespace {

// Remainder that is never negative for a positive n, unlike the built-in one: Mod(-1, 4) is (-1 +
// 4) % 4 = 3, so list indexes wrap in both directions.
int Mod(int a, int n) { return ((a % n) + n) % n; }

}  // namespace

const char* EnvironmentName(EnvironmentType type) {
  switch (type) {
    case EnvironmentType::Water: return "Water";
    case EnvironmentType::City: return "City";
    case EnvironmentType::Desert: return "Desert";
    case EnvironmentType::Forest: return "Forest";
    case EnvironmentType::Space: return "Space";
    case EnvironmentType::Volcano: return "Volcano";
  }
  return "?";
}

// Empty for a type that has no single material, such as SECONDARY_BUILDING, whose materials are a
// list read by ZoningElement_Building. A listed type whose material was not authored gives the
// field's own value instead.
std::optional<std::string> ZoningData::GetMaterialFromZoningType(ZoningType type) const {
  switch (type) {
    case ZoningType::SEPARATOR: return m_SeparatorMaterial;
    case ZoningType::GROUND: return m_GroundMaterial;
    case ZoningType::ENEMY: return m_EnemyMaterial;
    case ZoningType::RING: return m_RingMaterial;
    case ZoningType::ENEMY_GIANT: return m_EnemyGiantMaterial;
    case ZoningType::ENEMY_FALLBACK: return m_EnemyFallbackMaterial;
    case ZoningType::SECONDARY_ENEMY: return m_SecondaryEnemyMaterial;
    case ZoningType::SECONDARY_ENEMY_GIANT: return m_SecondaryEnemyGiantMaterial;
    case ZoningType::SECONDARY_ENEMY_FALLBACK: return m_SecondaryEnemyFallbackMaterial;
    case ZoningType::SECONDARY_RING: return m_SecondaryRingMaterial;
    default: return std::nullopt;
  }
}

std::optional<ZoningDataContainer> ZoningDataContainer::FromJson(const nlohmann::json& json,
                                                                 const std::string& assetName) {
  if (!json.is_object()) {
    engine::log::Error("{}: the asset is not a JSON object", assetName);
    return std::nullopt;
  }
  ZoningDataContainer c;
  // Returns false only for a value of the wrong kind; a missing key counts as success and keeps
  // the default. A number written as 3.0 is not an integer here and is refused.
  auto readInt = [&](const char* key, int& out) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
  };
  if (!readInt("m_FirstChangeZoningRate", c.m_FirstChangeZoningRate) ||
      !readInt("m_ChangeZoningRate", c.m_ChangeZoningRate)) {
    engine::log::Error("{}: the change rates must be integers", assetName);
    return std::nullopt;
  }
  // The later rate is used as a divisor, so it must be at least 1. The first may be 0, in which
  // case level 0 is already past the first change.
  if (c.m_ChangeZoningRate < 1 || c.m_FirstChangeZoningRate < 0) {
    engine::log::Error("{}: a change rate of {} (first {}) is refused: it must be 1 or more",
                       assetName, c.m_ChangeZoningRate, c.m_FirstChangeZoningRate);
    return std::nullopt;
  }
  auto list = json.find("m_ZoningDatas");
  if (list != json.end() && list->is_array()) {
    for (const auto& z : *list) {
      // Entries that are not objects are dropped without a log line, and the following ones move
      // up in the order that levels step through.
      if (!z.is_object()) continue;
      ZoningData d;
      auto str = [&z](const char* key, std::string& out) {
        if (auto it = z.find(key); it != z.end() && it->is_string()) out = it->get<std::string>();
      };
      auto strs = [&z](const char* key, std::vector<std::string>& out) {
        if (auto it = z.find(key); it != z.end() && it->is_array()) {
          for (const auto& m : *it) {
            if (m.is_string()) out.push_back(m.get<std::string>());
          }
        }
      };
      str("m_Name", d.m_Name);
      if (auto it = z.find("m_EnvironmentType"); it != z.end() && it->is_number_integer()) {
        const int t = it->get<int>();
        // An environment number out of range leaves the entry with its default environment instead
        // of refusing the asset.
        if (t >= 0 && t <= 5) d.m_EnvironmentType = static_cast<EnvironmentType>(t);
      }
      str("m_SeparatorMaterial", d.m_SeparatorMaterial);
      str("m_GroundMaterial", d.m_GroundMaterial);
      str("m_RingMaterial", d.m_RingMaterial);
      str("m_SecondaryRingMaterial", d.m_SecondaryRingMaterial);
      str("m_EnemyMaterial", d.m_EnemyMaterial);
      str("m_EnemyGiantMaterial", d.m_EnemyGiantMaterial);
      str("m_EnemyFallbackMaterial", d.m_EnemyFallbackMaterial);
      str("m_SecondaryEnemyMaterial", d.m_SecondaryEnemyMaterial);
      str("m_SecondaryEnemyGiantMaterial", d.m_SecondaryEnemyGiantMaterial);
      str("m_SecondaryEnemyFallbackMaterial", d.m_SecondaryEnemyFallbackMaterial);
      strs("m_BuildingMaterials", d.m_BuildingMaterials);
      strs("m_SecondaryBuildingMaterials", d.m_SecondaryBuildingMaterials);
      c.m_ZoningDatas.push_back(std::move(d));
    }
  }
  // Also reached when the key is missing or is not a list. The lookups below return references
  // into the list, so they need at least one entry.
  if (c.m_ZoningDatas.empty()) {
    engine::log::Error("{}: no zoning is listed", assetName);
    return std::nullopt;
  }
  return c;
}

// Entry 0 lasts until m_FirstChangeZoningRate; then the index rises by one every
// m_ChangeZoningRate levels and wraps round the list. With a first of 5, a rate of 3 and four
// entries, level 4 gives 0, level 5 gives 1, level 8 gives 2 and level 14 gives Mod(4, 4) = 0.
int ZoningDataContainer::GetCurrentZoningIndex(int level) const {
  const int n = std::max(1, DataCount());
  const int rate = std::max(1, m_ChangeZoningRate);
  if (level < m_FirstChangeZoningRate) return 0;
  return Mod(1 + (level - m_FirstChangeZoningRate) / rate, n);
}

// The reference is to the stored entry, so a change made through it stays in the container. The
// list must not be empty.
ZoningData& ZoningDataContainer::GetZoningData(int level) {
  return m_ZoningDatas[static_cast<std::size_t>(GetCurrentZoningIndex(level))];
}

// Accepts an index outside the list by wrapping it: with four entries, 4 gives the first and -1
// the last.
ZoningData& ZoningDataContainer::GetZoningDataAtListIndex(int index) {
  return m_ZoningDatas[static_cast<std::size_t>(Mod(index, std::max(1, DataCount())))];
}

ZoningData& ZoningDataContainer::GetNextZoningData(int level) {
  return GetZoningDataAtListIndex(GetCurrentZoningIndex(level) + 1);
}

// Progress from one change of zoning towards the next, starting again at 0 on the level where the
// look changes. With a first of 5 and a rate of 3, level 2 gives 2 / 5 = 0.4, level 5 gives 0 and
// level 7 gives 2 / 3.
float ZoningDataContainer::GetUnlockPercent(int level) const {
  const int first = m_FirstChangeZoningRate;
  const int rate = std::max(1, m_ChangeZoningRate);
  if (level < first) return first > 0 ? static_cast<float>(level % first) / first : 0.0f;
  return static_cast<float>((level - first) % rate) / static_cast<float>(rate);
}

// The length in levels of the stretch that the level is in, the same number GetUnlockPercent
// divides by.
int ZoningDataContainer::GetCurrentZoningChangeRate(int level) const {
  return level < m_FirstChangeZoningRate ? m_FirstChangeZoningRate : m_ChangeZoningRate;
}

// ---- EnvironmentManager

void EnvironmentManager::Inject(engine::di::Container& container) {
  if (!m_Settings) m_Settings = container.TryResolve<foundation::GeneralSettings>();
}

// Shows the default directly through Show, so a background is chosen even while zoning is turned
// off in the settings.
void EnvironmentManager::Awake() {
  for (const Environment& e : m_Environments) {
    if (e.m_Object) e.m_Object->SetActive(false);
  }
  Show(m_DefaultEnvironment);
}

void EnvironmentManager::Show(EnvironmentType type) {
  // The type is recorded even if no listed environment has it; in that case all listed objects end
  // up inactive.
  m_CurrentType = type;
  for (const Environment& e : m_Environments) {
    if (e.m_Object) e.m_Object->SetActive(e.m_Type == type);
  }
}

void EnvironmentManager::SetBackground(EnvironmentType type) {
  // With zoning off the current background stays, and CurrentType stays with it, which is how
  // ZoningManager::Load can tell that the request was not followed. Without settings zoning counts
  // as on.
  if (m_Settings && !m_Settings->IsZoningEnabled) return;
  Show(type);
}

void EnvironmentManager::ShowEnvironments(bool show) { GetGameObject().SetActive(show); }

// ---- elements

void ZoningElement::Load(const nlohmann::json& data) {
  // Read as a plain integer so that the range can be checked before the cast to the enum.
  int type = static_cast<int>(m_ZoningType);
  detail::ReadAuthored(data, "m_ZoningType", type, *this, "ZoningElement");
  if (type < 0 || type > 13) {
    engine::log::Error("ZoningElement on '{}': zoning type {} is unknown; DEFAULT kept", Name(),
                       type);
    type = 0;
  }
  m_ZoningType = static_cast<ZoningType>(type);
}

void ZoningElement::Inject(engine::di::Container& container) {
  if (!m_ZoningManager) m_ZoningManager = container.TryResolve<ZoningManager>();
}

// Only OnDestroy takes the element off the list, not being disabled, so a disabled element still
// receives new zonings. Enabling it again is harmless because Register ignores duplicates.
void ZoningElement::OnEnable() {
  if (m_ZoningManager) m_ZoningManager->Register(*this);
}

void ZoningElement::OnDestroy() {
  if (m_ZoningManager) m_ZoningManager->Unregister(*this);
}

void ZoningElement_MaterialChange::Awake() {
  // A list filled in beforehand is kept; the search through the children is only for an empty one.
  if (m_RenderersToChange.empty()) {
    m_RenderersToChange = GetGameObject().GetComponentsInChildren<MaterialRenderer>(true);
  }
}

void ZoningElement_MaterialChange::ApplyZoning(const ZoningData& zoning) {
  const std::optional<std::string> material = zoning.GetMaterialFromZoningType(m_ZoningType);
  for (MaterialRenderer* r : m_RenderersToChange) {
    // A zoning type without a material of its own clears the name rather than keeping the former
    // one.
    if (r) r->m_Material = material.value_or(std::string());
  }
}

// Each group of renderers takes the material at its own position in the list, and an empty list
// leaves the building as it is.
void ZoningElement_Building::ApplyZoning(const ZoningData& zoning) {
  const std::vector<std::string>& materials = m_ZoningType == ZoningType::SECONDARY_BUILDING
                                                  ? zoning.m_SecondaryBuildingMaterials
                                                  : zoning.m_BuildingMaterials;
  if (materials.empty()) return;
  for (std::size_t i = 0; i < m_BuildingRenderers.size(); ++i) {
    // Groups beyond the end of the list fall back to the first material: with two materials, the
    // third group gets materials[0].
    const std::string& m = i < materials.size() ? materials[i] : materials[0];
    for (MaterialRenderer* r : m_BuildingRenderers[i].m_Renderers) {
      if (r) r->m_Material = m;
    }
  }
}

void ZoningElement_Unit::Awake() {
  if (!m_Renderer) m_Renderer = GetGameObject().GetComponent<MaterialRenderer>();
  if (!m_ZoningManager || m_Fallback == kCanUseAnimationInstancing) return;
  m_ZoningManager->Register(*this);
  // Load may have run before this unit existed, so it applies the current zoning itself; otherwise
  // it would wait for the next Load. Before the first Load, that call will reach it through the
  // list.
  if (m_ZoningManager->IsInit() && m_ZoningManager->CurrentZoning()) {
    ApplyZoning(*m_ZoningManager->CurrentZoning());
  }
}

void ZoningElement_Unit::ApplyZoning(const ZoningData& zoning) {
  if (m_Renderer) m_Renderer->m_Material = zoning.GetMaterialFromZoningType(m_ZoningType).value_or("");
}

// ---- ZoningManager

void ZoningManager::Inject(engine::di::Container& container) {
  // Dependencies set beforehand are kept. Each may be absent: without progress the level counts as
  // 0, without an environment manager the background is left alone, and without a random source
  // SetRandomZoning does nothing.
  if (!m_ProgressionManager) m_ProgressionManager = container.TryResolve<game::IProgressionManager>();
  if (!m_EnvironmentManager) m_EnvironmentManager = container.TryResolve<EnvironmentManager>();
  if (!m_Random) m_Random = container.TryResolve<foundation::IRandomSource>();
}

// Chooses the entry for the player's level but applies nothing; the elements change only on Load.
// A container already set goes before the optional one held by the manager.
void ZoningManager::Awake() {
  if (!m_CurrentZoningDataContainer && m_OptiExoticZoningDataContainer) {
    m_CurrentZoningDataContainer = &*m_OptiExoticZoningDataContainer;
  }
  if (!m_CurrentZoningDataContainer || m_CurrentZoningDataContainer->DataCount() == 0) {
    engine::log::Error("ZoningManager on '{}': no zoning container; levels keep their look",
                       Name());
    return;
  }
  const int level = m_ProgressionManager ? m_ProgressionManager->Level() : 0;
  m_CurrentZoning = &m_CurrentZoningDataContainer->GetZoningData(level);
  // Saved before ApplyGroundMaterial can overwrite the name in the entry.
  m_OriginalGroundMaterial = m_CurrentZoning->m_GroundMaterial;
}

void ZoningManager::SetZoning(ZoningData& zoning) {
  // The old entry gets its ground back before the new name is saved. The order matters when both
  // are the same entry: saving first would record an override as the original.
  if (m_CurrentZoning) m_CurrentZoning->m_GroundMaterial = m_OriginalGroundMaterial;
  m_CurrentZoning = &zoning;
  m_OriginalGroundMaterial = zoning.m_GroundMaterial;
  // Marks a choice made from outside, which SetZoningOfPlayerLevel respects until the next Load.
  m_SetSinceLoad = true;
}

// The first entry with the name wins. False means that nothing was changed, either for lack of a
// container or because no entry matches.
bool ZoningManager::SetZoning(const std::string& zoningName) {
  if (!m_CurrentZoningDataContainer) return false;
  for (ZoningData& zoning : m_CurrentZoningDataContainer->m_ZoningDatas) {
    if (zoning.m_Name != zoningName) continue;
    SetZoning(zoning);
    return true;
  }
  return false;
}

void ZoningManager::Load(bool /*resetAnimationInstancing*/) {
  // The debug zoning is chosen anew on every Load, so it replaces whatever was set before.
  if (m_UseDebugZoning && m_DebugZoning) SetZoning(*m_DebugZoning);
  if (!m_CurrentZoning) return;
  if (m_EnvironmentManager) {
    const EnvironmentType wanted = m_CurrentZoning->m_EnvironmentType;
    m_EnvironmentManager->SetBackground(wanted);
    const EnvironmentType shown = m_EnvironmentManager->CurrentType();
    if (shown == wanted) {
      engine::log::Info("Zoning '{}' loaded over the {} background", m_CurrentZoning->m_Name,
                        EnvironmentName(shown));
    } else {
      engine::log::Info("Zoning '{}' loaded; the {} background is kept (zoning is off)",
                        m_CurrentZoning->m_Name, EnvironmentName(shown));
    }
  }
  // By index: an element may register or leave while the zoning is applied.
  for (std::size_t i = 0; i < m_ZoningElements.size(); ++i) {
    m_ZoningElements[i]->ApplyZoning(*m_CurrentZoning);
  }
  m_IsInit = true;
  // The choice has now been used, so the player's level may decide again.
  m_SetSinceLoad = false;
  ++m_LoadCount;
}

void ZoningManager::LoadAtIndex(int index, bool resetAnimationInstancing) {
  if (!m_CurrentZoningDataContainer || m_CurrentZoningDataContainer->DataCount() == 0) return;
  SetZoning(m_CurrentZoningDataContainer->GetZoningDataAtListIndex(index));
  Load(resetAnimationInstancing);
}

// Only chooses; Load must follow for it to show. The pick counts as made from outside, so
// SetZoningOfPlayerLevel does not replace it before then.
void ZoningManager::SetRandomZoning() {
  if (!m_CurrentZoningDataContainer || m_CurrentZoningDataContainer->DataCount() == 0 || !m_Random) {
    return;
  }
  SetZoning(m_CurrentZoningDataContainer->GetZoningDataAtListIndex(
      m_Random->Range(0, m_CurrentZoningDataContainer->DataCount())));
}

void ZoningManager::SetZoningOfPlayerLevel() {
  if (m_SetSinceLoad) return;
  if (!m_CurrentZoningDataContainer || m_CurrentZoningDataContainer->DataCount() == 0) return;
  const int level = m_ProgressionManager ? m_ProgressionManager->Level() : 0;
  ZoningData& zoning = m_CurrentZoningDataContainer->GetZoningData(level);
  // Compared by address, since entries live in the container. If the level still maps to the
  // current entry, nothing is written.
  if (&zoning != m_CurrentZoning) {
    SetZoning(zoning);
    m_SetSinceLoad = false;  // chosen by level, not from outside
  }
}

// Writes the name into the current entry and loads again, so that each ground element picks it up
// the usual way. m_OriginalGroundMaterial is not changed here, which lets RestoreGround undo
// several overrides in one call.
void ZoningManager::ApplyGroundMaterial(const std::string& material) {
  if (!m_CurrentZoning) return;
  m_CurrentZoning->m_GroundMaterial = material;
  Load(false);
}

void ZoningManager::RestoreGround() { ApplyGroundMaterial(m_OriginalGroundMaterial); }

void ZoningManager::Register(ZoningElement& element) {
  // An element can register more than once, as a unit does in Awake and again when enabled. A
  // duplicate would have the zoning applied twice on each Load.
  if (std::find(m_ZoningElements.begin(), m_ZoningElements.end(), &element) ==
      m_ZoningElements.end()) {
    m_ZoningElements.push_back(&element);
  }
}

void ZoningManager::Unregister(ZoningElement& element) { std::erase(m_ZoningElements, &element); }

}  // namespace level
