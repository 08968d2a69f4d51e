/*
 * Fills and switches the text widgets. The date label and the translated label get their services
 * from the container and write their text when enabled or started; a missing label or service
 * leaves the text as it was. The sprite and plain labels are switched by activating one object and
 * deactivating the other.
 */
#include "foundation/ui/timer_widgets.h"

#include <array>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"

namespace foundation {

std::string FormatLongDate(LocalDateTime date) {
  static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // Drops the time of day, rounding down even for dates before 1970.
  const auto day = std::chrono::floor<std::chrono::days>(date);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::weekday weekday{day};
  // The weekday encoding starts at 0 for Sunday, as kDays does, while months start at 1, hence the
  // minus 1. The first day of 1970 gives "Thursday, 01 January 1970".
  return fmt::format("{}, {:02} {} {:04}", kDays[weekday.c_encoding()],
                     static_cast<unsigned>(ymd.day()),
                     kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()));
}

void TodayLongDateDisplay::Inject(engine::di::Container& container) {
  // A provider set beforehand wins over the container's.
  if (!m_DateTimeProvider) m_DateTimeProvider = container.TryResolve<IDateTimeProvider>();
}

void TodayLongDateDisplay::Awake() {
  if (!m_DateLabel)
    m_DateLabel = engine::Handle<engine::ui::Text>(GetComponent<engine::ui::Text>());
}

void TodayLongDateDisplay::OnEnable() {
  engine::ui::Text* label = m_DateLabel.Get();
  if (!label || !m_DateTimeProvider) return;
  // Written only on enabling, so a label left enabled past midnight keeps the old date until it is
  // enabled again.
  label->SetText(FormatLongDate(m_DateTimeProvider->Today()));
}

void FormattedTranslator::Inject(engine::di::Container& container) {
  if (!m_Localization) m_Localization = container.TryResolve<foundation::ILocalization>();
}

void FormattedTranslator::Start() {
  if (m_AtStart) Translate(std::nullopt);
}

void FormattedTranslator::OnEnable() {
  if (m_OnEnable) Translate(std::nullopt);
}

void FormattedTranslator::Translate(const std::optional<std::string>& language) {
  engine::ui::Text* label = GetComponent<engine::ui::Text>();
  if (!label || !m_Localization) return;
  const std::string translation = m_Localization->GetTranslation(key, language, true);
  std::string text = m_Format;
  // Replaces every placeholder: "{0} / {0}" with "Day" becomes "Day / Day". The search resumes
  // after the inserted text, so a translation that itself contains "{0}" cannot make the loop
  // endless.
  for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at)) {
    text.replace(at, 3, translation);
    at += translation.size();
  }
  label->SetText(text);
}

void SpriteTextSwitcher::SetTextMode(bool isSpriteText) {
  if (engine::GameObject* sprite = m_SpriteText.Get()) sprite->SetActive(isSpriteText);
  if (engine::GameObject* plain = m_TMProText.Get()) plain->SetActive(!isSpriteText);
}

}  // namespace foundation
