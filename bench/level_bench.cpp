// Whole-program benchmarks: the game as the headless scripted run plays it, the built-in scripted
// player at the controls and fixed 60 Hz frames run back to back. Each iteration boots the
// program on a fresh data folder (not timed).
//
// BM_Level/autoplay: the whole first level of a new player: start-up road, matchmaking, the
//   chunk's transit and play, the battle in the game scene, the end sequence and the result;
//   timed from the first frame until the level has its outcome.
//   frames      frames the level took
//   game_s      the game time they stand for
//   x_realtime  game seconds per wall second (how many times faster than real time it runs)
//   won         1 when the scripted player won the level
//
// BM_Session/levels:N: N levels in one process, going home between them as the scripted run
//   does, so that what one level leaves behind weighs on the next. Timed over the whole run.
//   Levels differ in what they cost (a bonus level fields ten times the units of a plain one),
//   so the last level is compared with the first play of the same level (the same chunks)
//   earlier in the run: with seed 1 and ten levels, the second and the tenth play are both the
//   first bonus level.
//   levels      levels that reached their outcome
//   first_x     x_realtime of the first play of the last level's chunks (from its GAME phase to
//               its outcome)
//   last_x      x_realtime of the last level's play
//   last_over_first   last_x / first_x (1: the last level costs what it cost the first time)
//   same_level  1 when an earlier play of the last level's chunks was found (0: first_x is the
//               first level's, whatever it played)
//   x_realtime  over the whole run, home visits included
//   objects     scene objects alive at the end of the run
//
// BM_GameFrame: one whole program frame of the first level in play (units of both sides on the
//   field, the HUD and the rest of the UI live, the scripted player shooting): the frame loop
//   with its fixed steps, the services' ticks, the components and the end-of-frame UI sync.
//   median_ms, p99_ms   frame time over the measured frames
//   allocs_per_frame    heap allocations per frame (operator new), the scripted player's own
//                       look at the screen (what it could press) included
//   canvas_syncs        root canvases synced per frame (only those in which something changed)
//   canvases            active canvases
//   live_components     components the frame loop calls
//   units               units on the field, both sides

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_host.h"
#include "battle/bridge/crowd_controller.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_registry.h"
#include "game/progress/game_phase.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "tests/support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::AllocationCounter;

// Five minutes of game time: a level that runs longer than this has stalled.
constexpr int kMaxFrames = 60 * 300;
constexpr int kCheckEvery = 30;
constexpr double kFrameDt = static_cast<double>(app::GameHost::kFixedFrameDt);

std::filesystem::path FreshDataDir(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string("velmora_bench_") + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

app::GameOptions ScriptedRun(const std::filesystem::path& dir) {
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  return options;
}

game::GamePhase Phase(const app::GameHost& host) {
  engine::di::Container* scene = host.GameScene();
  auto* dispatcher = scene ? scene->TryResolve<game::IGameEventsDispatcher>() : nullptr;
  return dispatcher ? dispatcher->CurrentPhase() : game::GamePhase::NONE;
}

bool IsOutcome(game::GamePhase phase) {
  return phase == game::GamePhase::SUCCESS || phase == game::GamePhase::FAILURE;
}

void BM_Level(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path dir = FreshDataDir("level");
  double frames = 0, gameSeconds = 0, wallSeconds = 0, won = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    app::GameHost host(ScriptedRun(dir), {});
    if (!host.Boot()) {
      state.SkipWithError("the program did not boot");
      break;
    }
    int ran = 0;
    game::GamePhase phase = game::GamePhase::NONE;
    const auto start = Clock::now();
    while (ran < kMaxFrames) {
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
      ++ran;
      if (ran % kCheckEvery != 0) continue;
      phase = Phase(host);
      if (IsOutcome(phase)) break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    frames += ran;
    gameSeconds += ran * kFrameDt;
    wallSeconds += wall;
    won += phase == game::GamePhase::SUCCESS ? 1 : 0;
  }
  std::filesystem::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["frames"] = frames / n;
    state.counters["game_s"] = gameSeconds / n;
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["won"] = won / n;
  }
}

BENCHMARK(BM_Level)
    ->Name("BM_Level/autoplay")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Session(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path dir = FreshDataDir("session");
  struct Play {
    std::string chunks;
    double gameSeconds = 0;
    double wallSeconds = 0;
    double X() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
  };
  std::vector<Play> plays;
  double runGame = 0, runWall = 0, objects = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    app::GameOptions options = ScriptedRun(dir);
    options.levels = static_cast<int>(state.range(0));
    app::GameHost host(options, {});
    if (!host.Boot()) {
      state.SkipWithError("the program did not boot");
      break;
    }
    plays.clear();
    // The chunks of each level, from the line the level logs as it is set up.
    engine::log::Capture log;
    auto lastChunks = [&log] {
      const std::vector<std::string> texts = log.Texts();
      for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (it->rfind("Level ", 0) == 0 && it->find(" chunks: ") != std::string::npos) {
          return it->substr(it->find(" chunks: "));
        }
      }
      return std::string();
    };
    std::string playChunks;
    // The host's run asks whether to stop once before every frame: that is where the frames
    // are counted and the phases read.
    std::int64_t frames = 0, playFrom = -1;
    Clock::time_point playSince;
    const auto start = Clock::now();
    const int rc = host.Run([&] {
      const game::GamePhase phase = Phase(host);
      if (playFrom < 0 && phase == game::GamePhase::GAME) {
        playChunks = lastChunks();
        log.Clear();
        playFrom = frames;
        playSince = Clock::now();
      } else if (playFrom >= 0 && IsOutcome(phase)) {
        plays.push_back({playChunks, static_cast<double>(frames - playFrom) * kFrameDt,
                         std::chrono::duration<double>(Clock::now() - playSince).count()});
        playFrom = -1;
      }
      ++frames;
      return false;
    });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    if (rc != 0) {
      state.SkipWithError("the scripted run failed");
      break;
    }
    runGame += static_cast<double>(frames) * kFrameDt;
    runWall += wall;
    objects = static_cast<double>(host.Loop().Scenes().ObjectCount());
  }
  std::filesystem::remove_all(dir);
  state.counters["levels"] = static_cast<double>(plays.size());
  if (!plays.empty()) {
    const Play& last = plays.back();
    const auto same = std::find_if(plays.begin(), plays.end() - 1, [&last](const Play& p) {
      return !last.chunks.empty() && p.chunks == last.chunks;
    });
    const bool sameLevel = same != plays.end() - 1;
    const Play& first = sameLevel ? *same : plays.front();
    state.counters["first_x"] = first.X();
    state.counters["last_x"] = last.X();
    state.counters["last_over_first"] = first.X() > 0 ? last.X() / first.X() : 0;
    state.counters["same_level"] = sameLevel ? 1 : 0;
  }
  state.counters["x_realtime"] = runWall > 0 ? runGame / runWall : 0;
  state.counters["objects"] = objects;
}

BENCHMARK(BM_Session)
    ->ArgName("levels")
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

constexpr int kGameFrames = 600;  // ten seconds of play

void BM_GameFrame(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path dir = FreshDataDir("game_frame");
  app::GameHost host(ScriptedRun(dir), {});
  if (!host.Boot()) {
    state.SkipWithError("the program did not boot");
    return;
  }
  engine::FrameLoop& loop = host.Loop();
  auto unitsOnField = [&] {
    int units = 0;
    for (battle::CrowdController* crowd : loop.Scenes().FindObjectsOfType<battle::CrowdController>()) {
      units += crowd->CurrentUnitCount();
    }
    return units;
  };
  // Into the play: the level's GAME phase, then until both sides have units on the field.
  int ran = 0;
  while (ran < kMaxFrames && Phase(host) != game::GamePhase::GAME) {
    loop.Frame(app::GameHost::kFixedFrameDt);
    ++ran;
  }
  int units = 0;
  while (ran < kMaxFrames && (units = unitsOnField()) < 20) {
    loop.Frame(app::GameHost::kFixedFrameDt);
    ++ran;
  }
  if (Phase(host) != game::GamePhase::GAME) {
    state.SkipWithError("the level did not reach its play");
    return;
  }
  engine::ui::CanvasRegistry& canvases = engine::ui::CanvasesOf(loop.Scenes());
  auto syncs = [&] {
    std::uint64_t n = 0;
    for (const engine::ui::Canvas* c : canvases.canvases) n += c->SyncCount();
    return n;
  };
  std::vector<double> frameMs;
  frameMs.reserve(kGameFrames);
  double maxUnits = units;
  std::uint64_t synced = 0;
  AllocationCounter::Start();
  AllocationCounter::Stop();
  for (auto _ : state) {
    const std::uint64_t before = syncs();
    AllocationCounter::Resume();
    const auto start = Clock::now();
    loop.Frame(app::GameHost::kFixedFrameDt);
    const auto end = Clock::now();
    AllocationCounter::Stop();
    synced += syncs() - before;
    frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (frameMs.size() % kCheckEvery == 0) {
      maxUnits = std::max(maxUnits, static_cast<double>(unitsOnField()));
      if (Phase(host) != game::GamePhase::GAME) {
        state.SkipWithError("the level left its play before the frames were measured");
        break;
      }
    }
  }
  std::filesystem::remove_all(dir);
  if (frameMs.empty()) {
    state.SkipWithError("no frame was measured");
    return;
  }
  std::sort(frameMs.begin(), frameMs.end());
  auto percentile = [&frameMs](double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(frameMs.size() - 1));
    return frameMs[i];
  };
  const double perFrame = 1.0 / static_cast<double>(frameMs.size());
  state.counters["frames"] = static_cast<double>(frameMs.size());
  state.counters["median_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count()) * perFrame;
  state.counters["canvas_syncs"] = static_cast<double>(synced) * perFrame;
  state.counters["canvases"] = static_cast<double>(canvases.canvases.size());
  state.counters["live_components"] = static_cast<double>(loop.Scenes().LiveComponentCount());
  state.counters["units"] = maxUnits;
}

// An iteration is one frame of the same play.
BENCHMARK(BM_GameFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kGameFrames);

}  // namespace
