// BM_Level/autoplay: the whole first level of a new player, headless, the built-in scripted
// player at the controls and fixed 60 Hz frames run back to back: start-up road, matchmaking,
// the chunk's transit and play, the battle in the game scene, the end sequence and the result.
// Each iteration boots the program on a fresh data folder (not timed) and times the frames from
// the first one until the level has its outcome.
// Counters:
//   frames          frames the level took
//   sim_seconds     the game time they stand for
//   realtime_ratio  game time over wall time (how many times faster than real time it runs)
//   won             1 when the scripted player won the level

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/game_host.h"
#include "engine/log/log.h"
#include "level/game_events/i_game_events_dispatcher.h"
#include "level/game_phase.h"

namespace {

// Five minutes of game time: a level that runs longer than this has stalled.
constexpr int kMaxFrames = 60 * 300;
constexpr int kCheckEvery = 30;

void BM_Level(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("velmora_bench_level_" + std::to_string(::getpid()));
  double frames = 0, simSeconds = 0, wallSeconds = 0, won = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    app::GameOptions options;
    options.dataDir = dir.string();
    options.configFile = "no-such-remote-config.json";
    options.seed = 1;
    options.autoplay = true;
    app::GameHost host(options, {});
    if (!host.Boot()) {
      state.SkipWithError("the program did not boot");
      break;
    }
    int ran = 0;
    level::GamePhase phase = level::GamePhase::NONE;
    const auto start = std::chrono::steady_clock::now();
    while (ran < kMaxFrames) {
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
      ++ran;
      if (ran % kCheckEvery != 0) continue;
      engine::di::Container* scene = host.GameScene();
      auto* dispatcher = scene ? scene->TryResolve<level::IGameEventsDispatcher>() : nullptr;
      phase = dispatcher ? dispatcher->CurrentPhase() : level::GamePhase::NONE;
      if (phase == level::GamePhase::SUCCESS || phase == level::GamePhase::FAILURE) break;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    frames += ran;
    simSeconds += ran * static_cast<double>(app::GameHost::kFixedFrameDt);
    wallSeconds += wall;
    won += phase == level::GamePhase::SUCCESS ? 1 : 0;
  }
  std::filesystem::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["frames"] = frames / n;
    state.counters["sim_seconds"] = simSeconds / n;
    state.counters["realtime_ratio"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0;
    state.counters["won"] = won / n;
  }
}

}  // namespace

BENCHMARK(BM_Level)->Name("BM_Level/autoplay")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
