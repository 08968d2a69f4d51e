/*
 * Builds the UI settings from JSON and keeps the registry that turns template names into screen
 * templates. Templates have to be registered before settings are read, because FromJson() looks
 * each name up at once and leaves the entry without a template if it is unknown. LoadFile() parses
 * the file and hands the data to FromJson(), which reads the fields through small helpers and ends
 * by clearing repeated screens. Bad fields are logged and keep their defaults instead of stopping
 * the load; only a file that cannot be read or parsed gives no settings.
 */
#include "foundation/ui/ui_settings.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace foundation {

namespace {

using nlohmann::json;

// Accepts an enum by its number or its exact name, and only if it is listed in names. A missing
// key is no error: out keeps its default and the result is true. Any other value, 1.0 included
// because it is not an integer in JSON, is logged, leaves out alone and gives false.
template <class E>
bool ReadEnum(const json& j, const char* key, E& out,
              std::initializer_list<std::pair<const char*, E>> names) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (it->is_number_integer()) {
    // Checked: a plain conversion would wrap 4294967297 onto a valid value.
    if (const std::optional<int> v = engine::json::FitInteger<int>(*it)) {
      for (const auto& [n, e] : names) {
        if (static_cast<int>(e) == *v) {
          out = e;
          return true;
        }
      }
    }
  } else if (it->is_string()) {
    const std::string s = it->get<std::string>();
    for (const auto& [n, e] : names) {
      if (s == n) {
        out = e;
        return true;
      }
    }
  }
  engine::log::Error("UISettings: invalid value of {}: {}", key, engine::json::Dump(*it));
  return false;
}

template <class T>
void ReadValue(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    // When GetChecked() refuses a value by throwing, out keeps its default, so one bad field does
    // not stop the rest.
    out = engine::json::GetChecked<T>(*it);
  } catch (const std::exception&) {
    engine::log::Error("UISettings: invalid value of {}: {}", key, engine::json::Dump(*it));
  }
}

void ReadColor(const json& j, const char* key, engine::Color& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    bool ok = true;
    for (const auto& v : *it) ok = ok && v.is_number();
    if (ok) {
      // Three numbers mean an opaque colour: [1, 0, 0] is read as (1, 0, 0, 1). The range is not
      // checked.
      out = engine::Color((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                          it->size() == 4 ? (*it)[3].get<float>() : 1.0f);
      return;
    }
  }
  engine::log::Error("UISettings: invalid colour {}: {}", key, engine::json::Dump(*it));
}

void ReadVector2(const json& j, const char* key, engine::Vector2& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    out = engine::Vector2((*it)[0].get<float>(), (*it)[1].get<float>());
    return;
  }
  engine::log::Error("UISettings: invalid vector {}: {}", key, engine::json::Dump(*it));
}

}  // namespace

std::shared_ptr<const ScreenTemplate> ScreenRegistry::RegisterPlain(std::string name,
                                                                    engine::Template tree) {
  auto templ = std::make_shared<ScreenTemplate>();
  templ->name = name;
  templ->tree = std::move(tree);
  // A second registration under the same name replaces the first here, while holders of the
  // earlier pointer keep their template. This method does not set screenType, and
  // RemoveDuplicateScreens() passes over templates without one.
  m_Templates[name] = templ;
  return templ;
}

std::shared_ptr<const ScreenTemplate> ScreenRegistry::Find(std::string_view typeName) const {
  auto it = m_Templates.find(typeName);
  return it == m_Templates.end() ? nullptr : it->second;
}

std::vector<std::string> ScreenRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : m_Templates) out.push_back(name);
  return out;
}

UISettings UISettings::FromJson(const json& data, const ScreenRegistry& registry) {
  UISettings s;
  if (!data.is_object()) {
    engine::log::Error("UISettings: the asset is not a JSON object");
    return s;
  }
  ReadEnum(data, "renderMode", s.renderMode,
           {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
            {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
            {"WorldSpace", RenderMode::WorldSpace}});
  ReadValue(data, "sortingLayerName", s.sortingLayerName);
  ReadValue(data, "orderInLayer", s.orderInLayer);
  ReadEnum(data, "screenMatchMode", s.screenMatchMode,
           {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
            {"Expand", ScreenMatchMode::Expand},
            {"Shrink", ScreenMatchMode::Shrink}});
  ReadVector2(data, "referenceResolution", s.referenceResolution);
  ReadValue(data, "referencePixelsPerUnit", s.referencePixelsPerUnit);
  ReadValue(data, "matchWidthOrHeight", s.matchWidthOrHeight);
  ReadColor(data, "backgroundBlockerColor", s.backgroundBlockerColor);

  auto layers = data.find("layers");
  if (layers != data.end() && !layers->is_array()) {
    engine::log::Error("UISettings: layers is not a list");
  } else if (layers != data.end()) {
    for (const json& lj : *layers) {
      if (!lj.is_object()) {
        engine::log::Error("UISettings: a layer is not an object: {}", engine::json::Dump(lj));
        continue;
      }
      LayerInfo layer;
      // Read first, so that messages about the layer's screens can name it.
      ReadValue(lj, "Name", layer.Name);
      ReadEnum(lj, "LayerId", layer.LayerId,
               {{"Screens", ELayerId::Screens},
                {"Popups", ELayerId::Popups},
                {"Toast", ELayerId::Toast}});
      ReadEnum(lj, "LayerType", layer.LayerType,
               {{"Panel", LayerType::Panel}, {"Popup", LayerType::Popup}});
      ReadValue(lj, "UseSafeArea", layer.UseSafeArea);
      ReadColor(lj, "BackgroundBlockerColor", layer.BackgroundBlockerColor);
      auto screens = lj.find("Screens");
      if (screens != lj.end() && screens->is_array()) {
        for (const json& sj : *screens) {
          auto info = std::make_shared<ScreenInfo>();
          if (!sj.is_object()) {
            engine::log::Error("UISettings: a screen entry of {} is not an object", layer.Name);
            // Unlike a bad layer, which is skipped, a bad screen leaves an empty entry, so the
            // screens after it keep their position in the list.
            layer.Screens.push_back(info);
            continue;
          }
          std::string templateName;
          ReadValue(sj, "Template", templateName);
          if (!templateName.empty()) {
            // An unknown name is logged, but the entry is still added, with its flags and a null
            // Template.
            info->Template = registry.Find(templateName);
            if (!info->Template) {
              engine::log::Error("UISettings: screen template {} of layer {} is not registered",
                                 templateName, layer.Name);
            }
          }
          ReadValue(sj, "LoadOnDemand", info->LoadOnDemand);
          ReadValue(sj, "DestroyOnClose", info->DestroyOnClose);
          ReadValue(sj, "CloseWithEscape", info->CloseWithEscape);
          ReadValue(sj, "CloseWithBgClick", info->CloseWithBgClick);
          layer.Screens.push_back(info);
        }
      } else if (screens != lj.end()) {
        engine::log::Error("UISettings: Screens of layer {} is not a list", layer.Name);
      }
      s.layers.push_back(std::move(layer));
    }
  }
  s.RemoveDuplicateScreens();
  return s;
}

std::optional<UISettings> UISettings::LoadFile(const std::string& path,
                                               const ScreenRegistry& registry) {
  std::ifstream in(path);
  if (!in) {
    engine::log::Error("UISettings: cannot read {}", path);
    return std::nullopt;
  }
  // With exceptions turned off, bad input yields a discarded value, tested below. Valid JSON that
  // is not an object passes this point, and FromJson() returns default settings for it.
  json data = json::parse(in, nullptr, false);
  if (data.is_discarded()) {
    engine::log::Error("UISettings: {} is not valid JSON", path);
    return std::nullopt;
  }
  return FromJson(data, registry);
}

// The first entry of a screen type wins, in layer order and then list order. If layers 0 and 2
// both list one type, the entry in layer 2 is emptied, flags included, but not erased, so list
// positions stay as they were.
void UISettings::RemoveDuplicateScreens() {
  std::set<std::type_index> seen;
  for (LayerInfo& layer : layers) {
    for (auto& info : layer.Screens) {
      if (!info || !info->Template || !info->Template->screenType) continue;
      if (seen.insert(*info->Template->screenType).second) continue;
      // Logged before the reset, which also clears the Template that the message reads.
      engine::log::Warning(
          "UISettings: screen {} appears twice; the later entry in layer {} is cleared",
          info->Template->name, layer.Name);
      *info = ScreenInfo{};
    }
  }
}

}  // namespace foundation
