#pragma once
// The translated texts of the game, looked up by key in the current language.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/log/log.h"

namespace foundation {

class ILocalization {
 public:
  virtual ~ILocalization() = default;

  // The key's text in `languageCode`, or in the current language when none is given. A key
  // missing from the sheet logs an error and gives the empty text, not the key.
  virtual std::string GetTranslation(const std::string& key,
                                     const std::optional<std::string>& languageCode,
                                     bool logError) = 0;

  std::string GetTranslation(const std::string& key) {
    return GetTranslation(key, std::nullopt, true);
  }
};

// A sheet of one language held in memory; enough for tools and tests until the real sheet
// service is bound.
class InMemoryLocalization final : public ILocalization {
 public:
  InMemoryLocalization() = default;
  explicit InMemoryLocalization(std::map<std::string, std::string> texts)
      : m_Texts(std::move(texts)) {}

  void Set(const std::string& key, std::string text) { m_Texts[key] = std::move(text); }

  using ILocalization::GetTranslation;
  std::string GetTranslation(const std::string& key, const std::optional<std::string>&,
                             bool) override {
    auto it = m_Texts.find(key);
    if (it == m_Texts.end()) {
      engine::log::Error("Key: <color=cyan>{}</color> doesn't exist.", key);
      return {};
    }
    return it->second;
  }

 private:
  std::map<std::string, std::string> m_Texts;
};

}  // namespace foundation
