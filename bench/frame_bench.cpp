// The cost of one frame of the combat screen against a bare frame (BeginDrawing, ClearBackground,
// EndDrawing), measured in the same run, and the ratio of the two.
//
// Frames are not throttled: no target frame rate is set, and Xvfb has no vertical sync.

#include "combat_interface.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"

#include <benchmark/benchmark.h>
#include <raylib.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const std::vector<float> screen = {1200.0f, 600.0f};

// Seconds per frame of the last (longest) run of each benchmark.
double bare_seconds = 0.0;
double combat_seconds = 0.0;

template <typename Draw>
void run_frames(benchmark::State& state, double& seconds, Draw draw) {
    draw(); // the renderer's first-use work stays out of the figures
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draw();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    seconds = spent.count() / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = seconds * 1000.0;
}

void bare_frame(benchmark::State& state) {
    run_frames(state, bare_seconds, [] {
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
    });
}

// A fresh fight: the player, three enemies, values unchanged between frames.
void combat_frame(benchmark::State& state) {
    Player player;
    init_default_mage(player);
    std::vector<Ennemy> ennemies;
    create_ennemies(ennemies);
    Player_stats player_stats;
    std::vector<Ennemy_stats> ennemies_stats;
    create_combat_interface(player, ennemies, screen, ennemies_stats, player_stats);
    run_frames(state, combat_seconds,
               [&] { display_combat_interface(player, player_stats, ennemies, ennemies_stats); });
}

BENCHMARK(bare_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(combat_frame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1200, 600, "Combat Kestoval");
    if (!IsWindowReady()) {
        std::fprintf(stderr, "no window could be opened: no display?\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseWindow();
    if (bare_seconds > 0.0 && combat_seconds > 0.0) {
        std::printf("bare frame %.4f ms, combat frame %.4f ms, combat / bare %.2f\n",
                    bare_seconds * 1000.0, combat_seconds * 1000.0, combat_seconds / bare_seconds);
    }
    return 0;
}
