// One drawn frame of a level in play with 1,500 units, into an offscreen picture with SDL2's
// software renderer (no display), at the window size a 1080p display gets (546 x 972), drawn
// from the sprite atlas as the window draws it (BM_Render/level) and, to compare, with the flat
// shapes and discs of a picture without the atlas (BM_Render/level_flat).
//
// The level is the real first level, played by the scripted player for ten seconds; the
// crowd is then filled up to 1,500 units on the lane (the player's near the carrier, the
// enemy's near their base), the size the bridge caps a battle at. Each measured frame is what
// the window draws: the world collected from the scene, projected through the camera, the UI
// painted, and everything drawn into the picture (in horizontal bands at once, one thread each,
// as the software renderer draws a frame on a machine with several cores; the frame is only
// over when every band is).
// Counters, over the measured frames (after a warm-up):
//   median_ms, p99_ms   frame time
//   units, discs        units in the frame, discs drawn (those in view)
//   sprites, batches    atlas quads drawn, and the runs of them (at most one SDL_RenderGeometry
//                       call each, for what is not blitted)
//   blits               sprites and shaded rectangles drawn by the renderer's own blending
//                       (the software renderer's way: offscreen upright sprites are blended
//                       from pictures at their size, those standing or lying in perspective
//                       row by row; those wholly outside the picture are not counted)
//   commands            draw commands per frame
//   bands               bands of rows the picture is drawn in at once (1: one thread)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_host.h"
#include "app/world_art.h"
#include "app/world_renderer.h"
#include "battle/bridge/game_controller_bridge.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_art.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/ui_system.h"
#include "level/cameras/camera_manager.h"

namespace {

constexpr int kUnits = 1500;
constexpr int kWarmupFrames = 30;
constexpr int kPlayFrames = 600;

// Rows of units across the lane, `first` to `last` along it.
void FillCrowd(app::WorldSnapshot& world, int team, int count, float first, float last) {
  if (world.lanes.empty() || count <= 0) return;
  const app::WorldSnapshot::Lane& lane = world.lanes.front();
  const engine::Vector3 along = lane.end - lane.start;
  constexpr int kPerRow = 14;
  const int rows = (count + kPerRow - 1) / kPerRow;
  for (int i = 0; i < count; ++i) {
    const int row = i / kPerRow;
    const int column = i % kPerRow;
    const float t = first + (last - first) * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
    const float side = (static_cast<float>(column) + 0.5f) / kPerRow - 0.5f;
    app::WorldSnapshot::Unit u;
    u.position = lane.start + along * t + engine::Vector3{side * lane.width * 0.8f, 0.0f, 0.0f};
    u.radius = 0.3f;
    u.team = team;
    u.type = i % 40 == 0 ? battle::UnitType::GIANT : battle::UnitType::NORMAL;
    world.units.push_back(u);
  }
}

void BM_Render(benchmark::State& state, bool atlas) {
  engine::log::SetConsoleEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / "velmora_bench_render";
  std::filesystem::remove_all(dir);
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  app::GameHost host(options);
  if (!host.Boot()) {
    state.SkipWithError("the game did not boot");
    return;
  }
  for (int i = 0; i < kPlayFrames; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  auto& ui = host.Project().Resolve<engine::ui::UISystem>();
  const level::SceneCameras* cameras =
      host.GameScene() ? host.GameScene()->TryResolve<level::SceneCameras>() : nullptr;
  const battle::GameControllerBridge* bridge =
      host.GameScene() ? host.GameScene()->TryResolve<battle::GameControllerBridge>() : nullptr;
  auto renderer = engine::render::Renderer::Offscreen(546, 972);
  auto font = engine::render::Font::Open(engine::render::Font::kDefaultPath);
  if (!cameras || !cameras->main || !renderer) {
    state.SkipWithError("no level in play or no offscreen target");
    return;
  }
  // The game lays out for the window's screen, as a windowed run does.
  ui.SetScreenSize(renderer->OutputSize());
  host.Loop().Frame(app::GameHost::kFixedFrameDt);
  game::RenderCamera camera = *cameras->main;
  camera.PixelWidth = renderer->OutputSize().x;
  camera.PixelHeight = renderer->OutputSize().y;

  std::unique_ptr<engine::render::SpriteAtlas> art;
  app::WorldSprites sprites;
  engine::render::UiStyle style;
  std::unique_ptr<engine::render::Font> icons;
  if (atlas) {
    art = app::BuildGameAtlas();
    sprites = app::WorldSprites::From(*art);
    renderer->SetAtlas(art.get());
    icons = engine::render::Font::Open(app::kIconFontPath);
    renderer->SetIconFont(icons.get());
    style.atlas = art.get();
    if (icons) style.icon = app::IconForSprite;
  }
  engine::render::DrawList list;
  std::size_t units = 0;
  std::size_t quads = 0;
  std::size_t batches = 0;
  std::size_t blits = 0;
  std::size_t discs = 0;
  std::size_t commands = 0;
  int bands = 0;
  auto frame = [&] {
    list.Clear();
    app::WorldSnapshot world = app::CollectWorld(host.Loop().Scenes(), bridge);
    const int missing = kUnits - static_cast<int>(world.units.size());
    FillCrowd(world, 0, missing / 2, 0.05f, 0.45f);
    FillCrowd(world, 1, missing - missing / 2, 0.55f, 0.95f);
    app::DrawWorld(world, app::ViewCamera(camera, world), list, atlas ? &sprites : nullptr);
    engine::render::PaintUI(ui, list, atlas ? &style : nullptr);
    renderer->Draw(list, font.get());
    units = world.units.size();
    discs = list.Discs().size();
    quads = list.Sprites().size();
    batches = renderer->SpriteBatches();
    blits = renderer->SpriteBlits();
    commands = list.Commands().size();
    bands = renderer->Bands();
  };
  for (int i = 0; i < kWarmupFrames; ++i) frame();

  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const auto end = std::chrono::steady_clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::sort(frameMs.begin(), frameMs.end());
  auto percentile = [&](double p) {
    if (frameMs.empty()) return 0.0;
    const std::size_t i = std::min(frameMs.size() - 1, static_cast<std::size_t>(p * frameMs.size()));
    return frameMs[i];
  };
  state.counters["median_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["units"] = static_cast<double>(units);
  state.counters["discs"] = static_cast<double>(discs);
  state.counters["sprites"] = static_cast<double>(quads);
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["blits"] = static_cast<double>(blits);
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["bands"] = bands;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Render, level, true)
    ->Name("BM_Render/level")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Render, level_flat, false)
    ->Name("BM_Render/level_flat")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
