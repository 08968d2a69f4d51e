#pragma once
// What the player sees of the achievements: the toast that the completion check opens for a newly
// completed achievement, the detail popup it leads to, and the list of sections and badges of the
// profile's achievements panel. Opening a badge marks its achievement presented; the popup saves
// the record once it has opened, so the mark survives a restart.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"

namespace engine {
class PointerSource;
}
namespace engine::ui {
class Button;
class Text;
class UISystem;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
}  // namespace foundation
namespace online {
class IPlayerProfileManager;
}

namespace season {

class Achievement;
class AchievementsManager;
struct AchievementsSection;

struct AchievementsDetailScreenProperties : foundation::IScreenProperties {
  std::string Name;
  std::string Description;
  std::string Prefab3D;
  bool IsComplete = false;
  std::string EarnedDate;
};

struct AchievementToastNotificationProperties : foundation::IScreenProperties {
  std::string BadgeIcon;
  std::string AchievementTitle;
  std::shared_ptr<AchievementsDetailScreenProperties> DetailScreenProperties;
};

// The detail properties of an achievement as the toast and the badges build them.
std::shared_ptr<AchievementsDetailScreenProperties> MakeDetailProperties(
    const Achievement& achievement, const std::string& name);

class AchievementsDetailScreenPopup final
    : public foundation::UIScreen<AchievementsDetailScreenProperties> {
 public:
  void Inject(engine::di::Container& container);
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosing() override;

  engine::ui::Text* Title() const { return m_TitleText.Get(); }
  engine::ui::Text* UnlockDate() const { return m_UnlockDateText.Get(); }
  engine::ui::Text* Username() const { return m_UsernameText.Get(); }
  // The badge's material: "normal" when complete, else "locked".
  const std::string& Material() const { return m_Material; }

  // The player's name on a completed badge when no profile is known (else the profile's).
  std::string m_PlayerName = "Player";

 private:
  engine::Handle<engine::ui::Text> m_TitleText;
  engine::Handle<engine::ui::Text> m_DescriptionText;
  engine::Handle<engine::ui::Text> m_UsernameText;
  engine::Handle<engine::ui::Text> m_UnlockDateText;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::EventToken m_CloseToken = 0;
  foundation::UIFrame* m_UIFrame = nullptr;
  AchievementsManager* m_AchievementsManager = nullptr;
  online::IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  std::string m_Material;
};

class AchievementToastNotification final
    : public foundation::UIScreen<AchievementToastNotificationProperties> {
 public:
  // The toast leaves by itself after this long when nothing touched it.
  float m_DisplaySeconds = 4.0f;

  // The device's pointer outlives the scenes: a toast freed while open lets go of it.
  ~AchievementToastNotification() override;

  void Inject(engine::di::Container& container);
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void Update() override;

  // A press at a height (0 bottom, 1 top) of the screen: below 0.8 it closes the toast. The
  // device's pointer going down while the toast is open comes here.
  void OnPointerPressed(float heightFraction);
  void OpenDetails();

  engine::ui::Text* Title() const { return m_TitleText.Get(); }

 private:
  engine::Handle<engine::ui::Text> m_TitleText;
  engine::Handle<engine::ui::Button> m_OpenDetailButton;
  engine::EventToken m_OpenToken = 0;
  foundation::UIFrame* m_UIFrame = nullptr;
  engine::PointerSource* m_Pointer = nullptr;
  engine::ui::UISystem* m_UI = nullptr;
  engine::EventToken m_PointerToken = 0;
  float m_Shown = 0.0f;
};

// One badge of the panel.
class AchievementUiBadge final : public engine::Component {
 public:
  using OnClickCallback = std::function<void(std::shared_ptr<AchievementsDetailScreenProperties>)>;

  void Init(Achievement& achievement, AchievementsManager& manager,
            std::shared_ptr<AchievementsDetailScreenProperties> properties, OnClickCallback onClick);
  void SetProgress(float progress);
  void OnClick();

  bool IsNotificationShown() const { return m_NotificationShown; }
  bool IsMainImageShown() const { return m_MainImageShown; }
  float ProgressFill() const { return m_ProgressFill; }

 private:
  Achievement* m_Achievement = nullptr;
  AchievementsManager* m_Manager = nullptr;
  std::shared_ptr<AchievementsDetailScreenProperties> m_DetailScreenProperties;
  OnClickCallback m_OnClick;
  bool m_NotificationShown = false;
  bool m_MainImageShown = false;
  float m_ProgressFill = 0.0f;
};

// The panel: a header per section ("3/12"), then rows of m_BadgePerRow badges.
class AchievementsScreen final : public engine::Component {
 public:
  int m_BadgePerRow = 4;

  void Inject(engine::di::Container& container);
  void Init();
  void OpenDetails(std::shared_ptr<AchievementsDetailScreenProperties> properties);

  // Rows built per section, each with its badge count.
  const std::vector<std::vector<int>>& RowsBySection() const { return m_RowsBySection; }
  const std::vector<engine::Handle<AchievementUiBadge>>& Badges() const { return m_Badges; }
  const std::vector<std::string>& HeaderTexts() const { return m_HeaderTexts; }

  AchievementsManager* m_AchievementsManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  foundation::ILocalization* m_Localization = nullptr;

 private:
  std::vector<std::vector<int>> m_RowsBySection;
  std::vector<engine::Handle<AchievementUiBadge>> m_Badges;
  std::vector<std::string> m_HeaderTexts;
};

// The toast and the detail popup as entries of the frame's toast and popup layers.
void AddAchievementScreens(foundation::UIFrame& frame);

}  // namespace season
