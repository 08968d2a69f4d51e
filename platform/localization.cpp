/*
 * Loads a sheet of keys and per-language texts from JSON, answers lookups by key, and keeps
 * on-screen labels in step with the chosen language. FromText fills one hash table per upper-cased
 * code, and lookups upper-case the code they are given, so the case of a code does not matter. The
 * language and mode setters store their value first and then run TranslateAll, which calls back
 * into the registered Translator components; these fetch their text through GetTranslation. The
 * service holds bare pointers to translators, so a translator has to unregister before it is
 * destroyed, which OnDisable and OnDestroy take care of.
 */
#include "platform/localization.h"

#include <algorithm>
#include <cctype>

#include "engine/di/container.h"
#include "engine/io/file_system.h"
#include "engine/json/json.h"
#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace platform {

namespace {

std::string Upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char may hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// Languages without a case of their own, such as Dutch, Polish, Turkish and Unknown, give "EN", so
// a "pl_PL" locale starts in English. Plain Chinese counts as simplified.
std::string LocalizationLanguageCode::SystemLanguageToLanguageCode(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Arabic: return "AR";
    case SystemLanguage::Chinese: return "ZH-CN";
    case SystemLanguage::French: return "FR";
    case SystemLanguage::German: return "DE";
    case SystemLanguage::Hebrew: return "HE";
    case SystemLanguage::Indonesian: return "ID";
    case SystemLanguage::Italian: return "IT";
    case SystemLanguage::Japanese: return "JA";
    case SystemLanguage::Korean: return "KO";
    case SystemLanguage::Portuguese: return "PT";
    case SystemLanguage::Russian: return "RU";
    case SystemLanguage::Spanish: return "ES";
    case SystemLanguage::Thai: return "TH";
    case SystemLanguage::ChineseSimplified: return "ZH-CN";
    case SystemLanguage::ChineseTraditional: return "ZH-TW";
    default: return "EN";
  }
}

// Lower-cases the locale and takes the part before the first separator as the language:
// "fr_FR.UTF-8" gives "fr". A locale without a separator is used whole, so "C" becomes "c",
// matches nothing and gives Unknown, which SystemLanguageToLanguageCode turns into "EN".
SystemLanguage LocalizationLanguageCode::FromLocale(const char* locale) {
  if (!locale) return SystemLanguage::English;
  std::string text(locale);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string language = text.substr(0, text.find_first_of("_.@-"));
  if (language == "zh") {
    // Chinese needs the rest of the locale too, since the script depends on the region: "zh_TW"
    // becomes "zh_tw" and is traditional, while "zh_CN" or a bare "zh" is simplified.
    const bool traditional = text.find("_tw") != std::string::npos ||
                             text.find("_hk") != std::string::npos ||
                             text.find("hant") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  // Hebrew is listed twice because "iw" is the older ISO code for it and some systems still report
  // that one.
  static const Entry kLanguages[] = {
      {"ar", SystemLanguage::Arabic},     {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},     {"he", SystemLanguage::Hebrew},
      {"iw", SystemLanguage::Hebrew},     {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
      {"th", SystemLanguage::Thai},       {"nl", SystemLanguage::Dutch},
      {"pl", SystemLanguage::Polish},     {"tr", SystemLanguage::Turkish},
  };
  for (const Entry& e : kLanguages) {
    if (language == e.code) return e.language;
  }
  return language == "en" ? SystemLanguage::English : SystemLanguage::Unknown;
}

Localization Localization::FromFile(const std::string& path) {
  auto text = engine::io::ReadFile(path);
  if (!text) {
    engine::log::Error("No valid Localization dataset could be load. ({} cannot be read)", path);
    return Localization();
  }
  return FromText(*text, path);
}

// Builds the dataset in a local object and sets m_Valid last. A missing field or a wrong type
// makes the JSON library throw, and the catch returns a fresh, invalid object, so a half-read
// sheet never gets out.
Localization Localization::FromText(std::string_view text, std::string_view origin) {
  Localization result;
  std::string error;
  auto json = engine::json::TryParse(text, &error);
  try {
    // A parse failure carries its message in error; JSON that parses but is not an object leaves
    // it empty, hence the substitute text. The throw lands in the catch below, which logs it with
    // the origin.
    if (!json || !json->is_object())
      throw std::invalid_argument(error.empty() ? "not an object" : error);
    // Runs parallel to m_SheetCodes, with -1 marking a repeated code. For the codes "EN", "en",
    // "FR" it holds 0, -1, 2, while m_SetOrder holds just EN and FR.
    std::vector<int> columnOfSet;  // the column each kept language reads
    for (const auto& code : json->at("languageCodes")) {
      const std::string written = code.get<std::string>();
      const std::string upper = Upper(written);
      result.m_SheetCodes.push_back(written);
      if (result.m_Languages.count(upper)) {
        engine::log::Error(
            "Ignoring, You already have a language called [{}] in your google sheet (check row "
            "3)!",
            upper);
        columnOfSet.push_back(-1);
        continue;
      }
      // Indexing creates the empty table, so a language without rows still counts as present in
      // HasLanguage, and Longest can use at() on the codes of m_SetOrder.
      result.m_Languages[upper];
      result.m_SetOrder.push_back(upper);
      columnOfSet.push_back(static_cast<int>(result.m_SheetCodes.size()) - 1);
    }
    for (const auto& row : json->at("translationRows")) {
      const std::string key = row.at("key").get<std::string>();
      const auto texts = row.at("translations").get<std::vector<std::string>>();
      // The insert doubles as the duplicate test. Skipping the row here keeps the first row's
      // texts and keeps m_KeyOrder free of repeats.
      if (!result.m_Keys.insert(key).second) {
        engine::log::Error("Localization key {} is repeated; its first row is kept",
                           engine::json::EscapeForLog(key));
        continue;
      }
      result.m_KeyOrder.push_back(key);
      for (std::size_t i = 0; i < result.m_SheetCodes.size(); ++i) {
        // Without this skip, a repeated code's column would overwrite the texts of the first
        // column, since both upper-case to the same table.
        if (columnOfSet[i] < 0) continue;
        auto& registry = result.m_Languages[Upper(result.m_SheetCodes[i])];
        // A row shorter than the code list gets empty texts for the remaining languages, which
        // GetTranslation then replaces with English. Surplus texts are ignored.
        registry[key] = i < texts.size() ? texts[i] : std::string();
      }
    }
  } catch (const std::exception& e) {
    engine::log::Error("No valid Localization dataset could be load. ({}: {})", origin, e.what());
    return Localization();
  }
  result.m_Valid = true;
  return result;
}

bool Localization::HasLanguage(const std::string& code) const {
  return m_Languages.count(Upper(code)) > 0;
}

// Without a valid dataset there is nothing to check against, so the code is accepted as given and
// no error is logged. The fallback is "EN" even if the sheet has no such column; lookups then give
// the empty text.
std::string Localization::CheckedCode(const std::string& code) const {
  if (!m_Valid || HasLanguage(code)) return Upper(code);
  engine::log::Error(
      "{} is not defined in the localization registry. Switching to English as default.",
      engine::json::EscapeForLog(code));
  return "EN";
}

// While a forced language is set, the new code is stored and the translators run again, but
// LanguageCode keeps returning the forced one until that is cleared.
void Localization::SetLanguage(const std::string& languageCode) {
  m_LanguageCode = CheckedCode(languageCode);
  TranslateAll();
}

void Localization::SetSystemLanguage(SystemLanguage language) {
  SetLanguage(LocalizationLanguageCode::SystemLanguageToLanguageCode(language));
}

// Passing nullopt clears the override, and the language last given to SetLanguage is in force
// again.
void Localization::SetForcedLanguage(std::optional<std::string> code) {
  m_ForcedLanguage = code ? std::optional<std::string>(CheckedCode(*code)) : std::nullopt;
  TranslateAll();
}

void Localization::SetLongestStringMode(bool on) {
  m_LongestStringMode = on;
  TranslateAll();
}

// Estimates the width of a text without a font: wide letters count 4, narrow ones 1, the rest 2.
// "Will" gives 4 + 1 + 1 + 1 = 7, and "é", two bytes in UTF-8, gives 2.
int Localization::RoughLength(std::string_view text) {
  int length = 0;
  for (char c : text) {
    // Continuation bytes of a multi-byte character add nothing: one character, one count.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w') {
      length += 4;
    } else if (c == 'I' || c == 'i' || c == 'l') {
      length += 1;
    } else {
      length += 2;
    }
  }
  return length;
}

// The pointer leads into m_Languages, so it is valid as long as this object and its table are. A
// null result means the sheet has no such language.
const std::unordered_map<std::string, std::string>* Localization::Registry(
    const std::string& code) const {
  auto it = m_Languages.find(Upper(code));
  return it == m_Languages.end() ? nullptr : &it->second;
}

std::string Localization::Longest(const std::string& key) const {
  std::string best;
  int bestLength = 0;
  for (const std::string& code : m_SetOrder) {
    const auto& registry = m_Languages.at(code);
    auto it = registry.find(key);
    if (it == registry.end()) continue;
    const int length = RoughLength(it->second);
    // The strict comparison lets the earlier column win a tie, and an empty text, of length 0,
    // never replaces best.
    if (length > bestLength) {
      best = it->second;
      bestLength = length;
    }
  }
  return best;
}

std::string Localization::GetTranslation(const std::string& key,
                                         const std::optional<std::string>& languageCode, bool) {
  // The key check comes before the longest-string mode, so an unknown key is logged in that mode
  // as well. The unnamed flag has no influence on the logging.
  if (!m_Keys.count(key)) {
    engine::log::Error("Key: <color=cyan>{}</color> doesn't exist.",
                       engine::json::EscapeForLog(key));
    return {};
  }
  if (m_LongestStringMode) return Longest(key);
  // A code passed by the caller wins over the forced and the chosen language. It does not go
  // through CheckedCode, so an unknown one falls to the English lookup below without a log entry.
  const std::string code = languageCode.value_or(LanguageCode());
  const auto* registry = Registry(code);
  if (registry) {
    auto it = registry->find(key);
    if (it != registry->end() && !it->second.empty()) return it->second;
  }
  if (const auto* english = Registry("EN")) {
    auto it = english->find(key);
    if (it != english->end()) return it->second;
  }
  return {};
}

// Registering twice has no effect; otherwise TranslateAll would translate the same component
// twice.
void Localization::Register(Translator& translator) {
  if (std::find(m_Translators.begin(), m_Translators.end(), &translator) == m_Translators.end()) {
    m_Translators.push_back(&translator);
  }
}

void Localization::Unregister(Translator& translator) {
  m_Translators.erase(std::remove(m_Translators.begin(), m_Translators.end(), &translator),
                      m_Translators.end());
}

void Localization::TranslateAll() {
  // A translator may go away while translating: work on a copy.
  const std::vector<Translator*> translators = m_Translators;
  for (Translator* translator : translators) {
    // An earlier Translate in this pass may have unregistered this translator, perhaps because it
    // was destroyed, so its pointer is used only if it is still in the live list. Translators
    // registered during the pass are not in the copy and are not visited.
    if (std::find(m_Translators.begin(), m_Translators.end(), translator) != m_Translators.end()) {
      translator->Translate(std::nullopt);
    }
  }
  languageChanged.Invoke();
}

void Translator::Inject(engine::di::Container& container) {
  // The concrete class is needed because Translator uses Register and IsRightToLeftLanguage. With
  // no localization bound, or another implementation of it, m_Localization stays null and
  // Translate does nothing.
  if (auto* l = dynamic_cast<Localization*>(container.TryResolve<foundation::ILocalization>())) {
    m_Localization = l;
  }
}

engine::ui::Text* Translator::TextElement() {
  // A found element is cached; a null result is not, so the search is repeated on the next call.
  if (!m_Text) m_Text = GetGameObject().GetComponent<engine::ui::Text>();
  return m_Text;
}

void Translator::Start() {
  if (_atStart) Translate(std::nullopt);
}

void Translator::OnEnable() {
  // The flag pairs one Register with one Unregister however often the component is toggled.
  if (m_Localization && !m_Registered) {
    m_Localization->Register(*this);
    m_Registered = true;
  }
  // Before Start has run, the first translation is left to Start. A disabled translator misses
  // language changes, so _onEnable is what brings its text up to date as soon as it is enabled
  // again.
  if (_onEnable && IsStarted()) Translate(std::nullopt);
}

void Translator::OnDisable() {
  if (m_Localization && m_Registered) m_Localization->Unregister(*this);
  m_Registered = false;
}

// Calling OnDisable again is harmless, because m_Registered is already false by then. It makes
// sure that the service keeps no pointer to a destroyed component.
void Translator::OnDestroy() { OnDisable(); }

void Translator::Translate(const std::optional<std::string>& language) {
  if (!m_Localization) return;
  if (engine::ui::Text* text = TextElement()) {
    text->SetText(m_Localization->GetTranslation(key, language, true));
  }
  // The alignment follows the language in force in the service, not the language argument.
  UpdateRightToLeft();
}

void Translator::UpdateRightToLeft() {
  m_RightToLeft = m_Localization && m_Localization->IsRightToLeftLanguage();
  if (engine::ui::Text* text = TextElement()) {
    text->SetAlignment(m_RightToLeft ? engine::ui::TextAnchor::UpperRight
                                     : engine::ui::TextAnchor::UpperLeft);
  }
}

}  // namespace platform
