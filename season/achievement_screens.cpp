/*
 * Shows achievements to the player and routes presses on them. AchievementsScreen::Init turns the
 * manager's sections into headers, rows and badges; a badge click marks the achievement presented
 * through the manager, then opens the detail popup through the UI frame. The toast reaches the
 * same popup by its own button, handing over details prepared beforehand. Both routes pass a
 * shared AchievementsDetailScreenProperties, a snapshot taken when it was built, so the popup does
 * not read the achievement itself. Inject has to run before Init or an opening, and
 * AddAchievementScreens has to register the popup and toast before the frame is asked for them.
 */
#include "season/achievement_screens.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/input/pointer_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_system.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/task_base.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_player_profile_manager.h"
#include "season/achievements_manager.h"

namespace season {

namespace build = engine::ui::build;

// Copies values out of the achievement, so progress made later shows only in properties built
// anew. EarnedDate stays empty for a completed task until CheckCompletedAchievements has stamped
// it.
std::shared_ptr<AchievementsDetailScreenProperties> MakeDetailProperties(
    const Achievement& achievement, const std::string& name) {
  auto properties = std::make_shared<AchievementsDetailScreenProperties>();
  properties->Name = name;
  properties->Description = "";
  properties->Prefab3D = achievement.Config().m_AchievementVisualSettings.m_Prefab3D;
  properties->IsComplete = achievement.Task().IsComplete();
  properties->EarnedDate = achievement.UnlockDate;
  return properties;
}

// ---- Detail popup ----

void AchievementsDetailScreenPopup::Inject(engine::di::Container& c) {
  // The frame and the profile manager may be absent and are held as null then; the achievements
  // manager is required, as Resolve hands back a reference.
  m_UIFrame = c.TryResolve<foundation::UIFrame>();
  m_AchievementsManager = &c.Resolve<AchievementsManager>();
  m_PlayerProfileManager = c.TryResolve<online::IPlayerProfileManager>();
}

// Builds the widgets with blank texts, because Properties belong to an opening and not to the
// object; OnOpening fills them in.
void AchievementsDetailScreenPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  // A root that already has a RectTransform keeps its size; 900 by 1200 applies only when one is
  // added here.
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 1200});
  }
  build::Panel(root, "Background", {900, 1200}, {0, 0}).SetColor({0.12f, 0.14f, 0.25f, 1});
  m_TitleText = engine::Handle<engine::ui::Text>(&build::Label(root, "Title", "", {0, 480}, 56));
  m_DescriptionText =
      engine::Handle<engine::ui::Text>(&build::Label(root, "Description", "", {0, 380}, 40));
  m_UsernameText = engine::Handle<engine::ui::Text>(&build::Label(root, "Username", "", {0, -300}, 40));
  m_UnlockDateText =
      engine::Handle<engine::ui::Text>(&build::Label(root, "UnlockDate", "", {0, -380}, 40));
  m_CloseButton = engine::Handle<engine::ui::Button>(
      &build::LabelledButton(root, "CloseButton", "Close", {0, -500}, {360, 120}));
}

void AchievementsDetailScreenPopup::OnOpening() {
  // The toast can pass null details. Default properties then give an empty name, the "locked"
  // material and blank user and date lines, and the code below can dereference Properties freely.
  if (!Properties) Properties = std::make_shared<AchievementsDetailScreenProperties>();
  if (engine::ui::Text* t = m_TitleText.Get()) t->SetText(Properties->Name);
  if (engine::ui::Text* t = m_DescriptionText.Get()) t->SetText(Properties->Description);
  m_Material = Properties->IsComplete ? "normal" : "locked";
  if (engine::ui::Text* t = m_UsernameText.Get()) {
    // The fallback name applies only without a profile manager; a profile whose name is empty
    // shows as empty. An incomplete achievement shows no name at all.
    const std::string name =
        m_PlayerProfileManager ? m_PlayerProfileManager->PlayerProfile().Name : m_PlayerName;
    t->SetText(Properties->IsComplete ? name : "");
  }
  if (engine::ui::Text* t = m_UnlockDateText.Get()) {
    t->SetText(Properties->IsComplete ? Properties->EarnedDate : "");
  }
  if (engine::ui::Button* close = m_CloseButton.Get()) {
    // Added at each opening and removed in OnClosing through the token; without that pairing, a
    // popup opened twice would run UI_Close twice for one click.
    m_CloseToken = close->onClick.Add([this] { UI_Close(); });
  }
}

void AchievementsDetailScreenPopup::OnOpened() {
  // A badge opened from the panel is marked presented; the mark is kept from here on.
  if (m_AchievementsManager) m_AchievementsManager->SaveAchievements();
}

void AchievementsDetailScreenPopup::OnClosing() {
  if (engine::ui::Button* close = m_CloseButton.Get()) close->onClick.Remove(m_CloseToken);
  m_CloseToken = 0;
}

// ---- Toast ----

AchievementToastNotification::~AchievementToastNotification() {
  // Covers a toast destroyed without OnClosing: the handler captures this and would otherwise be
  // called on a dead object. After a normal close the token is 0 and nothing is removed.
  if (m_Pointer && m_PointerToken) m_Pointer->OnPointerDown.Remove(m_PointerToken);
}

void AchievementToastNotification::Inject(engine::di::Container& c) {
  m_UIFrame = c.TryResolve<foundation::UIFrame>();
  m_Pointer = c.TryResolve<engine::PointerSource>();
  m_UI = c.TryResolve<engine::ui::UISystem>();
}

void AchievementToastNotification::OnCreated() {
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 220});
  }
  build::Panel(root, "Background", {900, 220}, {0, 760}).SetColor({0.2f, 0.16f, 0.05f, 0.95f});
  m_TitleText = engine::Handle<engine::ui::Text>(&build::Label(root, "Title", "", {0, 790}, 44));
  m_OpenDetailButton = engine::Handle<engine::ui::Button>(
      &build::LabelledButton(root, "OpenDetailButton", "See", {330, 720}, {180, 80}));
}

void AchievementToastNotification::OnOpening() {
  // Restarts the display time, so a toast object opened again does not inherit the time counted in
  // its previous showing.
  m_Shown = 0.0f;
  if (engine::ui::Text* t = m_TitleText.Get()) t->SetText(Properties ? Properties->AchievementTitle : "");
  if (engine::ui::Button* open = m_OpenDetailButton.Get()) {
    m_OpenToken = open->onClick.Add([this] { OpenDetails(); });
  }
  // The UI sees a press before the pointer does: a press on the open-detail button has closed
  // the toast by the time it arrives here.
  if (m_Pointer && m_UI) {
    // Needs both services: the pointer supplies the press and the UI system supplies the screen
    // height that scales it.
    m_PointerToken = m_Pointer->OnPointerDown.Add([this](engine::Vector2 at) {
      // The height is read at the press, so a resized screen is respected, and a height of 0 is
      // skipped before the division. On a screen 2000 high, a press at y 1500 gives 0.75 and
      // closes the toast, while y 1700 gives 0.85 and leaves it open.
      const float height = m_UI->ScreenSize().y;
      if (height > 0.0f) OnPointerPressed(at.y / height);
    });
  }
}

void AchievementToastNotification::OnClosing() {
  if (engine::ui::Button* open = m_OpenDetailButton.Get()) open->onClick.Remove(m_OpenToken);
  m_OpenToken = 0;
  // Clearing the token below tells the destructor that the handler is already gone.
  if (m_Pointer && m_PointerToken) m_Pointer->OnPointerDown.Remove(m_PointerToken);
  m_PointerToken = 0;
}

// Counts updates rather than measured time: each one in the Opened state adds 1/60, so the default
// of 4 seconds takes about 240 updates. Updates during the opening or closing transition do not
// count.
void AchievementToastNotification::Update() {
  if (GetState() != foundation::ScreenState::Opened) return;
  m_Shown += 1.0f / 60.0f;
  if (m_Shown >= m_DisplaySeconds) UI_Close();
}

void AchievementToastNotification::OnPointerPressed(float heightFraction) {
  if (GetState() != foundation::ScreenState::Opened) return;
  // The top fifth of the screen, with 0.8 itself included, keeps the toast open.
  if (heightFraction < 0.8f) UI_Close();
}

void AchievementToastNotification::OpenDetails() {
  // Takes its own reference to the details first, so the opening below does not depend on what
  // closing does to Properties. Without a frame the toast merely closes. This route does not call
  // AchievementPresented, so the achievement still counts as unseen afterwards.
  std::shared_ptr<AchievementsDetailScreenProperties> details =
      Properties ? Properties->DetailScreenProperties : nullptr;
  UI_Close();
  if (m_UIFrame) m_UIFrame->Open<AchievementsDetailScreenPopup>(details);
}

// ---- Badge and panel ----

void AchievementUiBadge::Init(Achievement& achievement, AchievementsManager& manager,
                              std::shared_ptr<AchievementsDetailScreenProperties> properties,
                              OnClickCallback onClick) {
  // Held as a plain pointer: the manager owns the achievement and frees it when Initialize runs
  // again, so badges must be rebuilt with AchievementsScreen::Init after that.
  m_Achievement = &achievement;
  m_Manager = &manager;
  m_DetailScreenProperties = std::move(properties);
  m_OnClick = std::move(onClick);
  SetProgress(achievement.Task().Progress());
  // The marker means completed but not yet looked at; it is set here and cleared by OnClick, and
  // does not follow later progress.
  m_NotificationShown = achievement.Task().IsComplete() && !achievement.IsPresented;
}

void AchievementUiBadge::SetProgress(float progress) {
  // Progress beyond the target is cut to full: 1.3 becomes 1.0 and shows the main image, while 0.5
  // only sets the fill to half.
  progress = std::clamp(progress, 0.0f, 1.0f);
  m_MainImageShown = progress >= 1.0f;
  m_ProgressFill = progress;
}

void AchievementUiBadge::OnClick() {
  // A badge that has not been through Init ignores clicks.
  if (!m_Achievement || !m_Manager) return;
  m_NotificationShown = false;
  // Marked, tracked and saved at once: the mark must not wait for the popup.
  m_Manager->AchievementPresented(*m_Achievement);
  // Runs after the mark, so the save made when the popup has opened already contains it.
  if (m_OnClick) m_OnClick(m_DetailScreenProperties);
}

void AchievementsScreen::Inject(engine::di::Container& c) {
  m_AchievementsManager = &c.Resolve<AchievementsManager>();
  m_UIFrame = c.TryResolve<foundation::UIFrame>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

// Rebuilds the whole panel, so it can be called again to pick up new progress. The old badge
// objects are destroyed first; otherwise they would remain beside the new ones. Without a manager
// the panel ends up empty.
void AchievementsScreen::Init() {
  m_RowsBySection.clear();
  m_HeaderTexts.clear();
  for (auto& badge : m_Badges) {
    if (AchievementUiBadge* b = badge.Get()) engine::Destroy(b->GetGameObject());
  }
  m_Badges.clear();
  if (!m_AchievementsManager) return;
  engine::GameObject& content = GetGameObject();
  // At least one badge per row. A setting of 0 would start the budget at 0 and then take it
  // negative, where the test for a full row no longer matches.
  const int perRow = std::max(1, m_BadgePerRow);
  for (const AchievementsSection& section : m_AchievementsManager->AchievementsSections()) {
    const std::string title = m_Localization
                                  ? m_Localization->GetTranslation(section.m_SectionConfig->m_SectionNameKey)
                                  : section.m_SectionConfig->m_SectionNameKey;
    // The first number comes from the last CheckCompletedAchievements and is 0 before it; the
    // second counts configured achievements, including those for which no task could be created. A
    // section titled "Battle" with 3 of 12 done reads "Battle 3/12".
    m_HeaderTexts.push_back(title + " " + std::to_string(section.m_CompletedAchievements) + "/" +
                            std::to_string(section.m_SectionConfig->m_Configs.size()));
    // A section without achievements still yields one row holding 0, which keeps RowsBySection and
    // HeaderTexts aligned by index.
    std::vector<int> rows{0};
    int budget = perRow;
    for (const auto& achievement : section.m_Achievements) {
      // A row is started only when another badge needs it: with four per row, 8 badges give {4, 4}
      // with no empty row behind, and 9 give {4, 4, 1}.
      if (budget == 0) {
        rows.push_back(0);
        budget = perRow;
      }
      engine::GameObject& badgeObject =
          build::Rect(content, "Badge" + std::to_string(achievement->Id()), {200, 200}, {0, 0});
      auto& badge = badgeObject.AddComponent<AchievementUiBadge>();
      // The callback captures this screen, so a badge must not be clicked once the screen is gone.
      badge.Init(*achievement, *m_AchievementsManager,
                 MakeDetailProperties(*achievement,
                                      GetAchievementName(achievement->Config(), m_Localization)),
                 [this](std::shared_ptr<AchievementsDetailScreenProperties> p) {
                   OpenDetails(std::move(p));
                 });
      m_Badges.emplace_back(&badge);
      ++rows.back();
      --budget;
    }
    m_RowsBySection.push_back(std::move(rows));
  }
  // Raised last, so listeners find the rows, badges and headers finished. A rebuild counts as an
  // opening too.
  m_AchievementsManager->AchievementsScreenOpened();
}

void AchievementsScreen::OpenDetails(std::shared_ptr<AchievementsDetailScreenProperties> properties) {
  if (m_UIFrame) m_UIFrame->Open<AchievementsDetailScreenPopup>(std::move(properties));
}

// Escape closes the detail popup but not the toast, which leaves by its timer, a press or its
// button.
void AddAchievementScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  auto entry = [](std::shared_ptr<const foundation::ScreenTemplate> templ, bool closeWithEscape) {
    auto info = foundation::ScreenEntry(std::move(templ));
    info->CloseWithEscape = closeWithEscape;
    return info;
  };
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {entry(registry.Register<AchievementsDetailScreenPopup>("AchievementsDetailScreenPopup"),
                          true)};
  foundation::LayerInfo toasts;
  toasts.LayerId = foundation::ELayerId::Toast;
  toasts.Screens = {entry(registry.Register<AchievementToastNotification>("AchievementToastNotification"),
                          false)};
  frame.AddLayerInfos({popups, toasts});
}

}  // namespace season
