// The translation sheet: the system-language map, English for what a language lacks, missing
// keys, right-to-left Hebrew, the longest-string mode, duplicate columns, and the game's own
// sheet (English complete, every language the game knows).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "platform/localization.h"
#include "platform/localization_debugger.h"

namespace platform {
namespace {

// Tests the localization code at two levels: behaviour on the small sheet below, and completeness
// of the shipped asset. The small sheet has a lower-case code, a second FR column, a repeated Play
// row and empty cells, and the tests count the messages these cause. The asset scan collects
// wanted keys from the sources and the JSON data into one map, then looks each up among the
// sheet's rows. Its paths are relative, so it needs the project root as working directory.
constexpr const char* kSheet = R"({
  "languageCodes": ["EN", "fr", "HE", "FR", "ZH-TW"],
  "translationRows": [
    {"key": "Play", "translations": ["Play", "Jouer", "שחק", "Ignored", "開始"]},
    {"key": "Wide", "translations": ["Mm", "illi", "", "", ""]},
    {"key": "Only", "translations": ["English only", "", "", "", ""]},
    {"key": "Play", "translations": ["Again", "Encore", "", "", ""]}
  ]})";

TEST(LocalizationLanguages, SystemLanguagesMapToTheirCodesAndTheRestToEnglish) {
  using L = SystemLanguage;
  const std::pair<L, const char*> table[] = {
      {L::Arabic, "AR"},  {L::Chinese, "ZH-CN"},    {L::French, "FR"},   {L::German, "DE"},
      {L::Hebrew, "HE"},  {L::Indonesian, "ID"},    {L::Italian, "IT"},  {L::Japanese, "JA"},
      {L::Korean, "KO"},  {L::Portuguese, "PT"},    {L::Russian, "RU"},  {L::Spanish, "ES"},
      {L::Thai, "TH"},    {L::ChineseSimplified, "ZH-CN"}, {L::ChineseTraditional, "ZH-TW"},
      {L::English, "EN"}, {L::Dutch, "EN"},         {L::Unknown, "EN"},
  };
  for (const auto& [language, code] : table) {
    EXPECT_EQ(LocalizationLanguageCode::SystemLanguageToLanguageCode(language), code);
  }
  // The encoding suffix does not matter, and for zh the region decides: TW gives traditional, CN
  // simplified. C.UTF-8 names no language and gives Unknown, which the table above turns into EN,
  // while a null pointer gives English directly.
  EXPECT_EQ(LocalizationLanguageCode::FromLocale("fr_FR.UTF-8"), L::French);
  EXPECT_EQ(LocalizationLanguageCode::FromLocale("zh_TW.UTF-8"), L::ChineseTraditional);
  EXPECT_EQ(LocalizationLanguageCode::FromLocale("zh_CN"), L::ChineseSimplified);
  EXPECT_EQ(LocalizationLanguageCode::FromLocale("C.UTF-8"), L::Unknown);
  EXPECT_EQ(LocalizationLanguageCode::FromLocale(nullptr), L::English);
}

TEST(LocalizationSheet, LookupsFallBackToEnglishAndMissingKeysGiveEmptyText) {
  engine::log::SetConsoleEnabled(false);
  // The capture has to exist before FromText, because the duplicates are reported while the sheet
  // loads. Its counts add up over the whole test.
  engine::log::Capture log;
  Localization l = Localization::FromText(kSheet);
  ASSERT_TRUE(l.IsValid());
  // The second "FR" column and the second "Play" row are dropped, each with an error.
  EXPECT_EQ(log.Count("You already have a language called [FR]"), 1u);
  EXPECT_EQ(log.Count("Play is repeated"), 1u);
  EXPECT_EQ(l.TranslationKeys(), (std::vector<std::string>{"Play", "Wide", "Only"}));
  // Still five, although the second FR column was dropped: the code list has an entry for each
  // column of the sheet, the duplicate included.
  EXPECT_EQ(l.LanguageCodes().size(), 5u);

  struct Case {
    const char* language;
    const char* key;
    const char* text;
  };
  // FR and fr find the same column, so case does not matter. Jouer instead of Ignored or Encore
  // shows that the first column and the first row win.
  const Case cases[] = {
      {"FR", "Play", "Jouer"}, {"fr", "Play", "Jouer"}, {"ZH-TW", "Play", "開始"},
      {"FR", "Only", "English only"},  // a column without the key's text reads English
      {"EN", "Missing", ""},           // never the key itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.GetTranslation(c.key, std::string(c.language), true), c.text)
        << c.language << " " << c.key;
  }
  EXPECT_EQ(log.Count("Key: <color=cyan>Missing</color> doesn't exist."), 1u);
  // Logged whatever logError says.
  EXPECT_EQ(l.GetTranslation("Missing", std::nullopt, false), "");
  EXPECT_EQ(log.Count("doesn't exist"), 2u);
  EXPECT_FALSE(l.KeyExist("Missing"));
  EXPECT_TRUE(l.KeyExist("Wide"));
}

// Codes are matched without regard to case and reported in capitals. One that the sheet lacks
// selects EN and logs a message instead of leaving the lookups without a language.
TEST(LocalizationSheet, AnUnknownCodeFallsBackToEnglishAndOnlyHebrewReadsRightToLeft) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  Localization l = Localization::FromText(kSheet);
  l.SetLanguage("KLINGON");
  EXPECT_EQ(l.LanguageCode(), "EN");
  EXPECT_EQ(log.Count("KLINGON is not defined in the localization registry"), 1u);
  EXPECT_EQ(l.GetTranslation("Play"), "Play");
  l.SetSystemLanguage(SystemLanguage::ChineseTraditional);
  EXPECT_EQ(l.GetTranslation("Play"), "開始");
  for (const char* code : {"EN", "fr", "ZH-TW"}) {
    l.SetLanguage(code);
    EXPECT_FALSE(l.IsRightToLeftLanguage()) << code;
  }
  l.SetLanguage("he");
  EXPECT_EQ(l.LanguageCode(), "HE");
  EXPECT_TRUE(l.IsRightToLeftLanguage());
  // The debugger's language wins while it is set.
  l.SetForcedLanguage("FR");
  EXPECT_EQ(l.GetTranslation("Play"), "Jouer");
  EXPECT_FALSE(l.IsRightToLeftLanguage());
  // Clearing the forced language brings back HE, so forcing one leaves the language set before it
  // untouched.
  l.SetForcedLanguage(std::nullopt);
  EXPECT_TRUE(l.IsRightToLeftLanguage());
}

// The width is an estimate from the kind of characters, not their number: Mm has two letters and
// measures 8, illi has four and measures 4. So Mm is the answer for Wide, even in French, which
// has a text of its own.
TEST(LocalizationSheet, LongestStringModeShowsTheWidestTranslationEverywhere) {
  engine::log::SetConsoleEnabled(false);
  Localization l = Localization::FromText(kSheet);
  EXPECT_EQ(Localization::RoughLength("Mm"), 8);
  EXPECT_EQ(Localization::RoughLength("illi"), 4);
  EXPECT_EQ(Localization::RoughLength("開始"), 4);
  int changes = 0;
  l.languageChanged.Add([&] { ++changes; });
  l.SetLongestStringMode(true);
  EXPECT_EQ(changes, 1);
  for (const char* code : {"EN", "FR", "HE"}) {
    EXPECT_EQ(l.GetTranslation("Wide", std::string(code), true), "Mm") << code;
  }
  // The widest of all languages, whatever the language asked.
  EXPECT_EQ(l.GetTranslation("Play"), "Jouer");
}

TEST(LocalizationAsset, TheGameSheetHasEveryLanguageAndEnglishIsComplete) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  Localization l = Localization::FromFile("assets/localization.json");
  ASSERT_TRUE(l.IsValid());
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  for (const char* code : {"EN", "AR", "ZH-CN", "FR", "DE", "HE", "ID", "IT", "JA", "KO", "PT",
                           "RU", "ES", "TH", "ZH-TW"}) {
    EXPECT_TRUE(l.HasLanguage(code)) << code;
  }
  ASSERT_FALSE(l.TranslationKeys().empty());
  for (const std::string& key : l.TranslationKeys()) {
    // Other languages fall back to English for an empty cell, but nothing stands behind English,
    // so a gap here would show as empty text.
    EXPECT_FALSE(l.GetTranslation(key, std::string("EN"), true).empty()) << key;
  }
}

// Gives an empty string when the file cannot be opened, so callers see a missing file as empty
// text, not as an error. Binary mode keeps the bytes as they are.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where each key was asked for, for the failure message.
using KeyUses = std::map<std::string, std::set<std::string>>;

// The keys the game's code looks up: the key-like literals of every translation call
// (GetTranslation, Translate, TranslateWith) and the text constants such a call names.
KeyUses KeysAskedForByTheCode() {
  // All files are read before any is searched, because a constant may be declared in one file and
  // used in another. The tests folder is not listed, so keys made up here, such as Missing, are
  // not demanded of the sheet. A listed folder that does not exist makes the iterator throw.
  std::map<std::string, std::string> sources;
  for (const char* folder : {"foundation", "battle", "level", "home", "collection", "online",
                             "events", "season", "platform", "devtools", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") sources[entry.path().string()] = ReadText(entry.path());
    }
  }
  const std::regex constant(R"re(constexpr\s+(?:const\s+)?char\s*(?:const\s*)?\*\s*(\w+)\s*=\s*"([^"]*)")re");
  // One name can hold different texts in different files, so each name keeps a set, and a call
  // using that name counts as asking for all of them.
  std::map<std::string, std::set<std::string>> constants;
  for (const auto& [path, text] : sources) {
    for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m) {
      constants[(*m)[1]].insert((*m)[2]);
    }
  }
  const std::regex call(R"(\b(GetTranslation|TranslateWith|Translate)\()");
  const std::regex literal(R"re("([^"\\]*)")re");
  const std::regex keyLike("[A-Za-z][A-Za-z0-9_]*");
  const std::regex identifier(R"([A-Za-z_]\w*)");
  KeyUses keys;
  for (const auto& [path, text] : sources) {
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      // The call's arguments, to its closing parenthesis.
      std::size_t at = static_cast<std::size_t>(m->position() + m->length());
      const std::size_t from = at;
      // Starts one level deep, just behind the opening parenthesis, and stops after the one that
      // brings the depth to 0. For GetTranslation(Name(i), x) the depth goes 1, 2, 1, 0, so the
      // inner call does not end the arguments early.
      for (int depth = 1; at < text.size() && depth > 0; ++at) {
        if (text[at] == '(') ++depth;
        if (text[at] == ')') --depth;
      }
      const std::string args = text.substr(from, at - from);
      for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l) {
        const std::string value = (*l)[1];
        if (std::regex_match(value, keyLike)) keys[value].insert(path);
      }
      // The literals are removed first, so that a word inside quotes is not taken for the name of
      // a constant.
      const std::string named = std::regex_replace(args, literal, "");
      for (std::sregex_iterator i(named.begin(), named.end(), identifier); i != end; ++i) {
        auto it = constants.find((*i)[0]);
        if (it == constants.end()) continue;
        for (const std::string& value : it->second) keys[value].insert(path + " (" + it->first + ")");
      }
    }
  }
  return keys;
}

// The keys designer data names ("m_NameKey", "key", ...: every text field whose name ends in
// "Key" or "key"), below `folder`. An incremental value's "m_Key" names where its step is kept,
// not a text.
void AddKeysNamedByAssets(const std::filesystem::path& folder, KeyUses& keys) {
  // The lambda recurses through the std::function that holds it, captured by reference. A field
  // m_NameKey with the text Castle_Name records Castle_Name as a key, with the file and field name
  // as its use.
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& j, const std::string& file) {
        if (j.is_object()) {
          for (const auto& [name, value] : j.items()) {
            const bool keyField = name.size() >= 3 && name != "m_Key" &&
                                  (name.ends_with("Key") || name.ends_with("key"));
            // A field with a key-like name that holds an object or array is walked like the rest,
            // since keys may lie deeper inside. An empty string asks for nothing.
            if (keyField && value.is_string() && !value.get<std::string>().empty()) {
              keys[value.get<std::string>()].insert(file + " (" + name + ")");
            } else {
              walk(value, file);
            }
          }
        } else if (j.is_array()) {
          for (const auto& value : j) walk(value, file);
        }
      };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The sheet's own rows have key fields, so scanning it would make each row ask for itself.
    if (entry.path().extension() != ".json" || entry.path().filename() == "localization.json") continue;
    // With exceptions switched off, text that is not valid JSON gives a discarded value, and the
    // file is skipped.
    const nlohmann::json j = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
    if (!j.is_discarded()) walk(j, entry.path().string());
  }
}

// Every key the code or the designer data asks for has a row, so that no screen falls back to a
// key or to a coded English text. The champions league's titles are composed from the league:
// one for each league the definitions hold.
TEST(LocalizationAsset, EveryKeyTheGameAsksForIsInTheSheet) {
  engine::log::SetConsoleEnabled(false);
  Localization sheet = Localization::FromFile("assets/localization.json");
  ASSERT_TRUE(sheet.IsValid());
  const std::set<std::string> rows(sheet.TranslationKeys().begin(), sheet.TranslationKeys().end());

  KeyUses keys = KeysAskedForByTheCode();
  ASSERT_GT(keys.size(), 20u) << "the scan found almost nothing: has the code moved?";
  // Uses count because the index operator would add the key with an empty set of uses, and the
  // loop at the end reads the first use of each entry.
  EXPECT_TRUE(keys.count("PurchaseCanceled_Popup_Tittle")) << "a key named through a constant";
  AddKeysNamedByAssets("assets", keys);
  const nlohmann::json leagues =
      nlohmann::json::parse(ReadText("assets/events/ChampionsLeagueDefinitions.json"));
  const std::size_t leagueCount = leagues.at("m_ChampionsLeagueRankConfigs").size();
  ASSERT_GT(leagueCount, 1u);
  // The keys number the leagues from 1: three definitions ask for ChampionsLeague_Title1_Line_1 up
  // to ChampionsLeague_Title3_Line_1.
  for (std::size_t league = 0; league < leagueCount; ++league) {
    keys["ChampionsLeague_Title" + std::to_string(league + 1) + "_Line_1"].insert("league title");
  }
  for (const auto& [key, uses] : keys) {
    EXPECT_TRUE(rows.count(key)) << key << " is asked for by " << *uses.begin();
  }
}

// The cycle begins at the sheet's first code and keeps its place while O switches the mode, so the
// third L gives HE, the code after FR.
TEST(LocalizationDebugger, LCyclesTheSheetsLanguagesAndOShowsTheLongestTexts) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::ui::UISystem ui(loop.Scenes());
  ui.Attach(loop);
  Localization l = Localization::FromText(kSheet);
  LocalizationDebugger debugger(l, ui);
  loop.OnTick.Add([&] { debugger.Tick(); });
  // The debugger looks at the keys in its Tick, so one frame runs while the key is down and
  // another after its release. That makes the next press of the same key a new one.
  auto press = [&](engine::ui::KeyCode key) {
    ui.KeyDown(key);
    loop.Frame(1.0f / 60.0f);
    ui.KeyUp(key);
    loop.Frame(1.0f / 60.0f);
  };
  press(engine::ui::KeyCode::L);
  EXPECT_EQ(l.LanguageCode(), "EN");  // the first code of the sheet
  press(engine::ui::KeyCode::L);
  EXPECT_EQ(l.LanguageCode(), "FR");
  EXPECT_EQ(l.GetTranslation("Play"), "Jouer");
  press(engine::ui::KeyCode::O);
  EXPECT_EQ(l.GetTranslation("Wide"), "Mm");
  press(engine::ui::KeyCode::L);  // leaves the longest-string mode
  EXPECT_EQ(l.LanguageCode(), "HE");
  EXPECT_EQ(l.GetTranslation("Play"), "שחק");
}

}  // namespace
}  // namespace platform
