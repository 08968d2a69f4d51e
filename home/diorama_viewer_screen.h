#pragma once
// Browsing every base of the sequence, built or not: the camera flies to the chosen base, the
// player turns it by dragging, and the screen shows its number and name, whether it is
// unlocked, its build progress and the coin bonus levels pay while it is the current base.
// Reopening starts again on the player's current base.
//
// The title is "{index + 1}. {name}", the name translated (a number base appends a blank and
// its number). The right arrow shows up to the descriptor's base count, and past it (the
// coming-soon base) only for bases before the player's current one.
//
// As a screen of the UI frame it builds its own widgets when created (arrows, close button,
// title, bonus, lock icons, progress bar and a drag area over the base) and shows the base it
// selects on them; the logic works without them too.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
class Image;
class Text;
class UISystem;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
}  // namespace foundation

namespace home {

class DioramaProgressionDescriptor;
class DioramaTracking;
class DioramaWorldController;
class IDioramaProgress;
struct DioramaBonusCoinsConfig;

// "{index + 1}. {name}" with the translated name (and the number of a number base).
std::string DioramaTitle(const std::string& titleFormat, int dioramaIndex,
                         const DioramaProgressionDescriptor& descriptor,
                         foundation::ILocalization* localization);

struct DioramaViewerScreenProperties : foundation::IScreenProperties {
  DioramaViewerScreenProperties() = default;
  explicit DioramaViewerScreenProperties(std::function<void()> onClosed)
      : OnClosedCallback(std::move(onClosed)) {}
  std::function<void()> OnClosedCallback;
};

class DioramaViewerScreen : public foundation::UIScreen<DioramaViewerScreenProperties> {
 public:
  static constexpr float kRotationSmoothTime = 0.2f;
  static constexpr float kResetRotationDuration = 0.5f;

  std::string m_TitleFormat = "{0}. {1}";
  float m_MaxRotationDegrees = 30.0f;
  std::string m_EnterViewerSfx = "Diorama_EnterViewer";
  std::string m_SwitchDioramaSfx = "Diorama_Switch";
  float m_ScreenWidth = 1080.0f;
  const IDioramaProgress* m_DioramaProgress = nullptr;
  const DioramaProgressionDescriptor* m_DioramaProgressionDescriptor = nullptr;
  DioramaWorldController* m_DioramaWorldController = nullptr;
  const DioramaBonusCoinsConfig* m_GameplayRewardsManager = nullptr;
  DioramaTracking* m_DioramaTracking = nullptr;
  foundation::ILocalization* m_Localization = nullptr;

  void Inject(engine::di::Container& container) override;
  void Update() override;

  // Opening: camera in the viewer zoom, the player's current base shown unturned.
  void Show(DioramaViewerScreenProperties properties);
  void ChangeToDiorama(int dioramaIndex);
  void SelectPrevDiorama();
  void SelectNextDiorama();
  // A drag by deltaX pixels.
  void OnDrag(float deltaX);
  void OnCloseButtonPressed();
  void ResetDioramaRotation();

  int SelectedDiorama() const { return m_SelectedDiorama; }
  float ProgressBar() const { return m_ProgressBar; }
  const std::string& Title() const { return m_Title; }
  const std::string& RewardBonusText() const { return m_RewardBonusText; }
  bool IsLocked() const { return m_Locked; }
  bool LeftArrowShown() const { return m_LeftArrowShown; }
  bool RightArrowShown() const { return m_RightArrowShown; }
  float TargetRotation() const { return m_TargetRotation; }
  float CurrentRotation() const { return m_CurrentDioramaRotation; }
  bool IsOpen() const { return m_Open; }

  engine::Handle<engine::ui::Image> m_ProgressBarImg;
  engine::Handle<engine::ui::Text> m_TitleText;
  engine::Handle<engine::ui::Text> m_RewardBonusAmount;
  engine::Handle<engine::GameObject> m_DioramaLockedIcon;
  engine::Handle<engine::GameObject> m_DioramaUnlockedIcon;
  engine::Handle<engine::ui::Button> m_LeftArrow;
  engine::Handle<engine::ui::Button> m_RightArrow;
  engine::Handle<engine::ui::Button> m_CloseButton;

 protected:
  void OnCreated() override;
  void OnOpening() override;

 private:
  void ShowOnWidgets();
  int CurrentIndex() const;
  void RefreshProgressBar(int i);
  void RefreshDioramaName(int i);
  void RefreshDioramaUnlockIcons(int i);
  void RefreshArrowsVisibility(int i);
  void RefreshRewardBonus(int i);

  DioramaViewerScreenProperties m_Properties;
  const engine::ui::UISystem* m_UISystem = nullptr;
  int m_SelectedDiorama = -1;
  float m_CurrentDioramaRotation = 0.0f;
  float m_TargetRotation = 0.0f;
  float m_RotationVelocity = 0.0f;
  float m_ProgressBar = 0.0f;
  std::string m_Title;
  std::string m_RewardBonusText;
  bool m_Locked = false;
  bool m_LeftArrowShown = false;
  bool m_RightArrowShown = false;
  bool m_Open = false;
};

// Registers the viewer on the frame's screens layer.
void AddDioramaViewerScreen(foundation::UIFrame& frame);

// The viewer's area over the base: a drag on it turns the shown base.
class DioramaViewerDragArea : public engine::ui::UIBehaviour,
                              public engine::ui::IBeginDragHandler,
                              public engine::ui::IDragHandler {
 public:
  const char* TypeName() const override { return "DioramaViewerDragArea"; }
  void OnBeginDrag(engine::ui::PointerEventData&) override {}
  void OnDrag(engine::ui::PointerEventData& e) override;
  engine::Handle<DioramaViewerScreen> m_Viewer;
};

// The current base's title, written on the first update and at each enable.
class DioramaTitleInfo : public engine::Component {
 public:
  std::string m_TitleFormat = "{0}. {1}";
  const IDioramaProgress* m_DioramaProgress = nullptr;
  const DioramaProgressionDescriptor* m_DioramaProgressionDescriptor = nullptr;
  foundation::ILocalization* m_Localization = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override { m_Written = false; }
  void Update() override;
  void RefreshDioramaName(int dioramaIndex);
  const std::string& Title() const { return m_Title; }

 private:
  std::string m_Title;
  bool m_Written = false;
};

// The current base's build progress, set at each enable.
class DioramaVisualProgressBar : public engine::Component {
 public:
  const IDioramaProgress* m_DioramaProgress = nullptr;
  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  float Fill() const { return m_Fill; }

 private:
  float m_Fill = 0.0f;
};

}  // namespace home
