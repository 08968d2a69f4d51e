// The settings popup's account buttons and settings, with a scripted account service.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/url_opener.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "foundation/save/player_data.h"
#include "foundation/settings/player_settings_manager.h"
#include "home/settings_account_popups.h"
#include "home/settings_login_buttons.h"
#include "home/settings_popup.h"
#include "online/i_server_manager.h"

namespace {

using online::AccountMergeOption;
using online::ELoginType;

// Account service whose log-in a test can finish at once or later. With `answer` set, LogIn
// updates `linked` and calls back before it returns. Without it, the callback waits in `pending`,
// and the test must set `linked` itself before calling it, since the fake then leaves the state
// alone.
struct ScriptedAccounts : online::IAccountManager {
  bool googleOnly = true;
  bool linked = false;
  // The log-in's answer: given at once when set, else kept in `pending`.
  std::optional<bool> answer;
  std::function<void(bool)> pending;
  // Stored on each log-in, so a test can raise a merge conflict while the log-in is still open.
  online::MergeConflictDelegate conflict;
  int logOuts = 0;
  int logIns = 0;
  std::pair<std::string, std::string> credentials;

  bool IsValid(ELoginType t) const override { return !googleOnly || t == ELoginType::Google; }
  bool IsLoggedIn() const override { return linked; }
  // The identity asked for is ignored: `linked` stands for all of them at once.
  bool IsLoggedIn(ELoginType) const override { return linked; }
  void LogIn(ELoginType, online::MergeConflictDelegate onConflict,
             std::function<void(bool)> done) override {
    ++logIns;
    conflict = std::move(onConflict);
    if (answer) {
      // Set before the callback runs, because the button picks its log-in or log-out side from the
      // account state when the result arrives.
      linked = *answer;
      done(*answer);
    } else {
      pending = std::move(done);
    }
  }
  void LogOut() override {
    ++logOuts;
    linked = false;
  }
  void SetEmailCredentials(const std::string& e, const std::string& p) override { credentials = {e, p}; }
  // Does nothing and never calls back; these tests do not delete accounts.
  void DeleteAccountAndRestart(std::function<void(long, const std::string&)>) override {}
};

struct Servers : online::IServerManager {
  ScriptedAccounts accounts;
  bool reachable = true;
  void StartServer(std::function<void()>) override {}
  std::string UserId() const override { return "u"; }
  online::IAccountManager* AccountManager() override { return &accounts; }
  bool IsInternetReachable() const override { return reachable; }
};

// Records what would be shown and keeps the callbacks without calling them. Nothing is confirmed,
// chosen or typed until the test calls the stored function, so leaving one uncalled plays the part
// of a cancelled popup.
struct Popups : home::ISettingsPopups {
  std::vector<std::pair<std::string, bool>> messages;  // text, input blocked
  std::function<void()> confirmOk;
  std::vector<std::string> confirmTexts;
  std::function<void(AccountMergeOption)> mergeSelection;
  // -1 means that no merge popup has been opened. Just the level is copied from the other account,
  // so no reference to its data is kept after the call.
  int mergeLevel = -1;
  std::function<void(const std::string&, const std::string&)> emailCallback;
  void ShowMessage(const std::string& text, bool block) override { messages.emplace_back(text, block); }
  void Confirm(const std::string& title, const std::string& description,
               std::function<void()> onOk) override {
    confirmTexts = {title, description};
    confirmOk = std::move(onOk);
  }
  void OpenMergeAccounts(const foundation::PlayerData& other,
                         std::function<void(AccountMergeOption)> selection) override {
    mergeLevel = other.Level();
    mergeSelection = std::move(selection);
  }
  void OpenEmailLogin(std::function<void(const std::string&, const std::string&)> cb) override {
    emailCallback = std::move(cb);
  }
};

// Shared scene, services and texts for the account buttons and the settings popup. The localized
// texts are short and all different, so a compared message also tells which key was used.
class SettingsButtons : public ::testing::Test {
 protected:
  SettingsButtons()
      : texts({{"MSG_No_Internet", "no internet"},
               {"MSG_Logging_In", "logging in"},
               {"MSG_LogInSuccess", "logged in"},
               {"MSG_logInFailed", "log-in failed"},
               {"LogOutTitle", "Log out?"},
               {"LogOutDescription", "Your progress stays on the server"},
               {"MSG_loggingOut", "logging out"},
               {"MSG_LogOutSuccess", "logged out"}}) {
    engine::log::SetConsoleEnabled(false);
  }

  // Builds any of the login buttons in the order they depend on: child objects and handles first,
  // then the services, then OnCreated, and activation last. The object starts inactive because a
  // button decides on becoming active whether its identity is offered, and it needs the account
  // service for that.
  template <class T>
  T& Make() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("AuthButton");
    go.SetActive(false);
    auto& button = go.AddComponent<T>();
    button._button = engine::Handle<engine::ui::Button>(
        &go.CreateChild("Button").template AddComponent<engine::ui::Button>());
    button.m_Login = engine::Handle<engine::GameObject>(&go.CreateChild("Login"));
    button.m_LogOut = engine::Handle<engine::GameObject>(&go.CreateChild("LogOut"));
    button.SetServices(&servers, &texts, &popups);
    button.OnCreated();
    go.SetActive(true);
    return button;
  }
  // Lets a test write the expected messages as a braced list inside an EXPECT macro, where bare
  // braces would be split at their commas and could not be an operand of a comparison.
  std::vector<std::pair<std::string, bool>> Expected(std::initializer_list<std::pair<std::string, bool>> m) {
    return m;
  }

  engine::FrameLoop loop;
  Servers servers;
  foundation::InMemoryLocalization texts;
  Popups popups;
};

TEST_F(SettingsButtons, LogInShowsLoggingInBlockedThenTheResult) {
  for (bool success : {true, false}) {
    popups.messages.clear();
    servers.accounts.linked = false;
    // Without a ready answer the log-in stays open, which makes the first message visible on its
    // own.
    servers.accounts.answer.reset();
    auto& button = Make<home::GoogleLoginButton>();
    button._button->Click();
    ASSERT_EQ(popups.messages, Expected({{"logging in", true}}));
    // Has to come before the callback: `pending` leaves the account state as it is, and the button
    // reads it to choose its side.
    servers.accounts.linked = success;
    servers.accounts.pending(success);
    // The first message blocks input while the answer is awaited; the result, good or bad, comes
    // with input free again.
    EXPECT_EQ(popups.messages,
              Expected({{"logging in", true}, {success ? "logged in" : "log-in failed", false}}));
    EXPECT_EQ(button.m_LogOut->ActiveSelf(), success);
    EXPECT_EQ(button.m_Login->ActiveSelf(), !success);
  }
}

// The connection is checked before the account state, so a linked and an unlinked button react
// alike: one message, no log-in and no question.
TEST_F(SettingsButtons, OfflineAPressOnlySaysSo) {
  servers.reachable = false;
  for (bool linked : {false, true}) {
    popups.messages.clear();
    servers.accounts.linked = linked;
    auto& button = Make<home::GoogleLoginButton>();
    button._button->Click();
    EXPECT_EQ(popups.messages, Expected({{"no internet", false}}));
    EXPECT_FALSE(popups.confirmOk);  // no log-out confirmation either
  }
  EXPECT_EQ(servers.accounts.logIns, 0);
}

// Pressing a linked button asks first. Logging out hangs on the OK callback alone, so a popup
// closed in any other way leaves the account linked.
TEST_F(SettingsButtons, ALinkedIdentityAsksToLogOutAndCancellingDoesNothing) {
  servers.accounts.linked = true;
  auto& button = Make<home::GoogleLoginButton>();
  button._button->Click();
  EXPECT_EQ(popups.confirmTexts, (std::vector<std::string>{"Log out?", "Your progress stays on the server"}));
  EXPECT_EQ(servers.accounts.logOuts, 0);  // until OK
  popups.confirmOk();
  EXPECT_EQ(servers.accounts.logOuts, 1);
  // Both messages are there at once because the fake logs out inside the call; input is blocked
  // for the first and free for the second.
  EXPECT_EQ(popups.messages, Expected({{"logging out", true}, {"logged out", false}}));
  EXPECT_TRUE(button.m_Login->ActiveSelf());
}

// With `googleOnly` at its default, Apple and email are not valid. Make ends by activating each
// button, so finding those two inactive means they switched themselves off on being enabled.
TEST_F(SettingsButtons, OnlyOfferedIdentitiesShowTheirButtons) {
  auto& apple = Make<home::AppleLoginButton>();
  auto& email = Make<home::EmailLoginButton>();
  auto& google = Make<home::GoogleLoginButton>();
  EXPECT_FALSE(apple.GetGameObject().ActiveSelf());
  EXPECT_FALSE(email.GetGameObject().ActiveSelf());
  EXPECT_TRUE(google.GetGameObject().ActiveSelf());
  // Every time they become active again.
  apple.GetGameObject().SetActive(true);
  // The check is repeated on each activation, so code that switches the button on again cannot
  // bring back an identity that is not offered.
  EXPECT_FALSE(apple.GetGameObject().ActiveSelf());
}

TEST_F(SettingsButtons, TheMergeConflictOpensTheMergePopupWhichAnswersOnce) {
  auto& button = Make<home::GoogleLoginButton>();
  // No answer is scripted, so this log-in stays open and leaves the conflict delegate in the fake
  // for the test to call.
  button._button->Click();
  foundation::PlayerData other;
  other.SetLevel(12);
  std::optional<AccountMergeOption> chosen;
  // Plays the server finding a second account: it hands over that account's data and a function
  // that takes the decision. The button passes the data to the merge popup and the player's choice
  // back to that function.
  servers.accounts.conflict(other, [&](AccountMergeOption o) { chosen = o; });
  EXPECT_EQ(popups.mergeLevel, 12);
  popups.mergeSelection(AccountMergeOption::KeepOther);
  EXPECT_EQ(chosen, AccountMergeOption::KeepOther);
}

// The press opens the email popup instead of logging in. Its callback first stores the two fields
// and then starts one log-in, with no check or change of the texts on the way.
TEST_F(SettingsButtons, TheEmailPopupPassesBothFieldsAsTheyAre) {
  servers.accounts.googleOnly = false;
  // Lets the log-in started by the callback finish inside the call, so nothing stays pending.
  servers.accounts.answer = true;
  auto& button = Make<home::EmailLoginButton>();
  button._button->Click();
  ASSERT_TRUE(popups.emailCallback);
  popups.emailCallback("", "");
  EXPECT_EQ(servers.accounts.credentials, (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(servers.accounts.logIns, 1);
}

struct Settings : foundation::IPlayerSettingsManager {
  bool haptic = true;
  float sound = 0.25f, music = 0.75f;
  bool audio = true, vibration = false;
  std::vector<std::string> changes;
  bool IsHapticEnabled() const override { return haptic; }
  void SetIsHapticEnabled(bool v) override {
    haptic = v;
    changes.push_back(v ? "haptic on" : "haptic off");
  }
  float SoundVolume() const override { return sound; }
  float MusicVolume() const override { return music; }
  bool IsAudioEnabled() const override { return audio; }
  bool IsVibrationAllowed() const override { return vibration; }
  // std::to_string writes six decimals, so a change to 0.5 is logged as "sound 0.500000".
  void ChangeSoundVolume(float v) override { changes.push_back("sound " + std::to_string(v)); }
  void ChangeMusicVolume(float v) override { changes.push_back("music " + std::to_string(v)); }
  void Init() override {}
  void ShowGDPRSettings() override {}
};

struct RecordingUrls final : engine::IUrlOpener {
  std::vector<std::string> opened;
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

// Fills part of the popup's handles and leaves the others empty, such as the privacy and community
// buttons, so it also covers a popup whose layout lacks some controls.
TEST_F(SettingsButtons, TheSettingsPopupShowsAndChangesTheSettings) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("SettingsPopup");
  auto& popup = go.AddComponent<home::SettingsPopup>();
  // The return type is spelled out because a lambda would otherwise deduce a value and try to copy
  // the game object.
  auto child = [&go](const char* name) -> engine::GameObject& { return go.CreateChild(name); };
  popup.m_AudioSection = engine::Handle<engine::GameObject>(&child("Audio"));
  popup.m_SoundSlider = engine::Handle<engine::ui::Slider>(&child("Sound").AddComponent<engine::ui::Slider>());
  popup.m_MusicSlider = engine::Handle<engine::ui::Slider>(&child("Music").AddComponent<engine::ui::Slider>());
  popup.m_VibrationsToggle = engine::Handle<engine::ui::Toggle>(&child("Vibration").AddComponent<engine::ui::Toggle>());
  popup.m_VibrationRow = engine::Handle<engine::GameObject>(&child("VibrationRow"));
  popup.m_SupportButton = engine::Handle<engine::ui::Button>(&child("Support").AddComponent<engine::ui::Button>());
  popup.m_AccountNumber = engine::Handle<engine::ui::Text>(&child("Contact").AddComponent<engine::ui::Text>());
  Settings settings;
  RecordingUrls urls;
  // The texts are, in order, the privacy, community and support links and then the contact
  // address; the support button below opens the third.
  popup.SetServices(&settings, {"https://privacy", "https://discord", "https://support", "help@example.com"},
                    &urls);
  popup.OnCreated();
  EXPECT_FLOAT_EQ(popup.m_SoundSlider->Value(), 0.25f);
  EXPECT_FLOAT_EQ(popup.m_MusicSlider->Value(), 0.75f);
  EXPECT_TRUE(popup.m_VibrationsToggle->IsOn());
  EXPECT_TRUE(settings.changes.empty());  // shown without raising changes
  // The row follows IsVibrationAllowed and the toggle follows IsHapticEnabled, so here the toggle
  // is on inside a hidden row.
  EXPECT_FALSE(popup.m_VibrationRow->ActiveSelf());
  EXPECT_TRUE(popup.m_AudioSection->ActiveSelf());
  EXPECT_EQ(popup.m_AccountNumber->GetText(), std::string(home::SettingsPopup::kContactPrefix) + "help@example.com");
  popup.m_SoundSlider->SetValue(0.5f);
  popup.m_VibrationsToggle->SetIsOn(false);
  popup.m_SupportButton->Click();
  EXPECT_EQ(settings.changes, (std::vector<std::string>{"sound 0.500000", "haptic off"}));
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://support"}));
}

// The links' addresses may come from remote configuration: only web addresses reach the
// system's browser.
TEST_F(SettingsButtons, TheSettingsPopupsLinksOpenOnlyWebAddresses) {
  // The scheme must be http or https in any letter case, something must follow the slashes, and a
  // space rules the address out.
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://velmora.example/support", true},
      {"HTTP://velmora.example/community", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://velmora.example/a b", false},
      {"steam://run/1", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::GameObject& go = loop.Scenes().CreateGameObject("SettingsPopup");
    auto& popup = go.AddComponent<home::SettingsPopup>();
    popup.m_GDPRButton = engine::Handle<engine::ui::Button>(&go.CreateChild("Privacy").AddComponent<engine::ui::Button>());
    popup.m_DiscrodButton =
        engine::Handle<engine::ui::Button>(&go.CreateChild("Community").AddComponent<engine::ui::Button>());
    Settings settings;
    RecordingUrls urls;
    // The address under test takes the privacy slot, and the fixed community link beside it serves
    // as a control.
    popup.SetServices(&settings, {c.url, "https://discord", "https://support", "help@example.com"}, &urls);
    popup.OnCreated();
    popup.m_GDPRButton->Click();
    // Pressed in each case: a refused privacy link must not stop the other link from opening.
    popup.m_DiscrodButton->Click();
    std::vector<std::string> expected;
    if (c.opened) expected.push_back(c.url);
    expected.push_back("https://discord");
    EXPECT_EQ(urls.opened, expected);
  }
}

}  // namespace

namespace {

// The popup answers on closing, with Cancel unless a button chose otherwise. The test closes it
// first without a choice and then through the other account's button, and expects one answer for
// each opening.
TEST(MergeAccountsPopup, ShowsBothAccountsAndAnswersOncePerOpening) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("MergeAccountsPopup");
  auto& popup = go.AddComponent<home::MergeAccountsPopup>();
  auto text = [&go](const char* name, const char* pattern) {
    auto& t = go.CreateChild(name).AddComponent<engine::ui::Text>();
    // The text already in the label is its template: the popup puts the number in place of {0}, as
    // in "Level 3".
    t.SetText(pattern);
    return engine::Handle<engine::ui::Text>(&t);
  };
  popup.m_CurrentLevel = text("CurrentLevel", "Level {0}");
  popup.m_CurrentCoins = text("CurrentCoins", "{0} coins");
  popup.m_CurrentStars = text("CurrentStars", "{0}");
  popup.m_OtherLevel = text("OtherLevel", "Level {0}");
  popup.m_OtherCoins = text("OtherCoins", "{0} coins");
  popup.m_OtherStars = text("OtherStars", "{0");  // a broken template shows the number
  popup.m_OtherButton =
      engine::Handle<engine::ui::Button>(&go.CreateChild("Other").AddComponent<engine::ui::Button>());
  int closes = 0;
  // Stands in for the host that closes popups: a request leads straight to OnClosing, which sends
  // the answer. Without that call a click would pick an option but deliver nothing.
  popup.RequestClose = [&] {
    ++closes;
    popup.OnClosing();
  };
  popup.OnCreated();

  foundation::PlayerData current, other;
  current.SetLevel(3);
  current.SetCoins(40);
  other.SetLevel(12);
  other.SetStars(7);
  std::vector<AccountMergeOption> answers;
  auto open = [&] {
    // Both accounts are captured by reference, so the level set to 4 later is what the second
    // opening shows.
    popup.OnOpening(current, {&other, [&](AccountMergeOption o) { answers.push_back(o); }});
  };
  open();
  EXPECT_EQ(popup.m_CurrentLevel->GetText(), "Level 3");
  EXPECT_EQ(popup.m_CurrentCoins->GetText(), "40 coins");
  EXPECT_EQ(popup.m_OtherLevel->GetText(), "Level 12");
  EXPECT_EQ(popup.m_OtherStars->GetText(), "7");
  popup.OnClosing();  // the back key
  // A second closing of the same opening must add no answer.
  popup.OnClosing();
  EXPECT_EQ(answers, std::vector<AccountMergeOption>{AccountMergeOption::Cancel});

  // A later opening starts from Cancel and the designer's templates again.
  current.SetLevel(4);
  open();
  // The label held "Level 3" by now, with no {0} left in it, so the new text can come only from a
  // template the popup kept.
  EXPECT_EQ(popup.m_CurrentLevel->GetText(), "Level 4");
  popup.m_OtherButton->Click();
  // The earlier closings called OnClosing directly, so this one request comes from the click.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(answers, (std::vector<AccountMergeOption>{AccountMergeOption::Cancel,
                                                      AccountMergeOption::KeepOther}));
}

}  // namespace

namespace {

// Each press hands over both texts exactly as typed and then asks to close. Empty fields are
// accepted, and the spaces around the address and inside the password are kept.
TEST(EmailLoginPopup, PassesTheTwoFieldTextsThenCloses) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("EmailLoginPopup");
  auto& popup = go.AddComponent<home::EmailLoginPopup>();
  auto field = [&go](const char* name) {
    return engine::Handle<engine::ui::InputField>(
        &go.CreateChild(name).AddComponent<engine::ui::InputField>());
  };
  popup.emailTextField = field("Email");
  popup.passwordTextField = field("Password");
  popup.loginButton =
      engine::Handle<engine::ui::Button>(&go.CreateChild("Login").AddComponent<engine::ui::Button>());
  int closes = 0;
  // Counts requests without closing anything, so the same opening can take a second press and the
  // callback is used twice.
  popup.RequestClose = [&] { ++closes; };
  popup.OnCreated();
  std::vector<std::pair<std::string, std::string>> got;
  popup.OnOpening({[&](const std::string& e, const std::string& p) { got.emplace_back(e, p); }});
  popup.loginButton->Click();  // empty fields too
  popup.emailTextField->SetText(" ana@example.com ");
  popup.passwordTextField->SetText("pa ss");
  popup.loginButton->Click();
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"", ""}, {" ana@example.com ", "pa ss"}}));
  // One close request for each press, whatever the fields hold.
  EXPECT_EQ(closes, 2);
}

}  // namespace
