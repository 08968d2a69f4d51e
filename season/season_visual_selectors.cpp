/*
 * Puts the season's current look on an image or a label. Init stores the source of the look and
 * the target, and SelectAssets asks that source afresh each time it runs, so a new season shows up
 * at the next enabling. Until a source and a target exist, SelectAssets does nothing.
 */
#include "season/season_visual_selectors.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "foundation/localization/i_localization.h"

namespace season {

void SeasonsSpriteSelector::Init(VisualConfigSource source, SpriteType type, engine::ui::Image* image) {
  m_VisualConfig = std::move(source);
  m_SpriteType = type;
  m_Image = engine::Handle<engine::ui::Image>(image ? image : GetGameObject().GetComponent<engine::ui::Image>());
  // An object already on show may have been enabled before it had a source, so it is dressed here;
  // a hidden one waits for OnEnable.
  if (GetGameObject().ActiveInHierarchy()) SelectAssets();
}

void SeasonsSpriteSelector::SelectAssets() {
  engine::ui::Image* image = m_Image.Get();
  if (!image || !m_VisualConfig) return;
  const SeasonVisualConfig config = VisualConfig();
  switch (m_SpriteType) {
    case SpriteType::Artwork: image->SetSprite(config.m_Artwork); return;
    case SpriteType::BigIcon: image->SetSprite(config.m_IconBig); return;
    case SpriteType::SmallIcon: image->SetSprite(config.m_IconSmall); return;
    case SpriteType::SeasonPassBackground: image->SetSprite(config.m_SeasonPassBackground); return;
  }
  // Reached only by a value outside the enum, as each case returns.
  engine::log::Error("Season sprite selector on '{}': spriteType {} is out of range", GetGameObject().Name(),
                     static_cast<int>(m_SpriteType));
}

void SeasonsTitleSelector::Init(VisualConfigSource source, foundation::ILocalization* localization,
                                engine::ui::Text* label) {
  m_VisualConfig = std::move(source);
  m_Localization = localization;
  m_Label = engine::Handle<engine::ui::Text>(label ? label : GetGameObject().GetComponent<engine::ui::Text>());
  if (GetGameObject().ActiveInHierarchy()) SelectAssets();
}

void SeasonsTitleSelector::SelectAssets() {
  engine::ui::Text* label = m_Label.Get();
  if (!label || !m_VisualConfig) return;
  // The key is read anew on each run, and so is its translation.
  const std::string key = VisualConfig().m_SeasonKey;
  label->SetText(m_Localization ? m_Localization->GetTranslation(key) : key);
}

}  // namespace season
