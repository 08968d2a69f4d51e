#include "platform/localization.h"

#include <algorithm>
#include <cctype>

#include "engine/io/file_system.h"
#include "engine/json/json.h"
#include "engine/log/log.h"

namespace platform {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

Localization Localization::FromFile(const std::string& path) {
  auto text = engine::io::ReadFile(path);
  if (!text) {
    engine::log::Error("No valid Localization dataset could be load. ({} cannot be read)", path);
    return Localization();
  }
  return FromText(*text, path);
}

Localization Localization::FromText(std::string_view text, std::string_view origin) {
  Localization result;
  std::string error;
  auto json = engine::json::TryParse(text, &error);
  try {
    if (!json || !json->is_object())
      throw std::invalid_argument(error.empty() ? "not an object" : error);
    for (const auto& code : json->at("languageCodes")) {
      result.m_LanguageCodes.push_back(Upper(code.get<std::string>()));
    }
    for (const auto& row : json->at("translationRows")) {
      result.m_Rows[row.at("key").get<std::string>()] =
          row.at("translations").get<std::vector<std::string>>();
    }
  } catch (const std::exception& e) {
    engine::log::Error("No valid Localization dataset could be load. ({}: {})", origin, e.what());
    return Localization();
  }
  result.m_Valid = true;
  result.SetLanguage("EN");
  return result;
}

int Localization::LanguageIndex(const std::string& code) const {
  auto it = std::find(m_LanguageCodes.begin(), m_LanguageCodes.end(), Upper(code));
  return it == m_LanguageCodes.end() ? -1 : static_cast<int>(it - m_LanguageCodes.begin());
}

void Localization::SetLanguage(const std::string& languageCode) {
  if (m_Valid && LanguageIndex(languageCode) < 0) {
    engine::log::Error(
        "{} is not defined in the localization registry. Switching to English as default.",
        languageCode);
    m_LanguageCode = "EN";
    return;
  }
  m_LanguageCode = Upper(languageCode);
}

std::string Localization::GetTranslation(const std::string& key,
                                         const std::optional<std::string>& languageCode,
                                         bool logError) {
  auto row = m_Rows.find(key);
  const int index = LanguageIndex(languageCode.value_or(m_LanguageCode));
  if (row == m_Rows.end() || index < 0 || static_cast<std::size_t>(index) >= row->second.size()) {
    if (logError) engine::log::Error("Key: <color=cyan>{}</color> doesn't exist.", key);
    return {};
  }
  return row->second[static_cast<std::size_t>(index)];
}

}  // namespace platform
