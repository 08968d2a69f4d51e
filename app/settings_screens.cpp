/*
 * Builds the settings popup and its account dialogs in code and registers them with the UI frame.
 * AddSettingsScreens registers the templates on one popup layer and hooks the main menu's opening,
 * where the home screen receives the settings button. When a settings popup is created,
 * BuildSettingsPopup lays out the controls and fills the popup's handles; the account buttons then
 * ask for further popups through FramePopups, which opens them on the same frame. The merge and
 * e-mail screens wrap popup components and pass the frame's lifecycle calls on to them.
 */
#include "app/settings_screens.h"

#include <memory>
#include <string>

#include "engine/device/url_opener.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/config/asset_loader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/save/player_data.h"
#include "foundation/settings/player_settings_manager.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "home/generic_popups.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/settings_account_popups.h"
#include "home/settings_login_buttons.h"
#include "home/settings_popup.h"
#include "online/accounts/delete_account_button.h"
#include "online/i_server_manager.h"

namespace app {

namespace {

using engine::ui::build::Rect;

// The edition's addresses, from the designer data "SettingsLinks" when it is there.
home::SettingsLinks LoadLinks(engine::di::Container& c) {
  // The defaults are set first, so an absent or partial asset still leaves a value for each link.
  home::SettingsLinks links{"https://velmora.example/privacy", "https://velmora.example/community",
                            "https://velmora.example/support", "support@velmora.example"};
  std::optional<nlohmann::json> json = c.Resolve<foundation::AssetLoader>().Load("SettingsLinks");
  // An absent asset and a JSON value that is not an object, such as a list, are treated alike: all
  // the defaults stand.
  if (!json || !json->is_object()) return links;
  // Each key is replaced on its own. With {"supportLink": 5} an error is logged and the default
  // stays; {"supportLink": ""} is a text, so it replaces the default with an empty one. An absent
  // key is passed over without a log line.
  auto read = [&](const char* key, std::string& into) {
    auto it = json->find(key);
    if (it == json->end()) return;
    if (it->is_string()) {
      into = it->get<std::string>();
    } else {
      engine::log::Error("SettingsLinks: '{}' is not a text; the default is kept", key);
    }
  };
  read("privacyUrl", links.privacyUrl);
  read("discordChannelLink", links.discordChannelLink);
  read("supportLink", links.supportLink);
  read("contactAddress", links.contactAddress);
  return links;
}

// The default size gives one line across the popup panels here, which are 960 or 980 wide. The
// returned component also leads callers to its object.
engine::ui::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                        engine::Vector2 position, int fontSize, engine::Vector2 size = {860, 90}) {
  auto& label = Rect(parent, name, size, position).AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

// No sprite is set here, so the result is a plain tinted box; callers that want a picture set one
// afterwards.
engine::ui::Image& Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 size,
                         engine::Vector2 position, engine::Color color) {
  auto& image = Rect(parent, name, size, position).AddComponent<engine::ui::Image>();
  image.SetColor(color);
  return image;
}

// Image and Button sit on the same object, which lets callers fetch the image from the button's
// object and give it a sprite. The label child takes the button's full size and is added even when
// its text is empty.
engine::ui::Button& Button(engine::GameObject& parent, const std::string& name,
                           const std::string& label, engine::Vector2 position, engine::Vector2 size,
                           engine::Color color, int fontSize = 44) {
  engine::ui::Image& image = Panel(parent, name, size, position, color);
  Label(image.GetGameObject(), "Label", label, {0, 0}, fontSize, size);
  return image.GetGameObject().AddComponent<engine::ui::Button>();
}

// Shared opaque colours, with channels from 0 to 1. Red marks deletion, green the confirming
// choices and the checkmark, blue the links and slider fills, and the row colour input boxes and
// neutral buttons.
constexpr engine::Color kPanel{0.13f, 0.15f, 0.23f, 1.0f};
constexpr engine::Color kRow{0.2f, 0.23f, 0.33f, 1.0f};
constexpr engine::Color kBlue{0.2f, 0.55f, 0.95f, 1.0f};
constexpr engine::Color kRed{0.8f, 0.25f, 0.25f, 1.0f};
constexpr engine::Color kGreen{0.2f, 0.7f, 0.35f, 1.0f};

// The slider's value runs from 0 to 1. With centred rects the label covers x from -410 to -110 and
// the track from -90 to 390, which leaves 20 units between them.
engine::ui::Slider& VolumeSlider(engine::GameObject& parent, const std::string& name,
                                 const std::string& label, float y) {
  Label(parent, name + "Label", label, {-260, y}, 44, {300, 90});
  engine::ui::Image& track = Panel(parent, name, {480, 60}, {150, y}, {0.08f, 0.09f, 0.14f, 1});
  engine::GameObject& area = Rect(track.GetGameObject(), "FillArea", {480, 60}, {0, 0});
  engine::ui::Image& fill = Panel(area, "Fill", {0, 0}, {0, 0}, kBlue);
  auto& fillRect = *fill.GetGameObject().GetComponent<engine::ui::RectTransform>();
  // Anchors at opposite corners with a zero size delta stretch the fill over its area, so its
  // extent comes from the anchors and not from a fixed width.
  fillRect.SetAnchors({0, 0}, {1, 1});
  fillRect.SetSizeDelta({0, 0});
  auto& slider = track.GetGameObject().AddComponent<engine::ui::Slider>();
  slider.SetFillRect(&fillRect);
  slider.SetMinValue(0.0f);
  slider.SetMaxValue(1.0f);
  return slider;
}

// One identity's button: its "log in" look while not linked, its "log out" look while linked.
template <class T>
T& AuthButton(engine::GameObject& parent, const std::string& name, const std::string& identity,
              float y) {
  // The button's own label stays empty because the two texts below carry the wording. They lie on
  // the same spot at full button size, so they would overlap if both were shown.
  engine::ui::Button& button = Button(parent, name, "", {0, y}, {760, 120}, kRow);
  engine::GameObject& go = button.GetGameObject();
  engine::GameObject& login = Label(go, "LogIn", "Link " + identity, {0, 0}, 44, {760, 120}).GetGameObject();
  engine::GameObject& logout = Label(go, "LogOut", identity + ": log out", {0, 0}, 44, {760, 120}).GetGameObject();
  // T has to offer _button, m_Login and m_LogOut. The caller still has to give it services and
  // call OnCreated.
  T& auth = go.AddComponent<T>();
  auth._button = engine::Handle<engine::ui::Button>(&button);
  auth.m_Login = engine::Handle<engine::GameObject>(&login);
  auth.m_LogOut = engine::Handle<engine::GameObject>(&logout);
  return auth;
}

// The popups the account buttons open, through the frame.
class FramePopups final : public home::ISettingsPopups {
 public:
  FramePopups(foundation::UIFrame& frame, engine::di::Container& container)
      : m_Frame(frame), m_Container(container) {}

  void ShowMessage(const std::string& text, bool blockInput) override {
    auto* popup = m_Frame.GetScreen<home::MessagePopup>();
    // A popup that is already up takes the new text instead of being opened again; one that was
    // not created yet, or is closed, is opened first.
    if (!popup || popup->GetState() == foundation::ScreenState::Closed) {
      popup = m_Frame.Open<home::MessagePopup>();
    }
    if (popup) popup->ShowMessage(text, blockInput);
    // Logged even when no popup could be opened, so the message leaves a trace.
    engine::log::Info("Settings: message \"{}\"", text);
  }
  void Confirm(const std::string& title, const std::string& description,
               std::function<void()> onOk) override {
    // Only onOk is handed on: this interface gives the caller no way to hear of another answer.
    m_Frame.Open<home::ConfirmationPopup>(
        std::make_shared<home::ConfirmationPopupProperties>(title, description, std::move(onOk), nullptr));
  }
  void OpenMergeAccounts(const foundation::PlayerData& other,
                         std::function<void(online::AccountMergeOption)> selection) override;
  void OpenEmailLogin(std::function<void(const std::string&, const std::string&)> callback) override;

 private:
  // Plain references, not owned: the frame and the container must outlive this object, whose own
  // address is held by the account buttons.
  foundation::UIFrame& m_Frame;
  engine::di::Container& m_Container;
};

// The merge popup as a screen of the frame: however it closes, the answer goes once.
struct MergeAccountsScreenProperties : foundation::IScreenProperties {
  home::MergeAccountsPopupProperties Popup;
  // Not owned. When it is null, OnOpening shows an empty record in its place.
  const foundation::PlayerData* Current = nullptr;
};

// The frame drives this screen, while the choice itself is handled by a MergeAccountsPopup
// component on the same object. The overrides below build the layout once and then forward each
// opening and closing to that component.
class MergeAccountsScreen final : public foundation::UIScreen<MergeAccountsScreenProperties> {
 public:
  home::MergeAccountsPopup* Popup() const { return m_Popup.Get(); }

 protected:
  void OnCreated() override {
    engine::GameObject& root = GetGameObject();
    Panel(root, "Panel", {980, 900}, {0, 0}, kPanel);
    Label(root, "Title", "Another account uses this identity", {0, 360}, 48);
    Label(root, "Question", "Which progress do you keep?", {0, 280}, 40);
    auto& popup = root.AddComponent<home::MergeAccountsPopup>();
    // Lays out one column and writes its texts and button into the popup's handles, passed by
    // reference. The columns are 440 wide at x -240 and 240, so they cover -460 to -20 and 20 to
    // 460: a gap of 40, inside the 980 wide panel.
    auto side = [&](const std::string& name, const std::string& title, float x,
                    engine::Handle<engine::ui::Text>& level, engine::Handle<engine::ui::Text>& coins,
                    engine::Handle<engine::ui::Text>& stars, engine::Handle<engine::ui::Button>& button) {
      engine::GameObject& column = Rect(root, name, {440, 560}, {x, -60});
      Label(column, "Title", title, {0, 220}, 44, {440, 80});
      // The {0} in these three texts is the place for the number, which is not known until the
      // popup opens.
      level = engine::Handle<engine::ui::Text>(&Label(column, "Level", "Level {0}", {0, 120}, 40, {440, 70}));
      coins = engine::Handle<engine::ui::Text>(&Label(column, "Coins", "Coins {0}", {0, 40}, 40, {440, 70}));
      stars = engine::Handle<engine::ui::Text>(&Label(column, "Stars", "Stars {0}", {0, -40}, 40, {440, 70}));
      button = engine::Handle<engine::ui::Button>(&Button(column, "Keep" + name, "Keep", {0, -180}, {360, 120}, kGreen));
    };
    side("Current", "This device", -240, popup.m_CurrentLevel, popup.m_CurrentCoins, popup.m_CurrentStars,
         popup.m_CurrentButton);
    side("Other", "The linked account", 240, popup.m_OtherLevel, popup.m_OtherCoins, popup.m_OtherStars,
         popup.m_OtherButton);
    // The component does not know the frame's screen, so it gets this way to close it. Both sit on
    // the same object, which is why capturing this is enough.
    popup.RequestClose = [this] { UI_Close(); };
    // Called by hand, after the handles and RequestClose are set, so that the component finds them
    // in place.
    popup.OnCreated();
    m_Popup = engine::Handle<home::MergeAccountsPopup>(&popup);
  }
  void OnOpening() override {
    home::MergeAccountsPopup* popup = m_Popup.Get();
    // Without properties there is no record to compare and no callback to answer, so the component
    // is not opened.
    if (!popup || !Properties) return;
    // Static, so a reference to it stays valid after this call returns.
    static const foundation::PlayerData kNone;
    popup->OnOpening(Properties->Current ? *Properties->Current : kNone, Properties->Popup);
  }
  void OnClosing() override {
    // Forwarded for closes the component did not ask for as well, such as Escape, so that it can
    // still give its answer.
    if (home::MergeAccountsPopup* popup = m_Popup.Get()) popup->OnClosing();
  }

 private:
  engine::Handle<home::MergeAccountsPopup> m_Popup;
};

struct EmailLoginScreenProperties : foundation::IScreenProperties {
  home::EmailLoginPopupProperties Popup;
};

// The same wrapping as the merge screen: the layout is built once in OnCreated, and the callback
// arrives with the properties of each opening.
class EmailLoginScreen final : public foundation::UIScreen<EmailLoginScreenProperties> {
 protected:
  void OnCreated() override {
    engine::GameObject& root = GetGameObject();
    Panel(root, "Panel", {960, 700}, {0, 0}, kPanel);
    Label(root, "Title", "Log in with e-mail", {0, 250}, 52);
    // Makes a box with an input component and a separate text that displays what was typed; the
    // text changes only through the listener below.
    auto field = [&](const std::string& name, float y) {
      engine::ui::Image& box = Panel(root, name, {760, 110}, {0, y}, kRow);
      auto& input = box.GetGameObject().AddComponent<engine::ui::InputField>();
      engine::Handle<engine::ui::Text> shown(&Label(box.GetGameObject(), "Text", "", {0, 0}, 40, {740, 110}));
      // Masking hangs on the field's name: renaming "Password" would show its text in the clear.
      const bool hidden = name == "Password";
      // Typing "abc" in the password field displays "***". Only the displayed text is masked; the
      // input keeps the real value for the login.
      input.onValueChanged.Add([shown, hidden](const std::string& text) {
        if (engine::ui::Text* t = shown.Get()) t->SetText(hidden ? std::string(text.size(), '*') : text);
      });
      return &input;
    };
    auto& popup = root.AddComponent<home::EmailLoginPopup>();
    popup.emailTextField = engine::Handle<engine::ui::InputField>(field("Email", 110));
    popup.passwordTextField = engine::Handle<engine::ui::InputField>(field("Password", -30));
    popup.loginButton = engine::Handle<engine::ui::Button>(&Button(root, "LoginButton", "Log in", {0, -220}, {400, 120}, kGreen));
    popup.RequestClose = [this] { UI_Close(); };
    // As with the merge popup, the fields, the button and RequestClose have to be set before this
    // call.
    popup.OnCreated();
    m_Popup = engine::Handle<home::EmailLoginPopup>(&popup);
  }
  void OnOpening() override {
    if (home::EmailLoginPopup* popup = m_Popup.Get(); popup && Properties) popup->OnOpening(Properties->Popup);
  }

 private:
  engine::Handle<home::EmailLoginPopup> m_Popup;
};

void FramePopups::OpenMergeAccounts(const foundation::PlayerData& other,
                                    std::function<void(online::AccountMergeOption)> selection) {
  auto properties = std::make_shared<MergeAccountsScreenProperties>();
  // Only the address is stored, so the caller must keep the other record alive while the popup
  // uses it.
  properties->Popup.OtherPlayerData = &other;
  // Copied, not moved, because the failure branch below still has to call it.
  properties->Popup.SelectionCallback = selection;
  const foundation::PlayerData* current = &m_Container.Resolve<foundation::PlayerData>();
  properties->Current = current;
  // The screen is found by its type; the properties are shared with it, so they outlast this
  // function.
  if (!m_Frame.Open<MergeAccountsScreen>(properties)) {
    // Nowhere to ask: the link is given up rather than left waiting for an answer.
    engine::log::Error("Settings: the merge popup could not open; the link is cancelled");
    selection(online::AccountMergeOption::Cancel);
    return;
  }
  engine::log::Info("Settings: merge popup opened (this device level {}, the linked account level {})",
                    current ? current->Level() : 0, other.Level());
}

void FramePopups::OpenEmailLogin(std::function<void(const std::string&, const std::string&)> callback) {
  auto properties = std::make_shared<EmailLoginScreenProperties>();
  // Moved, since nothing after this line needs the callback.
  properties->Popup.LoginButtonCallback = std::move(callback);
  m_Frame.Open<EmailLoginScreen>(properties);
}

// The account deletion under the account buttons: a button that opens a confirmation row.
void AddDeleteAccount(engine::GameObject& parent, online::IServerManager* server, float y) {
  // The holder keeps the button and its confirmation row together, so switching "DeleteAccount"
  // off or on affects both.
  engine::GameObject& holder = Rect(parent, "DeleteAccount", {760, 260}, {0, y});
  auto& deletion = holder.AddComponent<online::DeleteAccountButton>();
  deletion.SetServices(server);
  engine::ui::Button& open = Button(holder, "DeleteAccountButton", "Delete account", {0, 65}, {760, 110}, kRed);
  engine::GameObject& dialog = Rect(holder, "DeleteAccountDialog", {760, 120}, {0, -65});
  // The two buttons are 390 apart and 370 wide, which leaves 20 units between them and fits the
  // row's 760.
  engine::ui::Button& confirm = Button(dialog, "ConfirmDeleteButton", "Delete for good", {-195, 0}, {370, 110}, kRed, 38);
  engine::ui::Button& cancel = Button(dialog, "CancelDeleteButton", "Keep it", {195, 0}, {370, 110}, kRow, 38);
  // The row starts hidden and is shown when the open button toggles the dialog state.
  dialog.SetActive(false);
  engine::Handle<online::DeleteAccountButton> button(&deletion);
  engine::Handle<engine::GameObject> shown(&dialog);
  // The component holds the open or closed state and the row merely mirrors it, so each handler
  // changes the component first and then calls this. The handles are captured by value because the
  // listeners outlive this function.
  auto sync = [button, shown] {
    if (online::DeleteAccountButton* b = button.Get(); b && shown.Get()) shown->SetActive(b->DialogOpen());
  };
  // A toggle: a second press on the same button folds the row away again.
  open.onClick.Add([button, sync] {
    if (auto* b = button.Get()) b->ToggleConfirmDialog();
    sync();
  });
  cancel.onClick.Add([button, sync] {
    if (auto* b = button.Get()) b->Close();
    sync();
  });
  confirm.onClick.Add([button, sync] {
    online::DeleteAccountButton* b = button.Get();
    if (!b) return;
    engine::log::Info("Settings: account deletion confirmed");
    // The row is closed and hidden before the deletion starts, so a second press cannot reach the
    // confirm button meanwhile.
    b->Close();
    sync();
    b->ConfirmDeletion();
  });
}

// Runs once for each popup object, from its template. It hands over the services, creates the
// controls from top to bottom and stores them in the popup's handles; its listeners keep handles,
// since the references used here are gone once it returns.
void BuildSettingsPopup(engine::GameObject& root, home::SettingsPopup& popup, engine::di::Container& c,
                        FramePopups& popups) {
  auto* settings = &c.Resolve<foundation::IPlayerSettingsManager>();
  auto* server = &c.Resolve<online::IServerManager>();
  // The one optional service here: without a localization the account buttons receive null.
  auto* localization = c.TryResolve<foundation::ILocalization>();
  popup.SetServices(settings, LoadLinks(c), &c.Resolve<engine::IUrlOpener>());

  Panel(root, "Panel", {980, 1560}, {0, 0}, kPanel);
  Label(root, "Title", "Settings", {0, 700}, 64);
  popup.m_CloseButton =
      engine::Handle<engine::ui::Button>(&Button(root, "CloseButton", "", {420, 700}, {100, 100}, kRow));
  // The image is there because Button puts it on the same object; the sprite stands in for the
  // empty label.
  popup.m_CloseButton->GetGameObject().GetComponent<engine::ui::Image>()->SetSprite("close");

  engine::GameObject& audio = Rect(root, "AudioSection", {900, 220}, {0, 500});
  popup.m_AudioSection = engine::Handle<engine::GameObject>(&audio);
  // The two rows sit at 55 and -55, so they are 110 apart, which clears the 90 high labels and the
  // 60 high tracks.
  popup.m_SoundSlider = engine::Handle<engine::ui::Slider>(&VolumeSlider(audio, "SoundSlider", "Sound", 55));
  popup.m_MusicSlider = engine::Handle<engine::ui::Slider>(&VolumeSlider(audio, "MusicSlider", "Music", -55));

  engine::GameObject& vibration = Rect(root, "VibrationRow", {900, 110}, {0, 330});
  popup.m_VibrationRow = engine::Handle<engine::GameObject>(&vibration);
  Label(vibration, "Label", "Vibration", {-260, 0}, 44, {300, 90});
  // The toggle sits on the box and the checkmark is a child of it, so hiding the mark leaves the
  // box visible and pressable.
  engine::ui::Image& box = Panel(vibration, "VibrationsToggle", {110, 110}, {150, 0}, kRow);
  engine::GameObject& mark = Panel(box.GetGameObject(), "Checkmark", {70, 70}, {0, 0}, kGreen).GetGameObject();
  auto& toggle = box.GetGameObject().AddComponent<engine::ui::Toggle>();
  popup.m_VibrationsToggle = engine::Handle<engine::ui::Toggle>(&toggle);
  engine::Handle<engine::GameObject> markHandle(&mark);
  // Shows or hides the mark on each reported change; the opening handler further down covers the
  // state before the first one.
  toggle.onValueChanged.Add([markHandle](bool on) {
    if (engine::GameObject* m = markHandle.Get()) m->SetActive(on);
  });

  popup.m_GDPRButton = engine::Handle<engine::ui::Button>(&Button(root, "PrivacyButton", "Privacy", {-300, 190}, {280, 110}, kBlue, 40));
  popup.m_DiscrodButton = engine::Handle<engine::ui::Button>(&Button(root, "CommunityButton", "Community", {0, 190}, {280, 110}, kBlue, 40));
  popup.m_SupportButton = engine::Handle<engine::ui::Button>(&Button(root, "SupportButton", "Support", {300, 190}, {280, 110}, kBlue, 40));
  popup.m_AccountNumber = engine::Handle<engine::ui::Text>(&Label(root, "AccountNumber", "", {0, 90}, 36));

  // The names of the controls under this object are looked up again at each opening, so they have
  // to match the list used there.
  engine::GameObject& accounts = Rect(root, "Accounts", {900, 700}, {0, -330});
  Label(accounts, "Title", "Account", {0, 300}, 48);
  auto& google = AuthButton<home::GoogleLoginButton>(accounts, "GoogleLoginButton", "Google", 190);
  auto& apple = AuthButton<home::AppleLoginButton>(accounts, "AppleLoginButton", "Apple", 55);
  auto& email = AuthButton<home::EmailLoginButton>(accounts, "EmailLoginButton", "e-mail", -80);
  // The casts give the list one common pointer type; three different button types would not form a
  // list to loop over.
  for (home::AuthButtonBase* b : {static_cast<home::AuthButtonBase*>(&google), static_cast<home::AuthButtonBase*>(&apple),
                                  static_cast<home::AuthButtonBase*>(&email)}) {
    // Services go in before OnCreated, so that a button can already use the server, the texts and
    // the popups there.
    b->SetServices(server, localization, &popups);
    b->OnCreated();
  }
  // Only a linked account can be deleted: the control shows itself then.
  AddDeleteAccount(accounts, server, -260);

  // Each opening asks every account control again whether it shows (a link or a log-out since
  // the last opening changes them): they hide themselves, and a hidden one is not asked again
  // unless it is switched on.
  engine::Handle<engine::GameObject> accountsHandle(&accounts);
  // The listener stays with the popup for later openings, so it keeps handles and checks them
  // instead of holding references to locals.
  engine::Handle<engine::GameObject> markShown(&mark);
  engine::Handle<engine::ui::Toggle> toggleHandle(&toggle);
  popup.OnScreenEvent.Add([accountsHandle, markShown, toggleHandle](foundation::ScreenEvent event,
                                                                    foundation::UIScreenBase&) {
    // Closing and the other screen events need no refresh.
    if (event != foundation::ScreenEvent::Opening) return;
    if (engine::GameObject* section = accountsHandle.Get()) {
      // These repeat the names given at creation. A name that finds nothing is skipped without a
      // log line, so a renamed control would silently stop being refreshed.
      for (const char* name : {"GoogleLoginButton", "AppleLoginButton", "EmailLoginButton", "DeleteAccount"}) {
        if (engine::GameObject* control = section->FindInChildren(name)) {
          // Off comes first so that a control that is still active also goes through a change to
          // active.
          control->SetActive(false);
          control->SetActive(true);
        }
      }
    }
    // The mark otherwise follows reported changes only, so it is brought in line with the toggle's
    // present value here.
    if (markShown.Get() && toggleHandle.Get()) markShown->SetActive(toggleHandle->IsOn());
  });
}

// The gear on the home screen, top right.
void AttachSettingsButton(home::HomeScreen& home, foundation::UIFrame& frame) {
  engine::GameObject& screen = home.GetGameObject();
  // This runs at each opening of the main menu. The name lookup finds the button from an earlier
  // opening and prevents a second one on top of it.
  if (screen.FindInChildren("SettingsButton")) return;
  engine::ui::Button& button = Button(screen, "SettingsButton", "", {460, 860}, {130, 130}, kRow);
  button.GetGameObject().GetComponent<engine::ui::Image>()->SetSprite("settings_gear");
  // The control needs both the button and the frame: the press comes from the one and the settings
  // popup opens through the other.
  auto& control = button.GetGameObject().AddComponent<home::SettingsMenuControl>();
  control.m_SettingsButton = engine::Handle<engine::ui::Button>(&button);
  control.m_UIFrame = &frame;
}

}  // namespace

// Needs to run before the main menu opens for the settings button to appear on that opening. The
// container and the frame are kept by address in the closures below, so both must outlive the
// registered templates and the event.
void AddSettingsScreens(foundation::UIFrame& frame, foundation::ScreenRegistry& registry,
                        engine::di::Container& container) {
  // Shared, because the settings template's closure outlives this function and keeps the object
  // alive for the popups it builds.
  auto popups = std::make_shared<FramePopups>(frame, container);
  engine::di::Container* c = &container;
  // Escape closes all the screens listed here; a press on the background depends on the flag. The
  // confirmation and merge popups pass false, so a stray press beside them does not dismiss a
  // question.
  auto entry = [](std::shared_ptr<const foundation::ScreenTemplate> screen, bool backgroundCloses) {
    std::shared_ptr<foundation::ScreenInfo> info = foundation::ScreenEntry(std::move(screen));
    info->CloseWithEscape = true;
    info->CloseWithBgClick = backgroundCloses;
    return info;
  };
  foundation::LayerInfo layer;
  layer.LayerId = foundation::ELayerId::Popups;
  // The names belong to the templates, while opening goes by type: MergeAccountsScreen is listed
  // as "MergeAccountsPopup" and EmailLoginScreen as "EmailLoginPopup". Building is put off until a
  // screen is created, so the settings services are resolved then and not during this call.
  layer.Screens = {
      entry(registry.Register<home::SettingsPopup>(
                "SettingsPopup",
                [c, popups](engine::GameObject& root, home::SettingsPopup& popup) {
                  BuildSettingsPopup(root, popup, *c, *popups);
                }),
            true),
      entry(registry.Register<home::ConfirmationPopup>("ConfirmationPopup"), false),
      entry(registry.Register<MergeAccountsScreen>("MergeAccountsPopup"), false),
      entry(registry.Register<EmailLoginScreen>("EmailLoginPopup"), true),
      // Over the others; a press beside a message that does not block input dismisses it.
      entry(registry.Register<home::MessagePopup>("MessagePopup"), true),
  };
  frame.AddLayerInfos({layer});
  foundation::UIFrame* ui = &frame;
  // Waits for the opening because the home screen is reached through the menu, which may not exist
  // while the layers are being registered.
  frame.AddEventForScreen<home::MainMenuScreen>(foundation::OnScreenEvent::Opening, [ui] {
    auto* menu = ui->GetScreen<home::MainMenuScreen>();
    // Without a menu, or with a menu that has no home screen yet, nothing is attached; the next
    // opening tries again.
    if (home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr) AttachSettingsButton(*home, *ui);
  });
}

}  // namespace app
