#pragma once
// The designer asset of the screen framework: canvas settings and the layers, back to front,
// each with its screen entries. Loaded from JSON (assets/ui/ui_settings.json); screen templates
// are named by the type names registered in a ScreenRegistry.
//
//   { "orderInLayer": 10000, "referenceResolution": [1080, 1920],
//     "backgroundBlockerColor": [0, 0, 0, 0.75],
//     "layers": [ { "Name": "Screens", "LayerId": "Screens", "LayerType": "Panel",
//                   "UseSafeArea": true,
//                   "Screens": [ { "Template": "MainMenuScreen", "LoadOnDemand": false,
//                                  "DestroyOnClose": false, "CloseWithEscape": false,
//                                  "CloseWithBgClick": false } ] } ] }

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/color.h"
#include "foundation/ui/ui_types.h"

namespace foundation {

class UIScreenBase;

// A screen template: the object tree of one screen type, built in code.
struct ScreenTemplate {
  std::string name;                           // the template object's name
  std::optional<std::type_index> screenType;  // none when the tree carries no screen
  engine::Template tree;
};

// One screen entry of a layer. Shared: the frame's layer copies hold the same entries.
struct ScreenInfo {
  std::shared_ptr<const ScreenTemplate> Template;
  bool LoadOnDemand = false;
  bool DestroyOnClose = false;
  bool CloseWithEscape = false;
  bool CloseWithBgClick = false;
};

// The entry of a screen made in code, with the default flags.
inline std::shared_ptr<ScreenInfo> ScreenEntry(std::shared_ptr<const ScreenTemplate> screen) {
  auto info = std::make_shared<ScreenInfo>();
  info->Template = std::move(screen);
  return info;
}

struct LayerInfo {
  std::string Name;
  ELayerId LayerId = ELayerId::Screens;
  foundation::LayerType LayerType = foundation::LayerType::Panel;
  bool UseSafeArea = true;
  engine::Color BackgroundBlockerColor{0.0f, 0.0f, 0.0f, 0.75f};
  std::vector<std::shared_ptr<ScreenInfo>> Screens;
  // A layer added at run time has no id of its own.
  bool HasLayerId = true;
};

// The closed set of screen types that designer data may name.
class ScreenRegistry {
 public:
  // Fills a screen's object after the component was added (widgets, transition).
  template <class T>
  using Builder = std::function<void(engine::GameObject&, T&)>;

  // Registers screen type T under `typeName`; the template's root is named after it and carries
  // a T (default-constructed), then `build` runs. Registering a name again replaces it.
  template <class T>
  std::shared_ptr<const ScreenTemplate> Register(std::string typeName, Builder<T> build = {}) {
    auto templ = std::make_shared<ScreenTemplate>();
    templ->name = typeName;
    templ->screenType = std::type_index(typeid(T));
    templ->tree = engine::Template::FromBuilder(typeName, [build](engine::GameObject& root) {
      T& screen = root.AddComponent<T>();
      if (build) build(root, screen);
    });
    m_Templates[typeName] = templ;
    return templ;
  }
  // A template whose tree carries no screen component (kept for data checks).
  std::shared_ptr<const ScreenTemplate> RegisterPlain(std::string name, engine::Template tree);

  std::shared_ptr<const ScreenTemplate> Find(std::string_view typeName) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const ScreenTemplate>, std::less<>> m_Templates;
};

class UISettings {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  std::string sortingLayerName = "UI";
  int orderInLayer = 10000;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  engine::Vector2 referenceResolution{1080.0f, 1920.0f};
  float referencePixelsPerUnit = 100.0f;
  float matchWidthOrHeight = 0.0f;
  engine::Color backgroundBlockerColor{0.0f, 0.0f, 0.0f, 0.75f};
  std::vector<LayerInfo> layers;

  // Reads the asset. Unknown screen names and malformed parts are logged errors; the entry
  // stays with no template (the layer reports it when it registers it). Then duplicates are
  // cleared (below). Fields that are absent keep their defaults.
  static UISettings FromJson(const nlohmann::json& data, const ScreenRegistry& registry);
  // Nullopt (logged) when the file cannot be read or parsed.
  static std::optional<UISettings> LoadFile(const std::string& path,
                                            const ScreenRegistry& registry);

  // A screen type may appear only once across all layers: a later entry whose template has a
  // type already seen is cleared (no template, all four flags false).
  void RemoveDuplicateScreens();
};

}  // namespace foundation
