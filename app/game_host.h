#pragma once
// The program's boot wiring: its command-line options and the engine it runs. The composition
// root grows here (installers, start-up road); main() only parses, builds a host and runs it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "engine/debug/debug_console.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/performance_adapter.h"
#include "game/progress/game_phase.h"

namespace autoplay {
class Hand;
class Overlay;
}
namespace engine::anim {
class TweenManager;
}
namespace engine::ui {
class UISystem;
}
namespace engine::render {
class Font;
class Renderer;
class SpriteAtlas;
class Window;
class DebugConsoleView;
struct UiStyle;
}  // namespace engine::render
namespace engine::audio {
class MixerPlayer;
}

namespace app {

struct WorldSprites;
class WorldEffects;
class CameraBlend;

struct GameOptions {
  // No window. The program asks for one unless --headless is given; a host built in code
  // (tests) stays headless unless told otherwise.
  bool headless = true;
  std::optional<std::int64_t> frames;  // run this many frames at 60 Hz, then quit
  std::string dataDir;  // the persistent data folder; the user's data directory when not given
  std::string configFile = "assets/remote_config.json";  // the remote-configuration file
  bool configGiven = false;                              // --config was given (then it must exist)
  // Seeds every random draw of the run: the same seed plays the same run. Drawn (and logged)
  // when not given.
  std::optional<std::uint32_t> seed;
  // The built-in scripted player plays the levels; in the losing mode it never fires.
  bool autoplay = false;
  bool autoplayLose = false;
  // A headless scripted run without --frames plays this many levels, going home between them.
  int levels = 1;
  bool showHelp = false;
  // Write a PNG of the last frame before quitting (drawn offscreen when there is no window).
  std::string screenshot;
  // The window's size in pixels; 0 fits a phone's portrait window to the display.
  int windowWidth = 0;
  int windowHeight = 0;
  // The font texts are measured and drawn with; empty: the system's DejaVu Sans.
  std::string fontFile;
  // The game server ("http://host:port"); empty: the remote configuration's, else offline.
  std::string serverUrl;
  // Debug-console commands ("Container.Button", "Container.Value=text") run in order once the
  // game is up, from --console and then from --console-file; developer builds only.
  std::vector<std::string> consoleCommands;
  std::string consoleFile;
  // The lowest level of the lines the program logs: info tells the run's story (phases, chunk
  // results, outcomes, screens, purchases); debug adds the per-save and per-frame detail.
  // main() applies it.
  engine::log::Level logLevel = engine::log::Level::Info;
};

struct ParseResult {
  bool ok = false;
  GameOptions options;
  std::string error;  // set when !ok
};

// Parses the arguments after the program name. Accepts "--opt value" and "--opt=value".
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

// Build index of the boot scene, the first scene the program loads.
inline constexpr int kBootSceneIndex = 0;
// Build index of the game scene, loaded by the boot scene's start-up road.
inline constexpr int kGameSceneIndex = 1;

// Settings of the stand-ins for outside services, for tests and developers.
struct StandInSettings {
  // Channel logins refused before one succeeds (-1: every one).
  int failChannelLogins = 0;
  // Frames the publisher SDK stand-in takes to initialise.
  int publisherSdkInitFrames = 30;
  // The hardware the quality assessment sees; this machine's when not given.
  std::optional<foundation::DeviceInfo> device;
  // Changes the process-wide bindings once they are all made, before they start (a test takes
  // a required one away).
  std::function<void(engine::di::Container&)> beforeProjectStarts;
};

// The environment variable naming a PEM file whose certificates HTTPS peers are checked
// against instead of the system's (the local game server's self-signed certificate).
inline constexpr const char* kServerCaFileVariable = "VELMORA_SERVER_CA_FILE";

// The product name that prefixes the preference keys of the local save stores.
inline constexpr const char* kProductName = "velmora";

class GameHost {
 public:
  static constexpr float kFixedFrameDt = 1.0f / 60.0f;

  explicit GameHost(GameOptions options, StandInSettings standIns = {});
  ~GameHost();

  engine::FrameLoop& Loop() { return m_Loop; }
  const GameOptions& Options() const { return m_Options; }

  // Checks the folders and files the options name, registers the scenes and queues the boot
  // scene. Returns false with a logged error when the program cannot start.
  bool Boot();

  // Runs until a quit request, stopRequested() (a signal) or the frame budget of the options.
  // Returns the process exit code (0 on a clean quit).
  int Run(const std::function<bool()>& stopRequested);
  // A developer's save reset asked for the records to go once the game has shut down (they
  // would be written again by the shutdown otherwise).
  bool ResetSaveRequested() const { return m_ResetSaveRequested; }
  // Why the game refused to start (a required binding missing), empty while it did not. Boot
  // then returns false, or the loop is asked to quit and Run returns 4.
  const std::string& StartError() const { return m_StartError; }

  // The process-wide container (services that live across reloads).
  engine::di::Container& Project() { return *m_Project; }
  // The game scene's container while the game scene is loaded.
  engine::di::Container* GameScene() const { return m_GameScene.get(); }

  // Whether the program draws into a window (asked for, and a display took it).
  bool HasWindow() const { return m_Window != nullptr; }
  engine::render::Window* GetWindow() const { return m_Window.get(); }
  // Draws the current frame: the world from the rendering camera, then the UI, from the sprite
  // atlas (rendered on the first call). Reads only.
  void DrawFrame(engine::render::Renderer& renderer);
  // The sound player of a window's run (null headless or without an audio device).
  engine::audio::MixerPlayer* SoundPlayer() const { return m_SoundPlayer.get(); }

 private:
  void RegisterScenes();
  void InstallProject();
  void BuildBootScene(engine::Scene& scene);
  void BuildGameScene(engine::Scene& scene);
  void ReleaseGameScene();
  // Refuses the start with one logged error (the first reason only).
  void RefuseStart(const std::string& reason);
  // Refuses the start when something resolved from `c` found a required binding missing.
  bool CheckRequiredBindings(const engine::di::Container& c);
  std::string AssetPath(const std::string& relative) const;
  void OpenWindow();
  void OpenSound();
  void PrepareArt();
  bool WriteScreenshot();
  // The commands of --console and --console-file, when this build has a console.
  void PrepareConsoleScript();
  // The game scene's phase (none without a game scene).
  std::optional<game::GamePhase> CurrentPhase() const;
  bool LevelOver() const;
  // A headless scripted run: the levels over so far, and whether its last home visit ended.
  int m_AutoplayLevelsOver = 0;
  bool m_AutoplayEndedAtHome = false;
  // The scripted player found nothing to do on a screen that did not change: the run fails.
  bool m_AutoplayStuck = false;

  GameOptions m_Options;
  StandInSettings m_StandIns;
  // The debug console outlives the containers whose cheats register with it.
  engine::debug::DebugConsole m_Console;
  std::unique_ptr<engine::debug::ConsoleScript> m_ConsoleScript;
  bool m_ResetSaveRequested = false;
  std::string m_StartError;
  // The process-wide bindings are checked until the first game scene is up, and both
  // containers for the first frames of each game scene (its flow's first state and screens);
  // later misses are logged where they happen.
  bool m_GameStarted = false;
  int m_StartCheckFrames = 0;
  // The font outlives everything that measures with it (canvases keep a pointer to it).
  std::unique_ptr<engine::render::Font> m_Font;
  std::unique_ptr<engine::render::Window> m_Window;
  std::unique_ptr<engine::render::DebugConsoleView> m_ConsoleView;
  // The art, drawn once at the first frame; the icons' font.
  std::unique_ptr<engine::render::SpriteAtlas> m_Atlas;
  std::unique_ptr<WorldSprites> m_WorldSprites;
  std::unique_ptr<engine::render::UiStyle> m_UiStyle;
  std::unique_ptr<engine::render::Font> m_IconFont;
  // What a window adds between frames: the deaths' and copies' effects, the camera's blends
  // (stepped once per game frame, however often it is drawn).
  std::unique_ptr<WorldEffects> m_WorldEffects;
  std::unique_ptr<CameraBlend> m_CameraBlend;
  std::int64_t m_EffectsFrame = -1;
  // Outlives the containers, whose audio middleware hands it what is posted.
  std::unique_ptr<engine::audio::MixerPlayer> m_SoundPlayer;
  // The debug console's panel as the scripted player's hand presses it (a developer window).
  std::unique_ptr<autoplay::Overlay> m_AutoplayOverlay;
  // The scripted player's hand: scene objects of every game scene hold it, so it outlives them.
  std::unique_ptr<autoplay::Hand> m_AutoplayHand;
  // Declared before the loop: scene objects, destroyed with the loop, still reach the services.
  std::unique_ptr<engine::di::Container> m_Project;
  std::unique_ptr<engine::di::Container> m_GameScene;
  std::shared_ptr<void> m_GameSceneCameras;
  // The game scene's battle (simulation, crowd physics): it outlives the scene's objects.
  std::shared_ptr<void> m_GameSceneBattle;
  bool m_GameSceneGone = false;
  bool m_ChannelGlueCreated = false;
  engine::FrameLoop m_Loop;
  // Attached to the loop, which goes before the container that owns them: detached first.
  engine::ui::UISystem* m_UISystem = nullptr;
  engine::anim::TweenManager* m_Tweens = nullptr;
  engine::EventToken m_TickToken = 0;
  engine::EventToken m_LateTickToken = 0;
  engine::EventToken m_ScreenToken = 0;
};

}  // namespace app
