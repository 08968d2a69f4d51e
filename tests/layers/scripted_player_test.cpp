// The scripted player acts only as a person does, through its hand on the device road: no code of
// it (autoplay/, and any app/autoplay_* file) calls a handler, a button's click, an event's
// Invoke, a frame's Open or Close, a routine of a screen, or a manager's acting method. The scan
// reads the code with its comments and string literals blanked, so a log line or a comment may
// name what the code must not call.
//
// Reading stays free: `IsWaitingForClick()`, `SelectedScreen()`, `GetProcessedAttacks()` are
// reads. A new acting method the list below does not name is caught in review, not here; add its
// name when one slips through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Forbidden {
  const char* pattern;
  const char* what;
};

// Each pattern must not match anywhere in the scripted player's code.
const Forbidden kForbidden[] = {
    {R"(\bClick\s*\()", "a button's Click()"},
    {R"(\bOn\w*(Pressed|Clicked|Click|Tapped|Tap)\s*\()", "an On...Pressed/Clicked handler"},
    {R"(\bonClick\b|\bonValueChanged\b)", "a widget's event"},
    {R"((\.|->)\s*Invoke\s*\()", "an event's Invoke"},
    {R"(\bOn(Pointer|Begin|End)?(Down|Up|Drag|Click)\s*\()", "a pointer handler"},
    {R"(\bHoldButton(Down|Up)\s*\()", "the build button's handlers"},
    {R"(\b(Open|Close|TryClose)\s*<)", "a frame's Open or Close"},
    {R"(\b(UI_Close|PressBackKey|StartCoroutine|TriggerSequence)\s*\()", "a screen's or sequence's routine"},
    {R"(\b(JoinEvent|TryJoinRace|TrySyncRace|TryEndRace|FinishRace|ClaimEvent|ClaimMission|ClaimMissions|ClaimReward|ClaimTierRewards|RequestBonusMissions|SkipMission|ClaimMissionsWithVideo|ShowRewardedVideo|IncreaseStarsTier|CollectStarsTier|Collect|Attack|CallRpc|AddCoins|RemoveCoins|SetInteractable|SetActive)\s*\()",
     "a manager's or a widget's acting method"},
    {R"(\bSelect[A-Z]\w*\s*\()", "a screen selection (SelectTab, SelectHomeScreen...)"},
};

// The code with comments and string and character literals replaced by spaces (lines kept).
std::string Blank(const std::string& text) {
  std::string out = text;
  enum class In { Code, Line, Block, String, Char } in = In::Code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (in) {
      case In::Code:
        if (c == '/' && next == '/') in = In::Line;
        else if (c == '/' && next == '*') in = In::Block;
        else if (c == '"') in = In::String;
        else if (c == '\'') in = In::Char;
        if (in != In::Code) out[i] = ' ';
        break;
      case In::Line:
        if (c == '\n') in = In::Code;
        else out[i] = ' ';
        break;
      case In::Block:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          in = In::Code;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case In::String:
      case In::Char:
        if (c == '\\') {
          out[i] = ' ';
          if (i + 1 < out.size() && next != '\n') out[++i] = ' ';
          break;
        }
        if ((in == In::String && c == '"') || (in == In::Char && c == '\'')) in = In::Code;
        if (c != '\n') out[i] = ' ';
        break;
    }
  }
  return out;
}

// Each offence as `file:line: what (text)`.
std::vector<std::string> Offences(const std::string& name, const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(Blank(text));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    for (const Forbidden& f : kForbidden) {
      std::smatch m;
      if (std::regex_search(line, m, std::regex(f.pattern))) {
        found.push_back(name + ":" + std::to_string(number) + ": " + f.what + " (" + m.str() + ")");
      }
    }
  }
  return found;
}

TEST(ScriptedPlayerActsThroughTheHand, TheScanFindsWhatActsAndLeavesReadsAndTexts) {
  struct Case {
    const char* code;
    bool acts;
  };
  const Case cases[] = {
      {"button->Click();", true},
      {"popup->OnAcceptButtonPressed();", true},
      {"cell->OnAttackButtonClick();", true},
      {"widget.OnClicked();", true},
      {"button.onClick.Invoke();", true},
      {"panel->HoldButtonDown();", true},
      {"frame.Open<online::TruePvpReceivedAttacksPopup>(p);", true},
      {"run.frame.StartCoroutine(m_Received->TriggerSequence());", true},
      {"m_Race->JoinEvent();", true},
      {"m_Pass->ClaimReward(step.m_Tier, step.m_RewardConfig);", true},
      {"m_AttackedBack = pvp.Attack(*target);", true},
      {"pass->SkipMission(type, 0);", true},
      {"machine->Collect();", true},
      {"m_Pass->CollectStarsTier(3);", true},
      {"run.hand.Tap(pass->SkipButton(type, row));", false},
      {"screen.SelectTab(Tab::Missions);", true},
      {"run.hand.Tap(popup->AcceptButton());", false},
      {"if (packs->IsWaitingForClick()) {}", false},
      {"nav->SelectedScreen() == home", false},
      {"engine::log::Info(\"Autoplay: the popup's Click() and OnOkPressed() are not called\");", false},
      {"// a person would call OnAttackButtonClick() here; the hand taps instead", false},
      {"/* frame.Open<X>() */ hand.Tap(\"OK\");", false},
      {"if (OnStuck) OnStuck();", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!Offences("case", c.code).empty(), c.acts) << c.code;
  }
}

TEST(ScriptedPlayerActsThroughTheHand, NoCodeOfTheScriptedPlayerActsButTheHand) {
  const fs::path root = fs::current_path();
  std::vector<fs::path> files;
  if (fs::is_directory(root / "autoplay")) {
    for (const auto& entry : fs::recursive_directory_iterator(root / "autoplay")) files.push_back(entry.path());
  }
  if (fs::is_directory(root / "app")) {
    for (const auto& entry : fs::directory_iterator(root / "app")) {
      if (entry.path().filename().string().starts_with("autoplay")) files.push_back(entry.path());
    }
  }
  int scanned = 0;
  std::string report;
  for (const fs::path& file : files) {
    const std::string ext = file.extension().string();
    // The hand itself is the one place that presses: it feeds the device road.
    if ((ext != ".h" && ext != ".cpp") || file.stem() == "hand") continue;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    ++scanned;
    for (const std::string& o : Offences(file.lexically_relative(root).generic_string(), text.str())) {
      report += o + "\n";
    }
  }
  // Run from elsewhere, the scan would find nothing and pass.
  ASSERT_GT(scanned, 5) << "no scripted player below " << root;
  EXPECT_TRUE(report.empty()) << "the scripted player acts past its hand:\n" << report;
}

}  // namespace
