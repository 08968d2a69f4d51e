#pragma once
// Puts the screen framework into the container: builds the single UIFrame from the UISettings
// asset at installation and binds it, with the container's template instantiation (so screens
// and layers are injected) as its instantiator.
//
//   foundation::ScreenRegistry screens;
//   screens.Register<MainMenuScreen>("MainMenuScreen");
//   auto settings = foundation::UISettings::LoadFile("assets/ui/ui_settings.json", screens);
//   foundation::UIInstaller ui(*settings, loop.Scenes());
//   container.Install(ui);          // UIFrame bound; Initialize it before opening screens

#include "engine/di/container.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"

namespace engine {
class SceneManager;
}

namespace foundation {

class UIInstaller : public engine::di::Installer {
 public:
  // Default place of the designer asset.
  static constexpr const char* DefaultSettingsPath = "assets/ui/ui_settings.json";

  UIInstaller(UISettings settings, engine::SceneManager& scenes)
      : m_Settings(std::move(settings)), m_Scenes(&scenes) {}

  // Builds the frame now (the container sees it from its first resolve on) and binds it. The
  // frame is a scene object: the scene owns it, the container only refers to it.
  void InstallBindings(engine::di::Container& container) override;

  // Builds the frame from the settings, gives it the container's instantiation and takes the
  // UI system and tagged log from the container when they are bound already.
  UIFrame& CreateUISystem(engine::di::Container& container);

  // Template instantiation with injection from `container`.
  static UIFrame::Instantiator MakeInstantiator(engine::di::Container& container,
                                                engine::SceneManager& scenes);

  UIFrame* Frame() const { return m_Frame; }

 private:
  UISettings m_Settings;
  engine::SceneManager* m_Scenes;
  UIFrame* m_Frame = nullptr;
};

}  // namespace foundation
