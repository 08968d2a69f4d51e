#pragma once
// The armory's widget trees, built in code: a card face with its progress bar, an armory grid
// cell (the face and its upgrade button) and the pieces the screens share. Each builder makes a
// child of `parent`, wires the components to the widgets and returns the main component.

#include <string>

#include "engine/math/vector.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}

namespace collection {

class ArmoryCardDetailCardUpgrader;
class ArmoryCardUpgrader;
class CardController;
class CardUpgradeButton;

inline constexpr engine::Vector2 kCardCellSize{300.0f, 420.0f};

// A card face: background, sprite, name, level, selection marks, and the coins bar along its
// foot. A tap on the face raises the controller's OnCardClicked.
CardController& BuildCardFace(engine::GameObject& parent, const std::string& name,
                              engine::Vector2 size, engine::Vector2 position,
                              foundation::ILocalization* localization);

// The upgrade button of a cell or of the detail popup, `width` wide.
CardUpgradeButton& BuildCardUpgradeButton(engine::GameObject& parent, engine::Vector2 position,
                                          float width, foundation::ILocalization* localization);

// One armory grid cell: the face above its upgrade button.
ArmoryCardUpgrader& BuildArmoryCardCell(engine::GameObject& parent, const std::string& name,
                                        engine::Vector2 position,
                                        foundation::ILocalization* localization);

// The detail popup's upgrade area: a large bar and the upgrade button.
ArmoryCardDetailCardUpgrader& BuildDetailUpgrader(engine::GameObject& parent,
                                                  engine::Vector2 position,
                                                  foundation::ILocalization* localization);

engine::ui::Text& CollectionLabel(engine::GameObject& parent, const std::string& name,
                                  const std::string& text, engine::Vector2 position, int fontSize,
                                  engine::Vector2 size = {900, 90});
engine::ui::Image& CollectionPanel(engine::GameObject& parent, const std::string& name,
                                   engine::Vector2 size, engine::Vector2 position, float r,
                                   float g, float b, float a = 1.0f);
engine::ui::Button& CollectionButton(engine::GameObject& parent, const std::string& name,
                                     const std::string& label, engine::Vector2 position,
                                     engine::Vector2 size, int fontSize = 44);

}  // namespace collection
