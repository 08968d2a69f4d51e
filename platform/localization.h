#pragma once
// The translation sheet, read from a JSON asset (designer data):
//   {"languageCodes": ["EN", "FR"],
//    "translationRows": [{"key": "Play", "translations": ["Play", "Jouer"]}]}
//
// Codes are upper-cased; a repeated code keeps its first column (logged). The player's language
// comes from the device's system language (SystemLanguageToLanguageCode); a code the sheet has
// no column for falls back to English (logged), and so does a key whose text in the language is
// empty (a column that translates only some keys). A key missing from the sheet logs an error
// and gives the empty text, never the key. Keys are looked up in hash tables.
//
// Translator components registered with the service are translated again by TranslateAll,
// which SetLanguage runs; languageChanged is raised after them.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "foundation/localization/i_localization.h"

namespace engine::ui {
class Text;
}

namespace platform {

class Translator;

// The device's system language, as the engine names it.
enum class SystemLanguage {
  English, Arabic, Chinese, French, German, Hebrew, Indonesian, Italian, Japanese, Korean,
  Portuguese, Russian, Spanish, Thai, ChineseSimplified, ChineseTraditional, Dutch, Polish,
  Turkish, Unknown,
};

struct LocalizationLanguageCode {
  // The device's language on a desktop: the locale variable ("fr_FR.UTF-8", "zh_TW").
  static constexpr const char* kLocaleVariable = "LANG";
  static std::string SystemLanguageToLanguageCode(SystemLanguage language);
  static SystemLanguage FromLocale(const char* locale);
};

class Localization final : public foundation::ILocalization {
 public:
  Localization() = default;
  static Localization FromFile(const std::string& path);
  static Localization FromText(std::string_view text, std::string_view origin = "text");

  using ILocalization::GetTranslation;
  std::string GetTranslation(const std::string& key, const std::optional<std::string>& languageCode,
                             bool logError) override;

  // Unknown codes fall back to English (logged). Translates every registered Translator.
  void SetLanguage(const std::string& languageCode);
  // The system language's code when the sheet has it, else English (logged).
  void SetSystemLanguage(SystemLanguage language);
  // The debugger's language, in force over the chosen one while set.
  void SetForcedLanguage(std::optional<std::string> code);
  std::string LanguageCode() const { return m_ForcedLanguage.value_or(m_LanguageCode); }
  bool IsValid() const { return m_Valid; }
  bool IsRightToLeftLanguage() const { return LanguageCode() == "HE"; }
  bool KeyExist(const std::string& key) const { return m_Keys.count(key) > 0; }
  const std::vector<std::string>& LanguageCodes() const { return m_SheetCodes; }
  const std::vector<std::string>& TranslationKeys() const { return m_KeyOrder; }
  // The text of every key of a language, or none without such a language.
  bool HasLanguage(const std::string& code) const;

  // Every key shows its longest translation, whatever the language (a layout check).
  void SetLongestStringMode(bool on);
  static int RoughLength(std::string_view text);

  void TranslateAll();
  engine::Event<void()> languageChanged;
  void Register(Translator& translator);
  void Unregister(Translator& translator);

 private:
  const std::unordered_map<std::string, std::string>* Registry(const std::string& code) const;
  std::string Longest(const std::string& key) const;
  std::string CheckedCode(const std::string& code) const;

  bool m_Valid = false;
  std::vector<std::string> m_SheetCodes;  // as written, in column order
  std::vector<std::string> m_SetOrder;    // upper-cased, first column of each code
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_Languages;
  std::vector<std::string> m_KeyOrder;
  std::unordered_set<std::string> m_Keys;
  std::string m_LanguageCode = "EN";
  std::optional<std::string> m_ForcedLanguage;
  bool m_LongestStringMode = false;
  std::vector<Translator*> m_Translators;
};

// Shows the translation of one key on the text element of its object.
class Translator : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual void Translate(const std::optional<std::string>& language);
  // Right alignment and right-to-left reading for a right-to-left language.
  void UpdateRightToLeft();

  std::string key;
  bool _atStart = true;
  bool _onEnable = false;
  bool RightToLeft() const { return m_RightToLeft; }

 protected:
  Localization* m_Localization = nullptr;

 private:
  engine::ui::Text* TextElement();
  engine::ui::Text* m_Text = nullptr;
  bool m_Registered = false;
  bool m_RightToLeft = false;
};

}  // namespace platform
