#pragma once
// Small text widgets of the countdowns: today's date in the long format, a translated text
// wrapped in a format, and a switch between a sprite-based and a plain version of a label.

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/clock/date_time.h"

namespace engine::ui {
class Text;
}
namespace foundation {
class ILocalization;
}

namespace foundation {

class IDateTimeProvider;

// "Sunday, 27 December 2026": the long date pattern of the invariant culture.
std::string FormatLongDate(LocalDateTime date);

class TodayLongDateDisplay : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_DateLabel;
  IDateTimeProvider* m_DateTimeProvider = nullptr;

  void Inject(engine::di::Container& container) override;
  // Without a label set, takes the one on its own object.
  void Awake() override;
  void OnEnable() override;
};

// A translated text placed into `m_Format` at {0}.
class FormattedTranslator : public engine::Component {
 public:
  std::string key;
  std::string m_Format = "{0}";
  bool m_AtStart = true;
  bool m_OnEnable = false;
  foundation::ILocalization* m_Localization = nullptr;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnEnable() override;
  // Sets the label on this object to the format with the key's translation.
  virtual void Translate(const std::optional<std::string>& language);
};

class SpriteTextSwitcher : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_SpriteText;
  engine::Handle<engine::GameObject> m_TMProText;

  void SetTextMode(bool isSpriteText);
};

}  // namespace foundation
