#pragma once
// The translation sheet read from a JSON asset:
//   {"languageCodes": ["EN", "FR"],
//    "translationRows": [{"key": "Play", "translations": ["Play", "Jouer"]}]}
// The language is "EN" unless set. A key missing from the sheet (or without a text in the
// language) logs an error and gives the empty text. A missing or malformed sheet is logged once
// and leaves the service without texts.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localization/i_localization.h"

namespace platform {

class Localization final : public foundation::ILocalization {
 public:
  Localization() = default;
  static Localization FromFile(const std::string& path);
  static Localization FromText(std::string_view text, std::string_view origin = "text");

  using ILocalization::GetTranslation;
  std::string GetTranslation(const std::string& key, const std::optional<std::string>& languageCode,
                             bool logError) override;

  // Unknown codes fall back to English (logged).
  void SetLanguage(const std::string& languageCode);
  const std::string& LanguageCode() const { return m_LanguageCode; }
  bool IsValid() const { return m_Valid; }
  bool KeyExist(const std::string& key) const { return m_Rows.count(key) > 0; }

 private:
  int LanguageIndex(const std::string& code) const;

  bool m_Valid = false;
  std::vector<std::string> m_LanguageCodes;
  std::map<std::string, std::vector<std::string>> m_Rows;
  std::string m_LanguageCode = "EN";
};

}  // namespace platform
