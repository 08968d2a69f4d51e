#pragma once
// The HUD's ultimate parts: the bar that shows the ultimate's progress with the button that
// starts aiming once it is ready, the full-screen area that aims it, and the two together as
// the game screen shows them.

#include <functional>

#include "battle/champions/i_champion_ultimates.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace engine::anim {
class Animator;
}

namespace battle {

class IChampionsManager;

// The progress as the bar writes it: a whole percentage, "40 %".
std::string FormatUltimatePercent(float progress);

class ChampionUltimateBar final : public engine::Component {
 public:
  static constexpr const char* Fill = "Fill";

  engine::ui::Image* m_ProgressBar = nullptr;
  engine::ui::Text* m_ProgressText = nullptr;
  engine::ui::Button* m_Button = nullptr;
  engine::anim::Animator* m_FillAnimator = nullptr;
  IChampionsManager* m_ChampionsManager = nullptr;

  ~ChampionUltimateBar() override;
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  // Visible only when the ultimate is unlocked; the button then calls back when ready.
  void Init(bool isUltimateUnlocked, std::function<void()> onUltimateTriggered);
  void ShowProgress(float progress);

 private:
  void OnButtonPressed();
  void StopListening();

  std::function<void()> m_OnUltimateTriggered;
  engine::EventToken m_ButtonToken = 0;
  engine::EventToken m_ProgressToken = 0;
  bool m_ListensToProgress = false;
};

// The full-screen aiming area: a press, each drag and the release report positions; the
// release (or the end of a drag) activates, the cancel button cancels.
class ChampionsUltimateAreaSelector final : public engine::ui::UIBehaviour,
                                            public engine::ui::IPointerDownHandler,
                                            public engine::ui::IPointerUpHandler,
                                            public engine::ui::IDragHandler,
                                            public engine::ui::IEndDragHandler {
 public:
  engine::ui::Button* m_CancelButton = nullptr;

  const char* TypeName() const override { return "ChampionsUltimateAreaSelector"; }
  ~ChampionsUltimateAreaSelector() override;
  void OnDestroy() override;
  void Show(std::function<void(engine::Vector2)> onScreenDragged,
            std::function<void()> onUltimateActivated, std::function<void()> onUltimateCanceled);

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

 private:
  void Activate();
  std::function<void(engine::Vector2)> m_OnScreenDragged;
  std::function<void()> m_OnUltimateActivated;
  std::function<void()> m_OnUltimateCanceled;
  // The button the cancel handler was added to: it may go first (a child of this object).
  engine::Handle<engine::ui::Button> m_ListenedCancelButton;
  engine::EventToken m_CancelToken = 0;
};

// The game screen's ultimate parts as a person uses them: the bar whose button
// ("UltimateButton") acts once the ultimate is ready, and the full-screen aiming area
// ("UltimateArea": a press or a drag aims, the release fires) with its cancel button. Build
// makes them under a screen's root, hidden until a chunk state shows them.
class UltimateHud final : public engine::Component, public IUltimateHud {
 public:
  static constexpr const char* kButtonName = "UltimateButton";
  static constexpr const char* kAreaName = "UltimateArea";

  static UltimateHud& Build(engine::GameObject& screen, IChampionsManager* championsManager);

  void ShowNormalState(bool isUltimateUnlocked, std::function<void()> onUltimateTriggered) override;
  void ShowUltimate(std::function<void(engine::Vector2)> onScreenDragged,
                    std::function<void()> onUltimateActivated,
                    std::function<void()> onUltimateCanceled) override;
  void HideUltimateSelector() override;

  ChampionUltimateBar* Bar() const { return m_Bar.Get(); }
  ChampionsUltimateAreaSelector* Selector() const { return m_Selector.Get(); }

 private:
  engine::Handle<ChampionUltimateBar> m_Bar;
  engine::Handle<ChampionsUltimateAreaSelector> m_Selector;
};

}  // namespace battle
