/*
 * Builds a confirmation popup and a message popup in code and drives them. OnCreated makes the
 * widgets and keeps handles to those that change later. The confirmation popup fills its labels
 * from Properties on opening and sends both buttons through Answer. The message popup fades its
 * canvas group: ShowMessage sets the text and the input blocking, Transition records the target
 * and start time, and Update moves the alpha until the target is reached.
 */
#include "home/generic_popups.h"

#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"

namespace home {
namespace {

using engine::ui::build::Rect;

engine::ui::Text& Label(engine::GameObject& parent, const std::string& name,
                        engine::Vector2 position, int fontSize) {
  auto& label = Rect(parent, name, {900, 120}, position).AddComponent<engine::ui::Text>();
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

engine::ui::Button& LabelledButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& text, engine::Vector2 position,
                                   engine::Color color) {
  auto& image = Rect(parent, name, {360, 130}, position).AddComponent<engine::ui::Image>();
  image.SetColor(color);
  // The label's box is 900 wide, wider than the 360 button; centred alignment is what keeps the
  // text in the button's middle.
  Label(image.GetGameObject(), "Label", {0, 0}, 48).SetText(text);
  return image.GetGameObject().AddComponent<engine::ui::Button>();
}

}  // namespace

void ConfirmationPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Rect(root, "Panel", {960, 700}, {0, 0}).AddComponent<engine::ui::Image>().SetColor({0.15f, 0.17f, 0.25f, 1});
  m_Title = engine::Handle<engine::ui::Text>(&Label(root, "Title", {0, 220}, 64));
  m_Content = engine::Handle<engine::ui::Text>(&Label(root, "Content", {0, 40}, 44));
  // At x 200 and -200 with a width of 360, the buttons cover 20 to 380 and -380 to -20, which
  // leaves a gap of 40 between them.
  engine::ui::Button& ok = LabelledButton(root, "OkButton", "OK", {200, -220}, {0.2f, 0.7f, 0.3f, 1});
  engine::ui::Button& cancel =
      LabelledButton(root, "CancelButton", "Cancel", {-200, -220}, {0.6f, 0.25f, 0.25f, 1});
  m_OkButton = engine::Handle<engine::ui::Button>(&ok);
  m_CancelButton = engine::Handle<engine::ui::Button>(&cancel);
  ok.onClick.Add([this] { Answer(true); });
  cancel.onClick.Add([this] { Answer(false); });
}

void ConfirmationPopup::OnOpening() {
  // Without properties the labels keep the text they had.
  if (!Properties) return;
  if (engine::ui::Text* title = m_Title.Get()) title->SetText(Properties->Title);
  if (engine::ui::Text* content = m_Content.Get()) content->SetText(Properties->Content);
}

void ConfirmationPopup::Answer(bool ok) {
  // The properties of this opening: closing may let the next opening replace them.
  std::shared_ptr<ConfirmationPopupProperties> answered = Properties;
  UI_Close();
  if (!answered) return;
  // This reference points into the answered properties, which the local pointer keeps alive during
  // the call. The callback comes after the close, so a popup it opens is not closed by this
  // answer.
  const std::function<void()>& callback = ok ? answered->OkCallback : answered->CancelCallback;
  if (callback) callback();
}

void MessagePopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  m_Group = engine::Handle<engine::ui::CanvasGroup>(&root.AddComponent<engine::ui::CanvasGroup>());
  m_Group->SetAlpha(0.0f);
  auto& blocker = Rect(root, "InputBlocker", {1080, 1920}, {0, 0}).AddComponent<engine::ui::Image>();
  blocker.SetColor({0, 0, 0, 0});
  // Lets input through until a message asks for blocking. As a raycast target, the fully
  // transparent image still catches input over its area.
  blocker.SetRaycastTarget(false);
  m_InputBlocker = engine::Handle<engine::ui::Image>(&blocker);
  Rect(root, "Panel", {960, 200}, {0, 0}).AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0.7f});
  m_Text = engine::Handle<engine::ui::Text>(&Label(root, "Text", {0, 0}, 48));
}

void MessagePopup::ShowMessage(const std::string& text, bool inputBlocked) {
  if (engine::ui::Text* label = m_Text.Get()) label->SetText(text);
  m_InputBlocked = inputBlocked;
  if (engine::ui::Image* blocker = m_InputBlocker.Get()) blocker->SetRaycastTarget(inputBlocked);
  Show();
}

void MessagePopup::Show() {
  // While the popup is shown or fading in, a new message replaces the text and blocking without
  // restarting the fade.
  if (!m_Visible) Transition(true);
}

void MessagePopup::Transition(bool visible) {
  // Holds where the fade is heading, not what is on screen: it is already true at the start of a
  // fade-in, at alpha 0.
  m_Visible = visible;
  m_StartTime = GetTime().TimeSinceStart();
  m_Duration = visible ? m_FadeInDuration : m_FadeOutDuration;
  m_InTransition = true;
}

void MessagePopup::Update() {
  if (!m_InTransition) return;
  engine::ui::CanvasGroup* group = m_Group.Get();
  // The elapsed share of the fade: 0.2 s into a 0.5 s fade gives 0.4, so alpha 0.4 going in or 0.6
  // going out. A zero duration counts as finished and avoids the division.
  const float t = m_Duration > 0.0f
                      ? static_cast<float>((GetTime().TimeSinceStart() - m_StartTime) / m_Duration)
                      : 1.0f;
  if (t < 1.0f) {
    if (group) group->SetAlpha(m_Visible ? t : 1.0f - t);
    return;
  }
  // Sets the exact end value, since the last frame usually overshoots: 0.6 s into a 0.5 s fade
  // would give 1.2.
  m_InTransition = false;
  if (group) group->SetAlpha(m_Visible ? 1.0f : 0.0f);
}

float MessagePopup::Alpha() const {
  const engine::ui::CanvasGroup* group = m_Group.Get();
  return group ? group->Alpha() : 0.0f;
}

const std::string& MessagePopup::Text() const {
  // The function returns a reference, so the fallback needs a string that outlives the call.
  static const std::string kNone;
  const engine::ui::Text* label = m_Text.Get();
  return label ? label->GetText() : kNone;
}

}  // namespace home
