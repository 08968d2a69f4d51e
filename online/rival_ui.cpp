/*
 * Draws a player's profile into whichever views are set and opens that player's tooltip on a
 * press. Refresh stores the profile that OnClick reads later, Inject supplies the services the
 * tooltip needs, and the first Update attaches the button listener that OnDestroy removes.
 */
#include "online/rival_ui.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_true_pvp_manager.h"
#include "online/opponent_tooltip.h"

namespace online {

void SetPlayerName(engine::ui::Text& text, const std::string& name) {
  text.SetRichText(false);
  text.SetText(name);
}

void RivalUI::Refresh(const game::UserProfile& userProfile, int leagueId, const game::IDioramaProgressData* progressData,
                      bool hasShield) {
  // Kept as a copy because a press comes later, when the caller's profile may be gone.
  m_UserProfile = userProfile;
  m_LeagueId = leagueId;
  if (engine::ui::Text* name = m_RivalName.Get()) SetPlayerName(*name, userProfile.Name);
  if (engine::ui::Image* avatar = m_RivalAvatar.Get()) avatar->SetSprite(userProfile.Avatar);
  if (engine::GameObject* flags = m_FlagContainer.Get()) flags->SetActive(!userProfile.IsPlayer);
  if (engine::ui::Image* flag = m_RivalFlag.Get()) flag->SetSprite(userProfile.Flag);
  if (engine::ui::Text* level = m_RivalLevel.Get()) {
    // The index counts from zero, so index 4 is shown as "5".
    level->SetText(progressData ? std::to_string(progressData->DioramaIndex() + 1) : std::string());
  }
  // m_ForceHideShield starts true, so a shield appears only after the owner has cleared it.
  if (engine::GameObject* shield = m_RivalShieldContainer.Get()) shield->SetActive(hasShield && !m_ForceHideShield);
}

void RivalUI::Inject(engine::di::Container& c) {
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
}

void RivalUI::Update() {
  // Binds once, on the first update, so m_Button can still be assigned after the component is
  // added.
  if (m_Bound) return;
  m_Bound = true;
  if (engine::ui::Button* button = m_Button.Get()) m_ClickToken = button->onClick.Add([this] { OnClick(); });
}

void RivalUI::OnDestroy() {
  if (engine::ui::Button* button = m_Button.Get()) button->onClick.Remove(m_ClickToken);
  m_ClickToken = 0;
}

void RivalUI::OnClick() {
  if (!m_ShowTooltipOnClick || m_UserProfile.IsPlayer || !m_UIFrame || !m_TruePvpManager) return;
  // Without an avatar view the tooltip is anchored to the widget itself.
  const engine::GameObject& anchor = m_RivalAvatar.Get() ? m_RivalAvatar.Get()->GetGameObject() : GetGameObject();
  const auto* rect = anchor.GetComponent<engine::ui::RectTransform>();
  OpenOpponentTooltip(*m_UIFrame, *m_TruePvpManager, m_UserProfile.UserId,
                      rect ? rect->WorldPosition() : engine::Vector2{}, m_ShowAttackButtonOnTooltip);
}

}  // namespace online
