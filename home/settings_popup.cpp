/*
 * Connects the settings widgets to the settings manager and the link buttons to the system
 * browser, and opens the popup from the home side. SetServices must come before OnCreated, which
 * reads the contact text, the starting values and the link addresses once. After that, changes
 * flow from the widgets to the manager only; nothing here follows a setting changed elsewhere.
 */
#include "home/settings_popup.h"

#include "engine/device/url_opener.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/log/log.h"
#include "foundation/settings/player_settings_manager.h"
#include "foundation/ui/ui_frame.h"

namespace home {

void SettingsPopup::SetServices(foundation::IPlayerSettingsManager* settings, SettingsLinks links,
                                engine::IUrlOpener* urls) {
  // Both pointers are borrowed, so the manager and the opener must outlive the popup's listeners.
  m_SettingsManager = settings;
  m_Links = std::move(links);
  m_Urls = urls;
}

void SettingsPopup::OnCreated() {
  // The close button and the contact line come before the settings test, so they work without a
  // settings manager.
  if (auto* close = m_CloseButton.Get()) close->onClick.Add([this] { UI_Close(); });
  if (auto* text = m_AccountNumber.Get()) text->SetText(kContactPrefix + m_Links.contactAddress);
  foundation::IPlayerSettingsManager* settings = m_SettingsManager;
  if (!settings) return;
  if (auto* slider = m_SoundSlider.Get()) {
    slider->onValueChanged.Add([settings](float v) { settings->ChangeSoundVolume(v); });
    // Set without notifying, because the listener is already bound and would otherwise write the
    // value just read back to the manager.
    slider->SetValueWithoutNotify(settings->SoundVolume());
  }
  if (auto* slider = m_MusicSlider.Get()) {
    slider->onValueChanged.Add([settings](float v) { settings->ChangeMusicVolume(v); });
    slider->SetValueWithoutNotify(settings->MusicVolume());
  }
  if (auto* toggle = m_VibrationsToggle.Get()) {
    toggle->onValueChanged.Add([settings](bool on) { settings->SetIsHapticEnabled(on); });
    toggle->SetIsOnWithoutNotify(settings->IsHapticEnabled());
  }
  // These two hide whole sections the manager reports as unavailable; the widgets inside are bound
  // all the same.
  if (auto* row = m_VibrationRow.Get()) row->SetActive(settings->IsVibrationAllowed());
  if (auto* section = m_AudioSection.Get()) section->SetActive(settings->IsAudioEnabled());
  // Each listener keeps its own copy of the address, so a later change to m_Links has no effect on
  // a bound button. m_Urls is instead read at the press.
  auto link = [this](engine::ui::Button* button, std::string url) {
    if (!button) return;
    button->onClick.Add([this, url] {
      // The addresses may come from remote configuration: only a web address reaches the
      // system's browser.
      if (!engine::IsWebAddress(url)) {
        engine::log::Error("Settings: link '{}' is not a web address; it is not opened", url);
        return;
      }
      if (m_Urls) m_Urls->Open(url);
    });
  };
  link(m_GDPRButton.Get(), m_Links.privacyUrl);
  link(m_DiscrodButton.Get(), m_Links.discordChannelLink);
  link(m_SupportButton.Get(), m_Links.supportLink);
}

void SettingsMenuControl::Update() {
  if (m_Bound) return;
  // Set whether or not the button exists, so m_SettingsButton must be assigned before the first
  // update; binding is not tried again.
  m_Bound = true;
  if (auto* button = m_SettingsButton.Get()) button->onClick.Add([this] { OpenSettingsPopup(); });
}

void SettingsMenuControl::OpenSettingsPopup() {
  if (!m_UIFrame) return;
  if (m_UIFrame->Open<SettingsPopup>()) engine::log::Info("Home: settings popup opened");
}

}  // namespace home
