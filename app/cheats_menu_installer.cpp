/*
 * Fills the hooks through which the developer cheats menu acts on the running game, then builds
 * the menu with them. Camera, environment and zoning hooks search the scenes again at each call,
 * while the UI frame, level manager, coins and audio are resolved once and captured as plain
 * pointers, so these must outlive the menu. Playing chosen chunks joins two of them: the chunks
 * are queued on the level manager, then the home screen's play button is pressed.
 */
#include "app/cheats_menu_installer.h"

#include <fmt/format.h>

#include "devtools/cheats_menu.h"
#include "engine/debug/build_kind.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "foundation/settings/audio_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "home/main_menu_screen.h"
#include "level/cameras/gameplay_camera.h"
#include "level/level_datas.h"
#include "level/level_manager.h"
#include "level/zoning/zoning.h"

namespace app {
namespace {

// Gives null without a scene manager as well as when nothing is found, so callers need a single
// null check.
template <class T>
T* FindInScenes(const engine::SceneManager* scenes) {
  return scenes ? scenes->FindObjectOfType<T>(true) : nullptr;
}

}  // namespace

void InstallCheatsMenu(engine::di::Container& c) {
  if (!engine::debug::IsDeveloperBuild()) return;
  c.Bind<devtools::CheatsMenu>()
      .FromMethod([](engine::di::Container& c) {
        // Scene objects are looked up when a panel acts, so that one made or destroyed after
        // the menu is found, or left alone.
        const engine::SceneManager* scenes = c.TryResolve<engine::SceneManager>();
        // The finders hold only the scene manager's pointer and the hooks copy them, so no hook
        // refers to a local of this factory after it returns.
        auto camera = [scenes] { return FindInScenes<level::GameplayCamera>(scenes); };
        auto environment = [scenes] { return FindInScenes<level::EnvironmentManager>(scenes); };
        auto zoning = [scenes] { return FindInScenes<level::ZoningManager>(scenes); };
        foundation::UIFrame* frame = c.TryResolve<foundation::UIFrame>();

        devtools::CheatsMenu::Hooks hooks;
        hooks.camera.available = [camera] { return camera() != nullptr; };
        hooks.camera.getFov = [camera] {
          auto* cam = camera();
          // Without a camera the getters answer with a fallback value and the setters do nothing.
          return cam ? cam->Fov : 60.0f;
        };
        hooks.camera.setFov = [camera](float v) {
          if (auto* cam = camera()) cam->Fov = v;
        };
        hooks.camera.getOffset = [camera] {
          auto* cam = camera();
          return cam ? cam->InitialOffset : engine::Vector3{};
        };
        hooks.camera.setOffset = [camera](engine::Vector3 v) {
          if (auto* cam = camera()) cam->InitialOffset = v;
        };
        hooks.camera.getAngle = [camera] {
          auto* cam = camera();
          return cam ? cam->GetTransform().EulerAngles().x : 0.0f;
        };
        hooks.camera.setAngle = [camera](float degrees) {
          auto* cam = camera();
          if (!cam) return;
          // Reads all three angles and replaces x alone, so the other two survive: (30, 90, 0) set
          // to 45 becomes (45, 90, 0).
          engine::Vector3 euler = cam->GetTransform().EulerAngles();
          euler.x = degrees;
          cam->GetTransform().SetEulerAngles(euler);
        };

        hooks.environment.currentEnvironment = [environment] {
          auto* e = environment();
          // -1 means no environment manager; otherwise this is the enum's number, the same form
          // setCurrentBg casts back.
          return e ? static_cast<int>(e->CurrentType()) : -1;
        };
        hooks.environment.setCurrentBg = [environment](int type) {
          auto* e = environment();
          if (!e) return;
          e->SetBackground(static_cast<level::EnvironmentType>(type));
          // The type is read back after the call, so the log tells whether the environment asked
          // for is the one shown.
          engine::log::Info("Cheats menu: environment {} asked, {} shown",
                            level::EnvironmentName(static_cast<level::EnvironmentType>(type)),
                            level::EnvironmentName(e->CurrentType()));
        };
        hooks.levelColors.showEnvironments = [environment](bool on) {
          if (auto* e = environment()) e->ShowEnvironments(on);
        };
        hooks.levelColors.restoreGround = [zoning] {
          // Ground is restored only once zoning has been initialised; before that the call does
          // nothing.
          if (auto* z = zoning(); z && z->IsInit()) z->RestoreGround();
        };

        // False when there is no home screen to press play on.
        auto play = [frame] {
          auto* menu = frame ? frame->GetScreen<home::MainMenuScreen>() : nullptr;
          if (!menu) {
            engine::log::Warning("Cheats menu: play needs the home screen, which is not open");
            return false;
          }
          menu->OnPlayButton();
          return true;
        };
        hooks.characterColors.play = play;
        // The chunk list and the queue are reached through the concrete class, so levels is null
        // when nothing is bound and also when another implementation is.
        auto* levels = dynamic_cast<level::LevelManager*>(c.TryResolve<level::ILevelManager>());
        if (levels && levels->GetLevelDatas()) {
          // Names are copied once, as the menu is built; without level data the list stays empty.
          for (const level::ChunkLink& link : levels->GetLevelDatas()->GetAllChunks()) {
            hooks.chunkCategoryAll.push_back(link.m_Name);
          }
        }
        // The next level is made of the chosen chunks, in the order they were picked.
        hooks.playLevels = [play, levels](const std::vector<std::string>& chunks) {
          engine::log::Info("Cheats menu: play with the levels {}", fmt::join(chunks, ", "));
          if (levels) {
            // Queued before play is pressed, so that the level it starts can find them. Picking A
            // and B queues the links A, B; if the home screen is closed, play returns false and an
            // empty list replaces them.
            std::vector<level::ChunkLink> links;
            for (const std::string& chunk : chunks) links.push_back(level::ChunkLink{chunk});
            levels->PlayChunksNext(std::move(links));
          }
          // Not played now: the next level is chosen as usual.
          if (!play() && levels) levels->PlayChunksNext({});
        };

        // Coins and audio are optional: when one is not bound, its hooks stay unset.
        if (auto* coins = c.TryResolve<game::ICurrencyManager>()) {
          hooks.misc.addCoins = [coins](int n) {
            coins->AddCoins(n);
            engine::log::Info("Cheats menu: {} coins added, balance {}", n, coins->Coins());
          };
        }
        if (auto* audio = c.TryResolve<foundation::IAudioManager>()) {
          hooks.misc.soundEnabled = [audio] { return audio->IsFeatureEnabled(); };
          hooks.misc.setSoundVolume = [audio](float v) {
            audio->SetSoundVolume(v);
            engine::log::Info("Cheats menu: sound volume {}", v);
          };
        }
        if (frame) {
          hooks.ui.setInterfaceAlpha = [frame](float alpha) {
            // The canvas group is asked for at each call and may be null.
            if (auto* group = frame->CanvasGroup()) group->SetAlpha(alpha);
          };
        }
        // The hooks are moved into the menu, so they must be complete by here. Unlike the optional
        // services above, the cheats manager is required.
        return std::make_unique<devtools::CheatsMenu>(std::move(hooks),
                                                      c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
}

}  // namespace app
