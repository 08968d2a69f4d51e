#pragma once
// Components that dress the object they sit on in the current season's look each time it is
// shown: one of the season's sprites on an image, or the season's localised name on a label.
//
//   auto& icon = go.AddComponent<SeasonsSpriteSelector>();
//   icon.Init([&pass] { return pass.VisualConfig(); }, SeasonsSpriteSelector::SpriteType::SmallIcon);

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "season/season_config.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}

namespace season {

class SeasonsVisualConfigSelector : public engine::Component {
 public:
  using VisualConfigSource = std::function<SeasonVisualConfig()>;

  void OnEnable() override { SelectAssets(); }
  virtual void SelectAssets() = 0;

 protected:
  // The season's look now; empty without a source.
  SeasonVisualConfig VisualConfig() const { return m_VisualConfig ? m_VisualConfig() : SeasonVisualConfig{}; }
  VisualConfigSource m_VisualConfig;
};

class SeasonsSpriteSelector final : public SeasonsVisualConfigSelector {
 public:
  enum class SpriteType { Artwork = 0, BigIcon = 1, SmallIcon = 2, SeasonPassBackground = 3 };

  // The image defaults to the one on the selector's own object.
  void Init(VisualConfigSource source, SpriteType type, engine::ui::Image* image = nullptr);
  // A type outside the four is a configuration error: logged, and the image left as it was.
  void SelectAssets() override;

 private:
  SpriteType m_SpriteType = SpriteType::Artwork;
  engine::Handle<engine::ui::Image> m_Image;
};

class SeasonsTitleSelector final : public SeasonsVisualConfigSelector {
 public:
  // Without a localisation the label shows the key itself.
  void Init(VisualConfigSource source, foundation::ILocalization* localization,
            engine::ui::Text* label = nullptr);
  void SelectAssets() override;

 private:
  foundation::ILocalization* m_Localization = nullptr;
  engine::Handle<engine::ui::Text> m_Label;
};

}  // namespace season
