#pragma once
// The card face: sprite, name, level, background and the marks of the selected card. It keeps
// no collection state; it shows what it is given.

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/color.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}

namespace collection {

class CardVisual : public engine::Component {
 public:
  static constexpr const char* ArmoryUpgradeMaxKey = "ArmoryUpgradeMax";
  static constexpr int kMaxLevelFontSize = 40;
  static constexpr int kLevelFontSize = 60;

  engine::Handle<engine::ui::Image> m_MainImage;
  engine::Handle<engine::ui::Image> m_BgImage;
  // The outline.
  engine::Handle<engine::ui::Image> m_BackgroundImage;
  std::string m_LockedMaterial = "CardLocked";
  engine::Handle<engine::ui::Text> m_CannonNameText;
  engine::Handle<engine::ui::Text> m_LevelValue;
  engine::Handle<engine::GameObject> m_LevelLabel;
  std::string m_BgSpriteActive;
  std::string m_BgSpriteLocked;
  engine::Color m_TextColorDefault = engine::Color::White();
  engine::Color m_TextColorNormal = engine::Color::White();
  engine::Handle<engine::GameObject> m_SelectedBackground;
  engine::Handle<engine::GameObject> m_SelectedCheckMark;
  // Translates the name and the maximum-level text; without it the keys are shown.
  foundation::ILocalization* m_Localization = nullptr;

  void Inject(engine::di::Container& container) override;

  void SetupForDeck(const std::string& mainImage, const std::string& keyName, int level,
                    bool isDefault, bool isMax, bool hideOutline, bool showLevel);
  void SetupForArmory(const std::string& backgroundImage, const std::string& keyName, int level,
                      bool isSelected, bool isUnlocked, bool isMax);
  void SetLevel(bool isVisible, int level, bool isMax);
  void SetBackground(bool isDefaultOrLocked, bool forceDisableOutline);
  void SetSelectedStateVisibility(bool visible);

  // The material on the main image: m_LockedMaterial while locked, empty otherwise.
  const std::string& MainImageMaterial() const { return m_MainImageMaterial; }

 private:
  std::string Translate(const std::string& key) const;
  std::string m_MainImageMaterial;
};

}  // namespace collection
