// The profile screens and their parts: avatar tiles, the edit panel, the player's and another
// player's profile, and the home screen's profile widget.

#include <algorithm>
#include <chrono>
#include <regex>
#include <utility>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_tab.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/i_stars_manager.h"
#include "online/avatar_container.h"
#include "online/direct_attack.h"
#include "online/i_player_profile_manager.h"
#include "online/i_server_manager.h"
#include "online/i_true_pvp_manager.h"
#include "online/matchmaking_screens.h"
#include "online/opponent_profile_screen.h"
#include "online/player_profile_manager.h"
#include "online/player_profile_widget.h"
#include "online/profile_edit_screen.h"
#include "online/profile_names.h"
#include "online/profile_screen.h"
#include "online/profile_tabs.h"
#include "online/rival_ui.h"

namespace online {

namespace build = engine::ui::build;

// The pattern is compiled once, at the first call, and regex_match demands that it covers the
// whole name. "Ann-7" passes, while "Ann 7" fails on the space and "Ann_7" on the underscore; an
// empty name fails because of the +. Length is not checked here.
bool IsValidProfileName(const std::string& name) {
  static const std::regex kName(R"(^[a-zA-Z0-9.!#+%:<>,\(\)\\\/\$\?\-]+$)");
  return std::regex_match(name, kName);
}

std::vector<std::string> GenericAvatarIds() {
  std::vector<std::string> ids;
  // The ids come out as AvatarsGenericMale_0 to _3, then AvatarsGenericFemale_0 to _3, eight in
  // all. ProfileEditScreen::Init lays them out in this order, four to a row, so a sheet fills one
  // row of the grid.
  for (const char* sheet : {"AvatarsGenericMale", "AvatarsGenericFemale"}) {
    for (int i = 0; i < 4; ++i) ids.push_back(std::string(sheet) + "_" + std::to_string(i));
  }
  return ids;
}

// Counts exact matches over the whole life of the animator: m_Fired is appended to and never
// cleared, so a screen opened twice has "Open" counted twice.
int ProfileAnimator::Count(const std::string& trigger) const {
  return static_cast<int>(std::count(m_Fired.begin(), m_Fired.end(), trigger));
}

namespace {

// Adds a handler to an event and returns its removal.
template <class Sig, class F>
std::function<void()> Listen(engine::Event<Sig>& event, F handler) {
  // The token identifies this one handler. The removal keeps the event by reference, so the event
  // has to be alive when the removal is called.
  const engine::EventToken token = event.Add(std::move(handler));
  return [&event, token] { event.Remove(token); };
}

// Clearing after the removals makes a second call harmless, which matters because the screens call
// this both at the closing and at the next opening.
void RemoveAll(std::vector<std::function<void()>>& listeners) {
  for (auto& remove : listeners) remove();
  listeners.clear();
}

// An empty or dead handle is skipped, so optional parts of a screen need no check at the caller.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// The last field, IsFocused, starts false; the opponent's screen sets it afterwards for the row of
// the profile's owner.
ProfileLeagueRow RowOf(const rpc::PlayerData& p, bool isPlayer) {
  return {p.UserId, p.DisplayName, p.AvatarId, p.CountryCode, p.Points, p.PositionInRanking, isPlayer, false};
}

}  // namespace

// ---- AvatarContainer ----

void AvatarContainer::Awake() {
  // m_ButtonBound lets Awake run more than once without a second click handler. A call made before
  // m_Button is set binds nothing and leaves the flag down, so a later call can still bind.
  if (engine::ui::Button* button = m_Button.Get(); button && !m_ButtonBound) {
    m_ButtonToken = button->onClick.Add([this] { OnClickDo(); });
    m_ButtonBound = true;
  }
}

void AvatarContainer::OnDestroy() {
  // The token means something only while the flag is up, so a tile that never bound its button
  // removes nothing.
  if (engine::ui::Button* button = m_Button.Get(); button && m_ButtonBound) button->onClick.Remove(m_ButtonToken);
  m_ButtonBound = false;
}

// Expects the image and selection handles to be set already, since it writes to them at once. The
// button is not touched here: the click handler comes from Awake and reads m_OnClickAction at the
// press, so the two may come in either order.
void AvatarContainer::Init(std::string avatarId, const std::string& picture, bool isSelected,
                           std::function<void(const std::string&)> onClick) {
  AvatarId = std::move(avatarId);
  SetAvatarSprite(picture);
  SetSelected(isSelected);
  m_OnClickAction = std::move(onClick);
}

void AvatarContainer::SetAvatarSprite(const std::string& picture) {
  if (engine::ui::Image* image = m_AvatarImage.Get()) image->SetSprite(picture);
}

void AvatarContainer::SetSelected(bool selected) { SetActive(m_SelectedImage, selected); }

std::string AvatarContainer::GetAvatarSprite() const {
  const engine::ui::Image* image = m_AvatarImage.Get();
  return image ? image->Sprite() : std::string();
}

// The tile reports its id and leaves its own mark alone; whoever receives the click decides which
// tile is selected.
void AvatarContainer::OnClickDo() {
  if (m_OnClickAction) m_OnClickAction(AvatarId);
}

// ---- ProfileEditScreen ----

void ProfileEditScreen::Inject(engine::di::Container& c) {
  // A service already set is kept, so a second injection changes nothing. The frame is the one
  // optional service here: without it a save runs with no loading screen.
  if (!m_PlayerProfileManager) m_PlayerProfileManager = &c.Resolve<IPlayerProfileManager>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  if (!m_Avatars) m_Avatars = &c.Resolve<AvatarSpriteService>();
}

std::string ProfileEditScreen::ProfileName() const {
  return m_PlayerProfileManager ? m_PlayerProfileManager->PlayerProfile().Name : std::string();
}

void ProfileEditScreen::Init(const game::UserProfile& userProfile) {
  // Opened again: the last opening's listeners go first.
  Discard();
  // The choice starts at the current avatar, so a save without picking a tile compares equal in
  // Save and leaves the avatar as it is.
  m_ChosenAvatarId = userProfile.AvatarId;
  const std::string picture = m_Avatars ? m_Avatars->GetAvatarSprite(userProfile.AvatarId) : userProfile.AvatarId;
  if (AvatarContainer* big = m_PlayerAvatarContainer.Get()) big->SetAvatarSprite(picture);
  engine::ui::InputField* input = m_NameInput.Get();
  // A default name is shown as an empty field. If the player leaves it empty, ExitEdit puts the
  // profile's name back before Save compares, so the default name is not sent as a change.
  const bool defaultName = m_PlayerProfileManager && m_PlayerProfileManager->IsDefaultName(userProfile.Name);
  if (input) input->SetTextWithoutNotify(defaultName ? std::string() : userProfile.Name);
  // The tiles are rebuilt at each opening. The old ones are destroyed through their handles and
  // the list is emptied, or the grid would double and SetSelectedIndex would walk over dead tiles.
  for (auto& tile : m_AvatarContainersList) {
    if (AvatarContainer* t = tile.Get()) engine::Destroy(&t->GetGameObject());
  }
  m_AvatarContainersList.clear();
  if (engine::GameObject* content = m_AvatarContentTransform.Get()) {
    const std::vector<std::string> ids = GenericAvatarIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Columns come from i % 4 and rows from the integer division i / 4. Tile 0 lands at (-360,
      // 120) and tile 5, in column 1 of row 1, at (-120, -120).
      const float x = -360.0f + 240.0f * static_cast<float>(i % 4);
      const float y = 120.0f - 240.0f * static_cast<float>(i / 4);
      engine::GameObject& cell = build::Rect(*content, "Avatar", {200, 200}, {x, y});
      auto& tile = cell.AddComponent<AvatarContainer>();
      tile.m_AvatarImage = &build::Panel(cell, "Image", {200, 200}, {0, 0});
      engine::GameObject& mark = build::Rect(cell, "Selected", {220, 220}, {0, 0});
      build::Label(mark, "Label", "*", {80, 80}, 40);
      tile.m_SelectedImage = &mark;
      tile.m_Button = &cell.AddComponent<engine::ui::Button>();
      // The button exists only from the line above, so Awake is called by hand to bind the click;
      // its flag keeps a further Awake from binding twice.
      tile.Awake();
      // The tile gets the id and the picture separately: the id goes back to SetSelectedIndex at a
      // tap, the picture is just what is drawn. Without the sprite service the id itself serves as
      // the sprite name.
      tile.Init(ids[i], m_Avatars ? m_Avatars->GetAvatarSprite(ids[i]) : ids[i], false,
                [this](const std::string& id) { SetSelectedIndex(id); });
      m_AvatarContainersList.emplace_back(&tile);
    }
  }
  // These listeners belong to the panel's own list, apart from the list of the screen around it,
  // and stay until Discard.
  if (input) {
    m_Listeners.push_back(Listen(input->onValueChanged, [this](const std::string& text) { OnTextValueChanged(text); }));
  }
  if (engine::ui::Button* enter = m_EnterEditButton.Get()) m_Listeners.push_back(Listen(enter->onClick, [this] { EnterEdit(); }));
  if (engine::ui::Button* save = m_SaveEditButton.Get()) m_Listeners.push_back(Listen(save->onClick, [this] { ExitEdit(); }));
}

// Removes the input and button listeners but keeps the tiles and the chosen avatar; the next Init
// replaces those.
void ProfileEditScreen::Discard() { RemoveAll(m_Listeners); }

void ProfileEditScreen::OnTextValueChanged(const std::string& text) {
  // Empty text is let through so that the player can clear the field before typing; ExitEdit deals
  // with a field left empty.
  if (m_IgnoreTextValidation || text.empty() || IsValidProfileName(text)) return;
  // One bad character puts the whole field back to the saved name, not just to the text before it.
  // Setting it without notifying keeps this handler from being called again by its own change.
  if (engine::ui::InputField* input = m_NameInput.Get()) input->SetTextWithoutNotify(ProfileName());
}

// Marks the tile whose id matches and unmarks the others, then shows the choice in the big
// picture. Nothing is sent yet: the choice waits in m_ChosenAvatarId until Save. An id without a
// tile leaves no tile marked but is still taken.
void ProfileEditScreen::SetSelectedIndex(const std::string& avatarId) {
  for (auto& tile : m_AvatarContainersList) {
    if (AvatarContainer* t = tile.Get()) t->SetSelected(t->AvatarId == avatarId);
  }
  if (AvatarContainer* big = m_PlayerAvatarContainer.Get()) {
    big->SetAvatarSprite(m_Avatars ? m_Avatars->GetAvatarSprite(avatarId) : avatarId);
  }
  m_ChosenAvatarId = avatarId;
}

void ProfileEditScreen::EnterEdit() {
  if (engine::ui::InputField* input = m_NameInput.Get()) {
    // The field is kept locked outside editing, so it is unlocked before it is given the input
    // focus.
    input->SetInteractable(true);
    input->ActivateInputField();
  }
  // Raised last, when the field is ready; the profile screen answers by firing its EditEnter
  // trigger.
  OnEnterEdit.Invoke();
}

void ProfileEditScreen::ExitEdit() {
  engine::ui::InputField* input = m_NameInput.Get();
  if (input) {
    // Locked before the save, so the name cannot be typed over while the server's answer is
    // awaited.
    input->SetInteractable(false);
    if (input->GetText().empty()) input->SetTextWithoutNotify(ProfileName());
  }
  // The answer may come after this panel is destroyed. m_Alive dies with the panel, so an expired
  // pointer tells the callback that it must not touch the captured this.
  std::weak_ptr<bool> alive = m_Alive;
  Save([this, alive] {
    if (alive.expired()) return;
    // The field takes the name the manager holds at this point, so after a refused edit the typed
    // text gives way to the name still in force.
    if (engine::ui::InputField* field = m_NameInput.Get()) field->SetTextWithoutNotify(ProfileName());
    // Raised after the answer, or at once when there was nothing to send. If the screen has closed
    // meanwhile, its listener is gone and the event reaches nobody there.
    OnExitEdit.Invoke();
  });
}

// Runs done at once when there is no manager or no change, otherwise after the server's answer,
// accepted or not. The edit mode can thus end in the same way in each case.
void ProfileEditScreen::Save(std::function<void()> done) {
  if (!m_PlayerProfileManager) {
    done();
    return;
  }
  const game::UserProfile& profile = m_PlayerProfileManager->PlayerProfile();
  const engine::ui::InputField* input = m_NameInput.Get();
  // Without an input field the name counts as unchanged, and the avatar alone decides whether
  // something is sent.
  const std::string name = input ? input->GetText() : profile.Name;
  if (name == profile.Name && m_ChosenAvatarId == profile.AvatarId) {
    done();
    return;
  }
  // Counted at sending, so an update the server refuses counts too.
  ++m_UpdatesSent;
  foundation::UIFrame* frame = m_UIFrame;
  // Opened before the request, so that even an answer given inside the UpdateUserProfile call
  // finds the loading screen there to close.
  if (frame) frame->Open<foundation::LoadingScreen>();
  engine::log::Info("Profile: sending the name {} and the avatar {}", name, m_ChosenAvatarId);
  std::weak_ptr<bool> alive = m_Alive;
  m_PlayerProfileManager->UpdateUserProfile(name, m_ChosenAvatarId, profile.CountryCode,
                                            [frame, alive, done](bool ok) {
                                              if (alive.expired()) return;
                                              if (frame) frame->TryClose<foundation::LoadingScreen>();
                                              // A refusal is logged and then treated like a
                                              // success: done still runs, which ends the edit
                                              // mode.
                                              if (!ok) {
                                                engine::log::Error(
                                                    "Profile: the server did not take the edit; the profile stays "
                                                    "as it was");
                                              }
                                              done();
                                            });
}

// ---- ProfileScreen ----

namespace {

// The tab and its button sit on the same object, so moving the tab among its siblings moves the
// button along with it.
foundation::UITab& BuildTab(engine::GameObject& parent, const std::string& name, const std::string& label,
                            engine::Vector2 position) {
  engine::ui::Button& button = build::LabelledButton(parent, name, label, position, {400, 110});
  auto& tab = button.GetGameObject().AddComponent<foundation::UITab>();
  tab.m_TabButton = &button;
  return tab;
}

// An unavailable other tab stays unavailable: its button is not brought back.
void PutOnTop(foundation::UITab* top, foundation::UITab* other, bool otherAvailable) {
  if (top) {
    top->GetGameObject().GetTransform().SetSiblingIndex(2);
    // The button of the shown tab is off, so it cannot be pressed again; it comes back when the
    // other tab is put on top.
    if (engine::ui::Button* b = top->TabButton()) b->SetEnabled(false);
  }
  if (other) {
    other->GetGameObject().GetTransform().SetSiblingIndex(0);
    if (engine::ui::Button* b = other->TabButton()) b->SetEnabled(otherAvailable);
  }
}

// The player's and another player's profile share their tabs: the leaderboard, and the
// achievements first while that feature is on.
template <class Screen>
void PutProfileTabOnTop(Screen& screen, ProfileScreenTabs tab, bool achievementsOn) {
  // The leaderboard counts as available in both cases, while the achievements tab gets its button
  // back only when the feature is on.
  if (tab == ProfileScreenTabs::Achievements) {
    PutOnTop(screen.m_AchievementTab.Get(), screen.m_LeaderboardTab.Get(), true);
  } else {
    PutOnTop(screen.m_LeaderboardTab.Get(), screen.m_AchievementTab.Get(), achievementsOn);
  }
}

template <class Screen>
void ShowProfileTab(Screen& screen, ProfileScreenTabs tab, bool achievementsOn) {
  // Showing the current tab again does nothing, so a repeated call fires no second trigger. This
  // is why m_CurrentTab starts at Achievements: a first call for the leaderboard differs from it
  // and goes through.
  if (tab == screen.m_CurrentTab) return;
  screen.m_CurrentTab = tab;
  screen.m_Animator.SetTrigger(tab == ProfileScreenTabs::Leaderboard ? "ShowLeaderboard" : "ShowAchievements");
  // The two panels are switched by opposite tests on the same tab, so after a change one is active
  // and the other is not.
  SetActive(screen.m_AchievementsScreen, tab == ProfileScreenTabs::Achievements);
  if (ChampionsLeagueProfilePopup* panel = screen.m_ChampionsLeagueScreen.Get()) {
    panel->GetGameObject().SetActive(tab == ProfileScreenTabs::Leaderboard);
  }
  PutProfileTabOnTop(screen, tab, achievementsOn);
}

// At an opening: the tabs' buttons listened to (until the closing), the first tab picked.
template <class Screen>
void OpenProfileTabs(Screen& screen, std::vector<std::function<void()>>& listeners, bool achievements) {
  // The listeners capture the screen by reference and go into its own list, which OnClosing
  // empties. A tab without a button gets no listener.
  if (foundation::UITab* tab = screen.m_LeaderboardTab.Get(); tab && tab->TabButton()) {
    listeners.push_back(Listen(tab->TabButton()->onClick, [&screen] { screen.ShowTab(ProfileScreenTabs::Leaderboard); }));
  }
  if (foundation::UITab* tab = screen.m_AchievementTab.Get()) {
    tab->SetTabAvailability(achievements);
    // Without the feature the achievements button gets no listener and no tab is picked here;
    // OnOpened then asks for the leaderboard.
    if (achievements) {
      PutProfileTabOnTop(screen, ProfileScreenTabs::Achievements, achievements);
      screen.m_CurrentTab = ProfileScreenTabs::Achievements;
      if (tab->TabButton()) {
        listeners.push_back(Listen(tab->TabButton()->onClick, [&screen] { screen.ShowTab(ProfileScreenTabs::Achievements); }));
      }
    }
  }
  // Hidden at once, because the leaderboard is asked for only in OnOpened and the empty
  // achievements panel would otherwise be visible during the opening.
  if (!achievements) SetActive(screen.m_AchievementsScreen, false);
  screen.m_Animator.SetTrigger("Open");
}

// Turns the league's entries into rows in the order the manager gives them. Without a league
// manager the result is empty. On the player's own profile the user and the owner are the same, so
// one flag fills both IsPlayer and IsFocused.
std::vector<ProfileLeagueRow> RowsAroundPlayer(const events::IChampionsLeagueManager* league,
                                               const game::UserProfile& player) {
  std::vector<ProfileLeagueRow> rows;
  if (!league) return rows;
  const events::LeaguePlayerData* self = league->GetPlayerData();
  for (const events::LeaguePlayerData* p :
       league->GetOthersAroundPlayer(events::IChampionsLeagueManager::kAll, events::IChampionsLeagueManager::kAll, true)) {
    if (!p) continue;
    // The entry is the player's if it is the very record the manager returns as the player's, or
    // if the ids match. The check for an empty id keeps a profile without an id from matching an
    // entry that has none either.
    const bool isPlayer = p == self || (!player.UserId.empty() && p->UserId == player.UserId);
    rows.push_back(
        {p->UserId, p->DisplayName, p->AvatarId, p->CountryCode, p->Points, p->PositionInRanking, isPlayer, isPlayer});
  }
  return rows;
}

}  // namespace

// The container is kept because the panels built in OnCreated are injected later, at the first
// opening. The achievements panel is optional, and when it is missing AchievementsOn is false.
void ProfileScreen::Inject(engine::di::Container& c) {
  m_Container = &c;
  if (!m_PlayerProfileManager) m_PlayerProfileManager = &c.Resolve<IPlayerProfileManager>();
  if (!m_ChampionsLeagueManager) m_ChampionsLeagueManager = &c.Resolve<events::IChampionsLeagueManager>();
  if (!m_AchievementsPanel) m_AchievementsPanel = c.TryResolve<IProfileAchievementsPanel>();
}

void ProfileScreen::OnCreated() {
  // With the flag off nothing is built, and the handles stay as they were set from outside. The
  // other methods check the widget handles before use, so a partly filled screen works too.
  if (!m_BuildWidgets) return;
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.1f, 0.12f, 0.18f, 0.97f});
  m_CloseButton = &build::LabelledButton(root, "CloseButton", "X", {450, 860}, {120, 120});
  engine::GameObject& edit = build::Rect(root, "ProfileEdit", {1000, 700}, {0, 500});
  auto& editScreen = edit.AddComponent<ProfileEditScreen>();
  engine::GameObject& big = build::Rect(edit, "PlayerAvatar", {240, 240}, {-330, 200});
  auto& bigTile = big.AddComponent<AvatarContainer>();
  // The big tile gets a picture but no button and no selection mark, so it only displays: Awake
  // would bind nothing and SetSelected would change nothing.
  bigTile.m_AvatarImage = &build::Panel(big, "Image", {240, 240}, {0, 0});
  editScreen.m_PlayerAvatarContainer = &bigTile;
  engine::GameObject& inputObject = build::Rect(edit, "NameInput", {520, 110}, {120, 230});
  auto& input = inputObject.AddComponent<engine::ui::InputField>();
  // The length limit lives here alone, since IsValidProfileName accepts a valid name of any
  // length. The field starts locked until EnterEdit.
  input.SetCharacterLimit(20);
  input.SetInteractable(false);
  editScreen.m_NameInput = &input;
  editScreen.m_EnterEditButton = &build::LabelledButton(edit, "EnterEditButton", "Edit", {120, 100}, {300, 100});
  editScreen.m_SaveEditButton = &build::LabelledButton(edit, "SaveEditButton", "Save", {400, 100}, {240, 100});
  editScreen.m_AvatarContentTransform = &build::Rect(edit, "Avatars", {1000, 500}, {0, -200});
  m_ProfileEditScreen = &editScreen;
  engine::GameObject& tabs = build::Rect(root, "Tabs", {1000, 120}, {0, 120});
  m_AchievementTab = &BuildTab(tabs, "AchievementTab", "Achievements", {-220, 0});
  m_LeaderboardTab = &BuildTab(tabs, "LeaderboardTab", "League", {220, 0});
  m_ChampionsLeagueScreen = &BuildChampionsLeagueProfilePopup(root);
  // Just an empty parent; the achievements feature builds its content into it at an opening.
  m_AchievementsScreen = &build::Rect(root, "AchievementsPanel", {1000, 1000}, {0, -250});
}

// Runs at each opening and again after an edit ends. The profile is needed here only to find the
// player's own entry among the league's.
void ProfileScreen::FillLeaderboard() {
  ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get();
  if (!panel) return;
  const game::UserProfile player = m_PlayerProfileManager ? m_PlayerProfileManager->PlayerProfile() : game::UserProfile{};
  panel->Init(CachedLeagueId(m_ChampionsLeagueManager), RowsAroundPlayer(m_ChampionsLeagueManager, player), true);
}

void ProfileScreen::OnOpening() {
  // OnClosing normally leaves the list empty; this covers an opening that was not preceded by a
  // closing, which would otherwise act twice on one press.
  RemoveAll(m_Listeners);
  // The panels built with the screen take their services from the scene once.
  if (m_Container && !m_PanelsInjected) {
    // This has to come before the Init calls below, because the edit panel reads its profile
    // manager and sprite service there.
    m_PanelsInjected = true;
    if (ProfileEditScreen* edit = m_ProfileEditScreen.Get()) m_Container->InjectGameObject(edit->GetGameObject());
    if (ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get()) m_Container->InjectGameObject(panel->GetGameObject());
  }
  if (engine::ui::Button* close = m_CloseButton.Get()) m_Listeners.push_back(Listen(close->onClick, [this] { UI_Close(); }));
  ProfileEditScreen* edit = m_ProfileEditScreen.Get();
  if (edit && m_PlayerProfileManager) edit->Init(m_PlayerProfileManager->PlayerProfile());
  FillLeaderboard();
  const bool achievements = AchievementsOn();
  if (achievements) {
    // A null pointer asks for the player's own achievements; AchievementsOn has already proved
    // that m_AchievementsPanel is set.
    if (engine::GameObject* panel = m_AchievementsScreen.Get()) m_AchievementsPanel->Build(*panel, nullptr);
  }
  if (edit) {
    m_Listeners.push_back(Listen(edit->OnEnterEdit, [this] { m_Animator.SetTrigger("EditEnter"); }));
    // The league panel is filled again once the edit is over, whether the save was accepted,
    // refused or not needed.
    m_Listeners.push_back(Listen(edit->OnExitEdit, [this] {
      m_Animator.SetTrigger("EditExit");
      FillLeaderboard();
    }));
  }
  // Comes last, so the panels have their content before the first tab is picked and the "Open"
  // trigger fires.
  OpenProfileTabs(*this, m_Listeners, achievements);
}

void ProfileScreen::OnOpened() {
  // At the first opening this switches from the initial Achievements value to the leaderboard. At
  // a later opening that still stands on the leaderboard, ShowTab returns at once.
  if (!AchievementsOn()) ShowTab(ProfileScreenTabs::Leaderboard);
}

void ProfileScreen::ShowTab(ProfileScreenTabs tab) { ShowProfileTab(*this, tab, AchievementsOn()); }

void ProfileScreen::OnClosing() {
  // Removed as the closing starts, so a press during the closing animation does nothing. The
  // panels keep their own listeners until OnClosed.
  RemoveAll(m_Listeners);
  m_Animator.SetTrigger("Close");
}

void ProfileScreen::OnClosed() {
  if (ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get()) panel->Discard();
  if (ProfileEditScreen* edit = m_ProfileEditScreen.Get()) edit->Discard();
}

// ---- OpponentProfileScreen ----

game::UserProfile OpponentUserProfile(const rpc::ZyrPlayerData& data, const AvatarSpriteService* avatars) {
  game::UserProfile profile;
  // Without player data the id, name, avatar and country keep their defaults, and the lookups
  // below run on those.
  if (data.PlayerData_) {
    profile.UserId = data.PlayerData_->UserId;
    profile.Name = data.PlayerData_->DisplayName;
    profile.AvatarId = data.PlayerData_->AvatarId;
    profile.CountryCode = data.PlayerData_->CountryCode;
  }
  profile.IsPlayer = false;
  // Without the sprite service the avatar id and the country code themselves stand as sprite
  // names, as they do in the edit panel.
  profile.Avatar = avatars ? avatars->GetAvatarSprite(profile.AvatarId) : profile.AvatarId;
  profile.Flag = avatars ? avatars->GetFlagSprite(profile.CountryCode) : profile.CountryCode;
  return profile;
}

void CloseAllPopups(foundation::UIFrame& frame) {
  // The screens layer keeps the main menu, from which the level starts.
  frame.TryCloseAllScreens(foundation::ELayerId::Popups);
  frame.TryCloseAllScreens(foundation::ELayerId::Toast);
}

// The frame, the achievements panel and the localisation are optional, and the code below checks
// for them; the others are resolved as required services. A service set beforehand is kept.
void OpponentProfileScreen::Inject(engine::di::Container& c) {
  m_Container = &c;
  if (!m_Avatars) m_Avatars = &c.Resolve<AvatarSpriteService>();
  if (!m_CurrencyManager) m_CurrencyManager = &c.Resolve<game::ICurrencyManager>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  if (!m_AchievementsPanel) m_AchievementsPanel = c.TryResolve<IProfileAchievementsPanel>();
  if (!m_ServerManager) m_ServerManager = &c.Resolve<IServerManager>();
  if (!m_EconomyTracking) m_EconomyTracking = &c.Resolve<foundation::IEconomyTracking>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

void OpponentProfileScreen::OnCreated() {
  if (!m_BuildWidgets) return;
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Background", {1080, 1920}, {0, 0}).SetColor({0.12f, 0.1f, 0.16f, 0.97f});
  m_CloseButton = &build::LabelledButton(root, "CloseButton", "X", {450, 860}, {120, 120});
  engine::GameObject& card = build::Rect(root, "RivalCard", {600, 300}, {0, 600});
  auto& rival = card.AddComponent<RivalUI>();
  rival.m_RivalName = &build::Label(card, "Name", "", {0, -100}, 48);
  rival.m_RivalAvatar = &build::Panel(card, "Avatar", {180, 180}, {0, 40});
  engine::GameObject& flag = build::Rect(card, "Flag", {90, 60}, {180, 100});
  rival.m_FlagContainer = &flag;
  rival.m_RivalFlag = &build::Panel(flag, "Image", {90, 60}, {0, 0});
  m_RivalUI = &rival;
  engine::GameObject& attack = build::Rect(root, "AttackRoot", {800, 160}, {0, 330});
  // The button, its cost, the blocker and the countdown hang under this one root, so hiding it
  // hides the whole attack area.
  m_AttackRoot = &attack;
  m_AttackWithCoinButton = &build::LabelledButton(attack, "AttackWithCoinButton", "Attack", {0, 0}, {520, 140});
  m_CoinText = &build::Label(attack, "Cost", "", {330, 0}, 44);
  m_AttackButtonBlocker = &build::Rect(attack, "AttackButtonBlocker", {520, 140}, {0, 0});
  // Same size and place as the attack button: RefreshAttackArea shows one or the other, never
  // both.
  engine::GameObject& cooldown = build::Rect(attack, "CooldownButton", {520, 140}, {0, 0});
  m_Timer = &build::Label(cooldown, "Timer", "", {0, 0}, 44);
  m_CooldownButton = &cooldown;
  engine::GameObject& tabs = build::Rect(root, "Tabs", {1000, 120}, {0, 160});
  m_AchievementTab = &BuildTab(tabs, "AchievementTab", "Achievements", {-220, 0});
  m_LeaderboardTab = &BuildTab(tabs, "LeaderboardTab", "League", {220, 0});
  m_ChampionsLeagueScreen = &BuildChampionsLeagueProfilePopup(root);
  m_AchievementsScreen = &build::Rect(root, "AchievementsPanel", {1000, 1000}, {0, -250});
}

// Needs Properties, which both callers check first. It reads the price, the coins and the cooldown
// afresh, so it can run again after a refused payment.
void OpponentProfileScreen::RefreshAttackArea() {
  const rpc::ZyrPlayerData& data = Properties->ZyrPlayerData;
  SetActive(m_AttackRoot, Properties->ShowAttackButton);
  const int price = m_TruePvpManager ? m_TruePvpManager->GetAttackCost(TruePvpAttackType::DirectAttack) : 0;
  if (engine::ui::Text* cost = m_CoinText.Get()) cost->SetText(std::to_string(price));
  const int coins = m_CurrencyManager ? m_CurrencyManager->Coins() : 0;
  const bool allowed = StandardAttacksAllowed(data);
  // The blocker and the button follow opposite tests. At a price of 50, 30 coins show the blocker
  // and disable the button, while exactly 50 are enough and do the reverse.
  SetActive(m_AttackButtonBlocker, coins < price);
  if (engine::ui::Button* button = m_AttackWithCoinButton.Get()) {
    // The cooldown and the price are separate conditions: a cooldown hides the button altogether,
    // a lack of coins only disables it.
    button->GetGameObject().SetActive(allowed);
    button->SetInteractable(coins >= price);
  }
  SetActive(m_CooldownButton, !allowed);
}

void OpponentProfileScreen::OnOpening() {
  RemoveAll(m_Listeners);
  // Everything below reads Properties, so an opening without them stops here, before a listener is
  // added.
  if (!Properties) {
    engine::log::Error("Opponent profile: opened without a player; it closes");
    UI_Close();
    return;
  }
  if (m_Container && !m_PanelsInjected) {
    m_PanelsInjected = true;
    if (ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get()) m_Container->InjectGameObject(panel->GetGameObject());
  }
  if (engine::ui::Button* close = m_CloseButton.Get()) m_Listeners.push_back(Listen(close->onClick, [this] { UI_Close(); }));
  if (engine::ui::Button* attack = m_AttackWithCoinButton.Get()) {
    m_Listeners.push_back(Listen(attack->onClick, [this] { OnAttackWithCoinButtonClick(); }));
  }
  const rpc::ZyrPlayerData& data = Properties->ZyrPlayerData;
  const int leagueId = data.ChampionsLeagueData ? data.ChampionsLeagueData->LeagueId : 0;
  if (RivalUI* rival = m_RivalUI.Get()) rival->RefreshUI(OpponentUserProfile(data, m_Avatars), leagueId);
  RefreshAttackArea();
  // A countdown from an earlier opening goes first, so a player who may be attacked at once has no
  // timer and Update has nothing to do.
  m_LocalizedTimer.reset();
  if (!StandardAttacksAllowed(data)) {
    if (m_Localization) {
      m_LocalizedTimer = std::make_unique<foundation::LocalizedTimer>(*m_Localization);
      // The first callback rewrites the label as the time runs down; the second closes the screen
      // at the end, so the attack button appears only when the profile is opened again.
      m_LocalizedTimer->Init(
          std::chrono::seconds(SecondsUntilStandardAttacksAllowed(data)),
          [this] {
            if (engine::ui::Text* timer = m_Timer.Get(); timer && m_LocalizedTimer) {
              timer->SetText(m_LocalizedTimer->GetLocalizedTime());
            }
          },
          [this] { UI_Close(); }, m_TimerFormat);
      // Written once right away, so the label shows the remaining time before the first Update.
      if (engine::ui::Text* timer = m_Timer.Get()) timer->SetText(m_LocalizedTimer->GetLocalizedTime());
    } else {
      engine::log::Error("Opponent profile: no localisation, so no countdown to show");
    }
  }
  std::vector<ProfileLeagueRow> rows;
  if (data.ChampionsLeagueData) {
    const std::string self = m_ServerManager ? m_ServerManager->UserId() : std::string();
    // Two different marks: IsPlayer is for the user, found by the server account's id, and focused
    // is for the owner of this profile. With an empty account id no row is marked as the user's.
    auto row = [&self](const rpc::PlayerData& p, bool focused) {
      ProfileLeagueRow r = RowOf(p, !self.empty() && p.UserId == self);
      r.IsFocused = focused;
      return r;
    };
    // The rows keep the order ahead, owner, behind. With two players ahead and two behind there
    // are five rows and the third is focused. Without the owner's own league record the two groups
    // simply follow each other.
    for (const auto& p : data.ChampionsLeagueData->AheadPlayers) rows.push_back(row(p, false));
    if (data.ChampionsLeagueData->PlayerData_) rows.push_back(row(*data.ChampionsLeagueData->PlayerData_, true));
    for (const auto& p : data.ChampionsLeagueData->BehindPlayers) rows.push_back(row(p, false));
  }
  if (ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get()) panel->Init(leagueId, rows, Properties->ShowAttackButton);
  const bool achievements = m_AchievementsPanel && m_AchievementsPanel->IsFeatureEnabled();
  if (achievements) {
    if (engine::GameObject* panel = m_AchievementsScreen.Get()) {
      m_AchievementsPanel->Build(*panel, data.AchievementsData ? &*data.AchievementsData : nullptr);
    }
  }
  OpenProfileTabs(*this, m_Listeners, achievements);
}

void OpponentProfileScreen::OnOpened() {
  if (!(m_AchievementsPanel && m_AchievementsPanel->IsFeatureEnabled())) ShowTab(ProfileScreenTabs::Leaderboard);
}

void OpponentProfileScreen::ShowTab(ProfileScreenTabs tab) {
  // The feature is asked about at each change of tab, so a feature switched off while the screen
  // is open no longer gets its button back.
  ShowProfileTab(*this, tab, m_AchievementsPanel && m_AchievementsPanel->IsFeatureEnabled());
}

void OpponentProfileScreen::Update() {
  // The countdown moves only through this call; once OnClosed has dropped the timer there is
  // nothing left to advance.
  if (m_LocalizedTimer) m_LocalizedTimer->Update(GetTime());
}

void OpponentProfileScreen::OnAttackWithCoinButtonClick() {
  if (!Properties) return;
  // Paid first: a refused payment keeps the screen open with its buttons brought up to date.
  const DirectAttackResult result =
      PayAndStartDirectAttack(m_TruePvpManager, m_CurrencyManager, m_EconomyTracking, Properties->ZyrPlayerData);
  // The refresh picks up the coins and the cooldown as they are now, which may differ from what
  // the screen showed when it opened.
  if (result != DirectAttackResult::Started) {
    RefreshAttackArea();
    return;
  }
  // The screen closes itself, so it goes even without a frame and whatever its layer;
  // CloseAllPopups then clears the popup and toast layers.
  UI_Close();
  if (m_UIFrame) CloseAllPopups(*m_UIFrame);
}

void OpponentProfileScreen::OnClosing() {
  RemoveAll(m_Listeners);
  m_Animator.SetTrigger("Close");
}

void OpponentProfileScreen::OnClosed() {
  // Disposed and dropped only now, so the countdown keeps running while the screen is still
  // closing.
  if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  m_LocalizedTimer.reset();
  if (ChampionsLeagueProfilePopup* panel = m_ChampionsLeagueScreen.Get()) panel->Discard();
}

// ---- PlayerProfileWidget ----

void PlayerProfileWidget::Inject(engine::di::Container& c) {
  if (!m_StarsManager) m_StarsManager = &c.Resolve<game::IStarsManager>();
  if (!m_PlayerProfileManager) m_PlayerProfileManager = &c.Resolve<IPlayerProfileManager>();
  if (!m_Avatars) m_Avatars = &c.Resolve<AvatarSpriteService>();
  if (!m_ChampionsLeagueManager) m_ChampionsLeagueManager = &c.Resolve<events::IChampionsLeagueManager>();
}

// Subscribes to the managers set by now, so the injection has to come first: one that is missing
// here is not subscribed to later.
void PlayerProfileWidget::Awake() {
  if (m_PlayerProfileManager) m_Unsubscribe.push_back(Listen(m_PlayerProfileManager->OnPlayerProfileDataUpdated, [this] { Refresh(); }));
  if (m_ChampionsLeagueManager) m_Unsubscribe.push_back(Listen(m_ChampionsLeagueManager->OnPromoted, [this] { Refresh(); }));
  if (m_StarsManager) {
    m_Unsubscribe.push_back(Listen(m_StarsManager->onStarsCollected, [this](game::EStarsSource source, std::int32_t) {
      // Stars from other sources do not redraw the widget here; their amount appears at the next
      // Refresh or through SetStars.
      if (source == game::EStarsSource::Cheat) Refresh();
    }));
  }
}

// The handlers capture this widget, so they have to leave the managers' events before it is gone.
void PlayerProfileWidget::OnDestroy() { RemoveAll(m_Unsubscribe); }

void PlayerProfileWidget::SetStars(int stars) {
  if (engine::ui::Text* text = m_StarsAmount.Get()) text->SetText(std::to_string(stars));
}

std::string PlayerProfileWidget::Background(int leagueId) const {
  if (m_ChampionsLeagueBackgrounds.empty()) return {};
  // An id outside the list takes the nearest end: with five backgrounds, 7 gives index 4 and -1
  // gives index 0. The empty list is handled first, because clamp needs its upper bound not to lie
  // below its lower one.
  const std::size_t i = static_cast<std::size_t>(std::clamp(leagueId, 0, static_cast<int>(m_ChampionsLeagueBackgrounds.size()) - 1));
  return m_ChampionsLeagueBackgrounds[i];
}

void PlayerProfileWidget::Refresh() {
  // An update that comes while the widget is hidden is dropped; OnEnable refreshes it when it is
  // shown again.
  if (!GetGameObject().ActiveInHierarchy()) return;
  // An earlier run may still be waiting for the league data. Stopping it leaves one routine at a
  // time, so repeated updates do not pile up waiting ones.
  if (m_Refresh) StopCoroutine(m_Refresh);
  m_Refresh = StartCoroutine(RefreshRoutine());
}

engine::Routine PlayerProfileWidget::RefreshRoutine() {
  if (m_StarsManager) SetStars(m_StarsManager->Stars());
  // The first background stands in until the league data is ready, which may take a while; the
  // stars and the picture do not wait for it.
  if (engine::ui::Image* background = m_RankBackground.Get()) background->SetSprite(Background(0));
  const std::string fallback = m_PlayerProfileManager ? m_PlayerProfileManager->GetDefaultAvatar() : std::string();
  if (engine::ui::Image* picture = m_ProfilePicture.Get()) picture->SetSprite(m_Avatars ? m_Avatars->GetAvatarSprite(fallback) : fallback);
  if (!m_PlayerProfileManager) co_return;
  const std::string avatarId = m_PlayerProfileManager->PlayerProfile().AvatarId;
  if (engine::ui::Image* picture = m_ProfilePicture.Get()) {
    picture->SetSprite(m_Avatars ? m_Avatars->GetAvatarSprite(avatarId) : avatarId);
  }
  if (!m_ChampionsLeagueManager) co_return;
  // The condition captures this local pointer rather than the widget, so polling it does not read
  // the widget's fields.
  events::IChampionsLeagueManager* league = m_ChampionsLeagueManager;
  co_await engine::WaitUntil{[league] { return league->IsDataReady(); }};
  // The handle is read again after the wait, since the image may have been destroyed in the
  // meantime.
  if (engine::ui::Image* background = m_RankBackground.Get()) background->SetSprite(Background(CachedLeagueId(league)));
}

void PlayerProfileWidget::OnAchievementUnlocked(int count) {
  // The given count replaces the number on the badge and is not added to it; a count of 0 would
  // still show the badge.
  SetActive(m_Notification, true);
  if (engine::ui::Text* text = m_NotificationText.Get()) text->SetText(std::to_string(count));
}

// Hides the badge and leaves its text, which the next unlock overwrites.
void PlayerProfileWidget::OnAchievementsScreenOpened() { SetActive(m_Notification, false); }

}  // namespace online
