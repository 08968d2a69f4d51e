/*
 * Shows the match maker's current match inside the level. The rival configurator and the flag
 * controller take their services in Inject, then in Start both subscribe to the match event and
 * read the match that may already exist, since the event does not fire again for it; OnDestroy
 * removes the listener. The card widget has no subscription and reads the running attack each time
 * it is enabled. The functions at the end assemble the objects and connect the handles these
 * components rely on.
 */
#include "online/match_widgets.h"

#include <string>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/economy/i_card_data.h"
#include "online/i_match_maker.h"
#include "online/i_true_pvp_manager.h"
#include "online/rival_ui.h"
#include "online/rival_ui_setup.h"

namespace online {

namespace {

// An unset or expired handle is skipped, so optional widgets need no test by the caller. A
// component handle switches the whole object it sits on.
template <class T>
void SetActive(const engine::Handle<T>& handle, bool active) {
  if (T* item = handle.Get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      item->SetActive(active);
    } else {
      item->GetGameObject().SetActive(active);
    }
  }
}

}  // namespace

// ---- RivalConfigurator ----

void RivalConfigurator::Inject(engine::di::Container& c) {
  // A service assigned before injection is kept, so the container is asked only for what is still
  // null.
  if (!m_MatchMaker) m_MatchMaker = &c.Resolve<IMatchMaker>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
}

void RivalConfigurator::Start() {
  if (!m_MatchMaker) {
    GetGameObject().SetActive(false);
    return;
  }
  // The listener captures this, so the token must be kept and removed in OnDestroy; a later match
  // would otherwise call into a destroyed component.
  m_Token = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& match) { Setup(match); });
  m_Subscribed = true;
  // A default match has mode Normal and no rivals, so an empty list is taken as no match yet;
  // Bonus is excepted because its element needs no rival. The subscription stays in place while
  // the object is hidden, and the next match shows it again through Setup.
  const game::Match& current = m_MatchMaker->CurrentMatch();
  // Before the first match there is nothing to show.
  if (current.Rivals.empty() && current.GameMode != game::GameMode::Bonus) {
    GetGameObject().SetActive(false);
    return;
  }
  Setup(current);
}

void RivalConfigurator::OnDestroy() {
  if (m_Subscribed && m_MatchMaker) m_MatchMaker->OnMatchMakerSetup.Remove(m_Token);
  m_Subscribed = false;
}

void RivalConfigurator::Setup(const game::Match& match) {
  GetGameObject().SetActive(true);
  // Everything goes off first, so a two-rival match followed by a single-rival one does not leave
  // both sides visible.
  SetActive(m_RivalVsOneTrueAttackDefence, false);
  SetActive(m_RivalVsOne, false);
  SetActive(m_RivalVsTwo, false);
  SetActive(m_RivalBonus, false);
  SetActive(m_RivalBoss, false);
  const bool server = m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled();
  auto fill = [&match](const engine::Handle<RivalUISetup>& side) {
    if (RivalUISetup* s = side.Get()) {
      s->GetGameObject().SetActive(true);
      s->RefreshRivalUI(match.Rivals);
    }
  };
  switch (match.GameMode) {
    case game::GameMode::Normal:
    case game::GameMode::AI:
      // With server PvP on and the special side set, only that side is filled. With it unset,
      // m_RivalVsOne is filled and the next line does nothing; with server PvP off, m_RivalVsOne
      // is used either way.
      if (!server || !m_RivalVsOneTrueAttackDefence) fill(m_RivalVsOne);
      if (server) fill(m_RivalVsOneTrueAttackDefence);
      break;
    case game::GameMode::Multifaction: fill(m_RivalVsTwo); break;
    case game::GameMode::Bonus: SetActive(m_RivalBonus, true); break;
    case game::GameMode::Boss: SetActive(m_RivalBoss, true); break;
  }
}

// ---- OpponentCardWidget ----

void OpponentCardWidget::Inject(engine::di::Container& c) {
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
}

void OpponentCardWidget::OnEnable() {
  if (!m_TruePvpManager || !m_TruePvpManager->IsFeatureEnabled()) return;
  const TruePvpGameplayAttackData* attack = m_TruePvpManager->PvpAttackData();
  // The conditional yields a temporary shared pointer whose life the reference extends, so the
  // card stays held until this method returns.
  const auto& card = attack ? attack->RivalData.GameplayArmoryData.MobCardData : nullptr;
  // Without an opponent's card it keeps what it showed.
  if (!card) return;
  if (engine::ui::Image* image = m_CardImage.Get()) image->SetSprite(card->MainImageRival());
  if (engine::ui::Text* level = m_LevelText.Get()) level->SetText(std::to_string(card->Level()));
}

// ---- OpponentFlagController ----

void OpponentFlagController::Inject(engine::di::Container& c) {
  if (!m_MatchMaker) m_MatchMaker = &c.Resolve<IMatchMaker>();
}

void OpponentFlagController::Start() {
  if (!m_MatchMaker) return;
  m_Token = m_MatchMaker->OnMatchMakerSetup.Add([this](const game::Match& match) {
    if (const game::UserProfile* rival = OnMatch(match)) {
      engine::log::Info("Opponent flag: the base {} of team {} flies {}'s flag",
                        GetGameObject().Name(), Team(), rival->Name);
    }
  });
  m_Subscribed = true;
  // A revenge or a counter-attack makes its match in the frame its level is built, before the
  // bases start: the current match is theirs. An older one shows until the level's own is made.
  if (const game::UserProfile* rival = OnMatch(m_MatchMaker->CurrentMatch())) {
    engine::log::Info(
        "Opponent flag: the base {} of team {} starts with {}'s flag (the current match)",
        GetGameObject().Name(), Team(), rival->Name);
  }
}

void OpponentFlagController::OnDestroy() {
  if (m_Subscribed && m_MatchMaker) m_MatchMaker->OnMatchMakerSetup.Remove(m_Token);
  m_Subscribed = false;
}

const game::UserProfile* OpponentFlagController::OnMatch(const game::Match& match) {
  engine::ui::Image* flag = m_PlayerProfileFlag.Get();
  // Team numbers start at 1 and slots at 0: with two rivals, team 2 reads slot 1 and team 3 hides
  // the flag. The test for t < 1 is needed because team 0 would pass the size comparison and then
  // index before the first slot.
  const int t = Team();
  // A match of another mode, or with fewer rivals than the team's number, leaves the flag
  // hidden (and hides one that an earlier match showed).
  if ((match.GameMode != game::GameMode::Normal && match.GameMode != game::GameMode::Multifaction) ||
      t < 1 || static_cast<std::size_t>(t) > match.Rivals.size()) {
    if (flag) flag->GetGameObject().SetActive(false);
    return nullptr;
  }
  if (!flag) return nullptr;
  flag->GetGameObject().SetActive(true);
  const game::UserProfile& rival = match.Rivals[static_cast<std::size_t>(t - 1)].UserProfile;
  flag->SetSprite(rival.Avatar);
  if (engine::ui::Text* name = m_PlayerName.Get()) name->SetText(rival.Name);
  // The pointer leads into the match's own rival list, so it must be used before that match is
  // replaced; both callers only log the name at once.
  return &rival;
}

// ---- building ----

namespace {

namespace build = engine::ui::build;

RivalUI& BuildLevelRival(engine::GameObject& parent, const std::string& name, engine::Vector2 position) {
  engine::GameObject& root = build::Rect(parent, name, {300, 110}, position);
  auto& widget = root.AddComponent<RivalUI>();
  widget.m_RivalAvatar = &build::Panel(root, "Avatar", {90, 90}, {-100, 0});
  widget.m_RivalName = &build::Label(root, "Name", "", {50, 0}, 36);
  widget.m_RivalName->GetGameObject().GetComponent<engine::ui::RectTransform>()->SetSizeDelta({200, 60});
  return widget;
}

RivalUISetup& BuildLevelSide(engine::GameObject& parent, const std::string& name, int rivals) {
  engine::GameObject& root = build::Rect(parent, name, {620, 120}, {0, 0});
  auto& side = root.AddComponent<RivalUISetup>();
  for (int k = 0; k < rivals; ++k) {
    // Two widgets 300 wide stand 320 apart, which leaves a gap of 20 and fills the side's 620. A
    // third would land on the second, so the layout holds two at most.
    const float x = rivals == 1 ? 0.0f : (k == 0 ? -160.0f : 160.0f);
    side.m_RivalUIList.emplace_back(&BuildLevelRival(root, "Rival" + std::to_string(k + 1), {x, 0}));
  }
  // The side stays hidden until Setup picks it for the match's mode.
  root.SetActive(false);
  return side;
}

}  // namespace

RivalConfigurator& BuildLevelRivals(engine::GameObject& parent, engine::Vector2 position) {
  engine::GameObject& root = build::Rect(parent, "RivalConfigurator", {620, 120}, position);
  // The server-mode side and the bonus element are left unset here; Setup skips unset handles, so
  // single-rival levels use m_RivalVsOne in both PvP modes.
  auto& configurator = root.AddComponent<RivalConfigurator>();
  configurator.m_RivalVsOne = &BuildLevelSide(root, "RivalVsOne", 1);
  configurator.m_RivalVsTwo = &BuildLevelSide(root, "RivalVsTwo", 2);
  engine::GameObject& boss = build::Label(root, "RivalBoss", "BOSS", {0, 0}, 52).GetGameObject();
  boss.SetActive(false);
  configurator.m_RivalBoss = &boss;
  return configurator;
}

OpponentCardWidget& BuildOpponentCardWidget(engine::GameObject& parent, engine::Vector2 position) {
  engine::GameObject& root = build::Rect(parent, "OpponentCard", {220, 300}, position);
  auto& widget = root.AddComponent<OpponentCardWidget>();
  build::Label(root, "Caption", "Opponent", {0, 130}, 34);
  widget.m_CardImage = &build::Panel(root, "Image", {180, 200}, {0, 10});
  widget.m_LevelText = &build::Label(root, "Level", "", {0, -120}, 36);
  return widget;
}

OpponentFlagController& AddOpponentFlag(engine::GameObject& base) {
  auto& controller = base.AddComponent<OpponentFlagController>();
  engine::GameObject& flag = base.CreateChild("OpponentFlag");
  controller.m_PlayerProfileFlag = &flag.AddComponent<engine::ui::Image>();
  // The name is a child of the flag, so switching the flag's object shows or hides both.
  controller.m_PlayerName = &flag.CreateChild("Name").AddComponent<engine::ui::Text>();
  flag.SetActive(false);
  return controller;
}

}  // namespace online
