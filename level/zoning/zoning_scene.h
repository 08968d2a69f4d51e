#pragma once
// The game scene's zoning: the background environments (one object per environment type, the
// default one shown until a zoning is loaded) and the zoning manager with the scene's zonings,
// bound in the container for the chunks' zoning elements and for the playing state, which
// loads the current zoning each time a level starts.
//
//   level::ZoningManager* zoning = level::BuildZoning(scene, container);  // before injection

namespace engine {
class Scene;
namespace di {
class Container;
}
}  // namespace engine

namespace level {

class ZoningManager;

// The zonings asset the game scene plays with.
inline constexpr const char* kZoningsAsset = "Zonings";

// Makes the environment and zoning objects and binds both. A missing or refused zonings asset
// is logged and the levels keep the default background (the manager then has no zoning).
ZoningManager* BuildZoning(engine::Scene& scene, engine::di::Container& container);

}  // namespace level
