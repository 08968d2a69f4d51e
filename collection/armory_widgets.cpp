/*
 * Builds the armory's widget trees from coloured panels, labels and buttons, then gives the
 * components pointers to the widgets they drive. The larger builders nest: a grid cell holds a
 * card face and an upgrade button, and the detail popup's area reuses the same button. Positions
 * are offsets from the parent's centre, and siblings made later lie above earlier ones, so the
 * order of creation matters. The video button is wired in two steps: the button builder makes it,
 * and the builder around it sets its upgrader afterwards.
 */
#include "collection/armory_widgets.h"

#include "collection/card_controller.h"
#include "collection/card_progress_effect.h"
#include "collection/card_upgraders.h"
#include "collection/card_visual.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/animator_trigger.h"

namespace collection {

using engine::ui::build::Rect;

// Raycasts are turned off so that a label laid over a button lets the tap through;
// CollectionButton relies on this, as its label covers the button's whole area.
engine::ui::Text& CollectionLabel(engine::GameObject& parent, const std::string& name,
                                  const std::string& text, engine::Vector2 position, int fontSize,
                                  engine::Vector2 size) {
  auto& label = Rect(parent, name, size, position).AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  label.SetRaycastTarget(false);
  return label;
}

engine::ui::Image& CollectionPanel(engine::GameObject& parent, const std::string& name,
                                   engine::Vector2 size, engine::Vector2 position, float r,
                                   float g, float b, float a) {
  auto& image = Rect(parent, name, size, position).AddComponent<engine::ui::Image>();
  image.SetColor({r, g, b, a});
  return image;
}

// The Button goes on the panel's own object and its text on a child. Callers that pass an empty
// label fetch that text with GetComponentInChildren and recolour the Image beside the Button, so
// this shape has to stay.
engine::ui::Button& CollectionButton(engine::GameObject& parent, const std::string& name,
                                     const std::string& label, engine::Vector2 position,
                                     engine::Vector2 size, int fontSize) {
  engine::ui::Image& image = CollectionPanel(parent, name, size, position, 0.2f, 0.55f, 0.95f);
  CollectionLabel(image.GetGameObject(), "Label", label, {0, 0}, fontSize, size);
  return image.GetGameObject().AddComponent<engine::ui::Button>();
}

// The outline panel is the root, and its children are placed from `size`. For a 300 by 420 cell
// the background is 284 by 404, leaving a rim of 8 units, the main image is 240 by 189 at height
// 50.4, and the name sits at -84. The visual, progress effect, controller and button are
// components of the root.
CardController& BuildCardFace(engine::GameObject& parent, const std::string& name,
                              engine::Vector2 size, engine::Vector2 position,
                              foundation::ILocalization* localization) {
  engine::ui::Image& outline = CollectionPanel(parent, name, size, position, 1.0f, 0.85f, 0.3f);
  engine::GameObject& root = outline.GetGameObject();
  engine::ui::Image& bg =
      CollectionPanel(root, "Background", {size.x - 16, size.y - 16}, {0, 0}, 0.22f, 0.25f, 0.35f);
  engine::ui::Image& main = CollectionPanel(root, "MainImage", {size.x - 60, size.y * 0.45f},
                                            {0, size.y * 0.12f}, 0.55f, 0.6f, 0.7f);
  auto& visual = root.AddComponent<CardVisual>();
  visual.m_Localization = localization;
  visual.m_BackgroundImage = &outline;
  visual.m_BgImage = &bg;
  visual.m_MainImage = &main;
  visual.m_CannonNameText =
      &CollectionLabel(root, "Name", "", {0, -size.y * 0.2f}, 34, {size.x - 20, 60});
  // The caption is a child of the number, so a card without a level shown hides both.
  engine::ui::Text& levelValue =
      CollectionLabel(root, "Level", "", {-size.x * 0.3f, size.y * 0.27f}, 40, {90, 60});
  visual.m_LevelValue = &levelValue;
  visual.m_LevelLabel =
      &CollectionLabel(levelValue.GetGameObject(), "LevelLabel", "LVL", {0, 48}, 26, {90, 40})
           .GetGameObject();
  // The selection strip lies along the top edge: on a 420-high face its centre is at 203 and it
  // covers 196 to 210.
  engine::GameObject& selected =
      CollectionPanel(root, "Selected", {size.x, 14}, {0, size.y * 0.5f - 7}, 0.3f, 0.9f, 0.4f)
          .GetGameObject();
  visual.m_SelectedBackground = &selected;
  visual.m_SelectedCheckMark =
      &CollectionLabel(root, "CheckMark", "IN USE", {size.x * 0.22f, size.y * 0.4f}, 26, {140, 40})
           .GetGameObject();

  engine::GameObject& progress = Rect(root, "Progress", {size.x - 40, 26}, {0, -size.y * 0.38f});
  CollectionPanel(progress, "Track", {size.x - 40, 26}, {0, 0}, 0.1f, 0.1f, 0.12f);
  engine::ui::Image& fill = CollectionPanel(progress, "Fill", {size.x - 40, 26}, {0, 0}, 1.0f,
                                            0.8f, 0.15f);
  // A filled image shows part of its width by fill amount, so the bar grows without its rect being
  // resized and the track shows through in the rest.
  fill.SetType(engine::ui::Image::Type::Filled);
  fill.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  auto& effect = root.AddComponent<CardProgressEffect>();
  effect.m_ProgressRoot = &progress;
  effect.m_FillProgressImage = &fill;

  auto& cell = root.AddComponent<CardController>();
  cell.m_CardVisual = &visual;
  cell.m_CardProgressEffect = &effect;
  auto& button = root.AddComponent<engine::ui::Button>();
  // The lambda holds the controller by reference, which works because the controller and the
  // button are components of the same object.
  button.onClick.Add([&cell] { cell.OnCardButtonPressed(); });
  return cell;
}

// Builds one content object per state of the button, stacked on the same rect and left active
// here. The component receives a pointer to each, so a new state needs both its content and its
// field set.
CardUpgradeButton& BuildCardUpgradeButton(engine::GameObject& parent, engine::Vector2 position,
                                          float width, foundation::ILocalization* localization) {
  const engine::Vector2 size{width, 110};
  engine::GameObject& root = Rect(parent, "UpgradeButton", size, position);
  auto& button = root.AddComponent<CardUpgradeButton>();
  button.m_Localization = localization;

  engine::GameObject& locked =
      CollectionPanel(root, "Locked", size, {0, 0}, 0.3f, 0.3f, 0.32f).GetGameObject();
  button.m_LockedContent = &locked;
  button.m_UnlockConditionText = &CollectionLabel(locked, "Condition", "", {0, 0}, 30, size);

  engine::GameObject& upgrade = Rect(root, "Upgrade", size, {0, 0});
  button.m_UpgradeContent = &upgrade;
  engine::ui::Button& pay = CollectionButton(upgrade, "UpgradeButton", "", {0, 0}, size);
  pay.GetGameObject().GetComponent<engine::ui::Image>()->SetColor({0.2f, 0.7f, 0.3f, 1.0f});
  button.m_UpgradeButton = &pay;
  button.m_PriceLabel = pay.GetGameObject().GetComponentInChildren<engine::ui::Text>(true);

  engine::GameObject& rv = Rect(root, "UpgradeWithRv", size, {0, 0});
  button.m_UpgradeWithRvContent = &rv;
  engine::ui::Button& rvButton = CollectionButton(rv, "RvButton", "", {0, 0}, size, 36);
  rvButton.GetGameObject().GetComponent<engine::ui::Image>()->SetColor({0.75f, 0.35f, 0.9f, 1.0f});
  button.m_PriceRVLabel = rvButton.GetGameObject().GetComponentInChildren<engine::ui::Text>(true);
  // m_CardUpgrader is still unset at this point, since the upgrader is made after the button;
  // BuildArmoryCardCell and BuildDetailUpgrader fill it in.
  rvButton.GetGameObject().AddComponent<ArmoryButtonUpgradeRv>().m_Button = &rvButton;

  engine::GameObject& overlay =
      CollectionPanel(root, "DisableOverlay", size, {0, 0}, 0.0f, 0.0f, 0.0f, 0.35f).GetGameObject();
  // The overlay is made after both payment buttons and so dims them from above. With raycasts off,
  // taps still reach the button under it.
  overlay.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
  button.m_DisableUpgradeOverlay = &overlay;

  engine::GameObject& max =
      CollectionPanel(root, "LevelMax", size, {0, 0}, 0.85f, 0.65f, 0.1f).GetGameObject();
  CollectionLabel(max, "Label", "MAX", {0, 0}, 44, size);
  button.m_LevelMaxContent = &max;

  engine::GameObject& stack =
      CollectionPanel(root, "CardProgress", size, {0, 0}, 0.15f, 0.2f, 0.3f).GetGameObject();
  engine::ui::Image& bar = CollectionPanel(stack, "Bar", {width - 20, 40}, {0, -25}, 0.3f, 0.6f,
                                           1.0f);
  bar.SetType(engine::ui::Image::Type::Filled);
  bar.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  auto& amount = stack.AddComponent<AmountOfCardsProgressController>();
  amount.m_ProgressBar = &bar;
  amount.m_CardProgressLabel = &CollectionLabel(stack, "Count", "", {0, 22}, 36, {width, 50});
  button.m_CardProgressContent = &amount;

  engine::GameObject& offer =
      CollectionPanel(root, "SpecialOffer", size, {0, 0}, 0.9f, 0.45f, 0.1f).GetGameObject();
  engine::ui::Button& offerButton = CollectionButton(offer, "OfferButton", "OFFER", {0, 0}, size);
  button.m_SpecialOfferContent = &offer;
  button.m_SpecialOfferButton = &offerButton;
  return button;
}

// The root is 120 units higher than the face to make room for the button. With a 300 by 420 face
// the root spans 270 to -270: the face, raised by 60, covers 270 to -150, and the 110-high button
// centred at -215 covers -160 to -270, which leaves a gap of 10.
ArmoryCardUpgrader& BuildArmoryCardCell(engine::GameObject& parent, const std::string& name,
                                        engine::Vector2 position,
                                        foundation::ILocalization* localization) {
  engine::GameObject& root = Rect(parent, name, {kCardCellSize.x, kCardCellSize.y + 120}, position);
  CardController& face = BuildCardFace(root, "Card", kCardCellSize, {0, 60}, localization);
  CardUpgradeButton& button =
      BuildCardUpgradeButton(root, {0, -kCardCellSize.y * 0.5f - 5}, kCardCellSize.x, localization);
  engine::GameObject& badge =
      CollectionPanel(root, "NewCard", {110, 50}, {kCardCellSize.x * 0.35f, kCardCellSize.y * 0.5f + 50},
                      0.9f, 0.2f, 0.2f)
          .GetGameObject();
  CollectionLabel(badge, "Label", "NEW", {0, 0}, 30, {110, 50});
  badge.SetActive(false);
  engine::GameObject& upgradeBadge = Rect(root, "UpgradeCardNotification", {50, 50},
                                          {-kCardCellSize.x * 0.4f, kCardCellSize.y * 0.5f + 50});
  auto& trigger = root.AddComponent<foundation::AnimatorTrigger>();
  auto& upgrader = root.AddComponent<ArmoryCardUpgrader>();
  upgrader.m_CardController = &face;
  upgrader.m_CardUpgradeButton = &button;
  upgrader.m_AnimatorTrigger = &trigger;
  upgrader.m_CoinsTarget = face.GetGameObject().GetComponent<engine::ui::RectTransform>();
  upgrader.m_NewCardNotification = &badge;
  upgrader.m_UpgradeCardNotification = &upgradeBadge;
  // The search includes inactive children, so the video button is found whichever content is
  // showing. Without this link it would have no upgrader to act on.
  if (auto* rv = button.GetGameObject().GetComponentInChildren<ArmoryButtonUpgradeRv>(true)) {
    rv->m_CardUpgrader = &upgrader;
  }
  return upgrader;
}

// Wired like a grid cell but without a face: a wide bar takes its place and is the coins' target.
// The bar covers heights 80 to 40 and the button, centred at -40, covers 15 to -95, inside the
// root's 110 to -110.
ArmoryCardDetailCardUpgrader& BuildDetailUpgrader(engine::GameObject& parent,
                                                  engine::Vector2 position,
                                                  foundation::ILocalization* localization) {
  engine::GameObject& root = Rect(parent, "CardUpgrader", {700, 220}, position);
  engine::GameObject& progress = Rect(root, "Progress", {640, 40}, {0, 60});
  CollectionPanel(progress, "Track", {640, 40}, {0, 0}, 0.1f, 0.1f, 0.12f);
  engine::ui::Image& fill = CollectionPanel(progress, "Fill", {640, 40}, {0, 0}, 1.0f, 0.8f, 0.15f);
  fill.SetType(engine::ui::Image::Type::Filled);
  fill.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  auto& effect = progress.AddComponent<CardProgressEffect>();
  effect.m_ProgressRoot = &progress;
  effect.m_FillProgressImage = &fill;
  CardUpgradeButton& button = BuildCardUpgradeButton(root, {0, -40}, 520, localization);
  auto& trigger = root.AddComponent<foundation::AnimatorTrigger>();
  auto& upgrader = root.AddComponent<ArmoryCardDetailCardUpgrader>();
  upgrader.m_CardProgressEffect = &effect;
  upgrader.m_CardUpgradeButton = &button;
  upgrader.m_AnimatorTrigger = &trigger;
  upgrader.m_CoinsTarget = progress.GetComponent<engine::ui::RectTransform>();
  if (auto* rv = button.GetGameObject().GetComponentInChildren<ArmoryButtonUpgradeRv>(true)) {
    rv->m_CardUpgrader = &upgrader;
  }
  return upgrader;
}

}  // namespace collection
