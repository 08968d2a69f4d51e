/*
 * Paints one card face from plain values. The two setup calls, one for a deck slot and one for the
 * armory, set the sprite and the translated name, then go through the same level, background and
 * selection steps. Widgets sit behind handles, and an unset one is skipped while the others are
 * still painted.
 */
#include "collection/card_visual.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "foundation/localization/i_localization.h"

namespace collection {

void CardVisual::Inject(engine::di::Container& container) {
  if (!m_Localization) m_Localization = container.TryResolve<foundation::ILocalization>();
}

std::string CardVisual::Translate(const std::string& key) const {
  return m_Localization ? m_Localization->GetTranslation(key) : key;
}

void CardVisual::SetupForDeck(const std::string& mainImage, const std::string& keyName, int level,
                              bool isDefault, bool isMax, bool hideOutline, bool showLevel) {
  if (auto* image = m_MainImage.Get()) image->SetSprite(mainImage);
  // Drops the locked material that an earlier SetupForArmory call may have left on this card.
  m_MainImageMaterial.clear();
  if (auto* name = m_CannonNameText.Get()) name->SetText(Translate(keyName));
  SetLevel(showLevel, level, isMax);
  SetBackground(isDefault, hideOutline);
  SetSelectedStateVisibility(false);
}

void CardVisual::SetupForArmory(const std::string& backgroundImage, const std::string& keyName,
                                int level, bool isSelected, bool isUnlocked, bool isMax) {
  if (auto* image = m_MainImage.Get()) image->SetSprite(backgroundImage);
  m_MainImageMaterial = isUnlocked ? std::string() : m_LockedMaterial;
  if (auto* name = m_CannonNameText.Get()) name->SetText(Translate(keyName));
  SetLevel(isUnlocked, level, isMax);
  SetBackground(!isUnlocked, false);
  SetSelectedStateVisibility(isSelected);
}

// Level 7 gives "7" at size 60; a maxed card gives the translated text at size 40 and hides the
// label. Both branches set the size, since the same text may have shown the other kind before.
void CardVisual::SetLevel(bool isVisible, int level, bool isMax) {
  engine::ui::Text* text = m_LevelValue.Get();
  if (text) text->GetGameObject().SetActive(isVisible);
  if (!isVisible) return;
  if (auto* label = m_LevelLabel.Get()) label->SetActive(!isMax);
  if (!text) return;
  if (isMax) {
    text->SetText(Translate(ArmoryUpgradeMaxKey));
    text->SetFontSize(kMaxLevelFontSize);
  } else {
    text->SetText(std::to_string(level));
    text->SetFontSize(kLevelFontSize);
  }
}

// A default or locked card never has an outline; forceDisableOutline can only take it away from
// the others.
void CardVisual::SetBackground(bool isDefaultOrLocked, bool forceDisableOutline) {
  engine::ui::Image* bg = m_BgImage.Get();
  engine::ui::Text* name = m_CannonNameText.Get();
  engine::ui::Image* outline = m_BackgroundImage.Get();
  if (bg) bg->SetSprite(isDefaultOrLocked ? m_BgSpriteLocked : m_BgSpriteActive);
  if (name) name->SetColor(isDefaultOrLocked ? m_TextColorDefault : m_TextColorNormal);
  if (outline) outline->SetEnabled(!isDefaultOrLocked && !forceDisableOutline);
}

void CardVisual::SetSelectedStateVisibility(bool visible) {
  if (auto* bg = m_SelectedBackground.Get()) bg->SetActive(visible);
  if (auto* mark = m_SelectedCheckMark.Get()) mark->SetActive(visible);
}

}  // namespace collection
