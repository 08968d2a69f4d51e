#pragma once
// Small popups several features share: the OK/cancel confirmation and the one-line message that
// fades in over the screen (and can catch input while an operation runs). Both build their
// widgets when created and bind their buttons once, so a press runs its handler once however
// often the popup was opened.

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace home {

struct ConfirmationPopupProperties : foundation::IScreenProperties {
  ConfirmationPopupProperties() = default;
  ConfirmationPopupProperties(std::string title, std::string content,
                              std::function<void()> okCallback, std::function<void()> cancelCallback)
      : Title(std::move(title)),
        Content(std::move(content)),
        OkCallback(std::move(okCallback)),
        CancelCallback(std::move(cancelCallback)) {}
  std::string Title;
  std::string Content;
  std::function<void()> OkCallback;      // optional
  std::function<void()> CancelCallback;  // optional
};

class ConfirmationPopup : public foundation::UIScreen<ConfirmationPopupProperties> {
 public:
  engine::ui::Button* OkButton() const { return m_OkButton.Get(); }
  engine::ui::Button* CancelButton() const { return m_CancelButton.Get(); }
  engine::ui::Text* Title() const { return m_Title.Get(); }

  void OnCreated() override;
  void OnOpening() override;

 private:
  void Answer(bool ok);

  engine::Handle<engine::ui::Text> m_Title;
  engine::Handle<engine::ui::Text> m_Content;
  engine::Handle<engine::ui::Button> m_OkButton;
  engine::Handle<engine::ui::Button> m_CancelButton;
};

// No time-out: it stays until the screen framework closes it. Its fades follow scaled time.
class MessagePopup : public foundation::UIScreen<> {
 public:
  void OnCreated() override;
  void Update() override;

  void ShowMessage(const std::string& text, bool inputBlocked);
  void Show();
  void Transition(bool visible);

  float Alpha() const;
  bool IsInputBlocked() const { return m_InputBlocked; }
  const std::string& Text() const;

  float m_FadeInDuration = 0.3f;
  float m_FadeOutDuration = 0.3f;

 private:
  engine::Handle<engine::ui::CanvasGroup> m_Group;
  engine::Handle<engine::ui::Image> m_InputBlocker;
  engine::Handle<engine::ui::Text> m_Text;
  bool m_Visible = false;
  double m_StartTime = 0.0;
  float m_Duration = 0.0f;
  bool m_InTransition = false;
  bool m_InputBlocked = false;
};

}  // namespace home
