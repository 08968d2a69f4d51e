#include "online/rival_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace online {

void SetPlayerName(engine::ui::Text& text, const std::string& name) {
  text.SetRichText(false);
  text.SetText(name);
}

void RivalUI::Refresh(const UserProfile& userProfile, int leagueId, const home::IDioramaProgressData* progressData,
                      bool hasShield) {
  m_UserProfile = userProfile;
  m_LeagueId = leagueId;
  if (engine::ui::Text* name = m_RivalName.Get()) SetPlayerName(*name, userProfile.Name);
  if (engine::ui::Image* avatar = m_RivalAvatar.Get()) avatar->SetSprite(userProfile.Avatar);
  if (engine::GameObject* flags = m_FlagContainer.Get()) flags->SetActive(!userProfile.IsPlayer);
  if (engine::ui::Image* flag = m_RivalFlag.Get()) flag->SetSprite(userProfile.Flag);
  if (engine::ui::Text* level = m_RivalLevel.Get()) {
    level->SetText(progressData ? std::to_string(progressData->DioramaIndex() + 1) : std::string());
  }
  if (engine::GameObject* shield = m_RivalShieldContainer.Get()) shield->SetActive(hasShield && !m_ForceHideShield);
}

}  // namespace online
