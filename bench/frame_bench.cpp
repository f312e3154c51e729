// The cost of one frame of the combat screen against a bare frame (BeginDrawing, ClearBackground,
// EndDrawing), measured in the same run, and the ratio of the two.
//
// Frames are not throttled: no target frame rate is set, and Xvfb has no vertical sync. The
// processor time is the whole process's, the software renderer's threads included.

#include "combat_interface.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include <raylib.h>

namespace {

const std::vector<float> screen = {1200.0f, 600.0f};

// Wall-clock and processor seconds per frame of one benchmark: the best of its longest runs
// (the runs that only estimate an iteration count are left out).
struct Figures {
    benchmark::IterationCount iterations = 0;
    double wall = 0.0;
    double cpu = 0.0;
};
Figures bare_figures;
Figures combat_figures;

void keep(Figures& figures, benchmark::IterationCount iterations, double wall, double cpu) {
    if (iterations > figures.iterations ||
        (iterations == figures.iterations && wall < figures.wall)) {
        figures = {iterations, wall, cpu};
    }
}

template <typename Draw>
void run_frames(benchmark::State& state, Figures& figures, Draw draw) {
    draw(); // the renderer's first-use work stays out of the figures
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        draw();
    }
    const std::clock_t cpu_end = std::clock();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const auto n = static_cast<double>(state.iterations());
    const double cpu = static_cast<double>(cpu_end - cpu_start) / CLOCKS_PER_SEC / n;
    keep(figures, state.iterations(), spent.count() / n, cpu);
    state.counters["ms_per_frame"] = spent.count() / n * 1000.0;
}

void bare_frame(benchmark::State& state) {
    run_frames(state, bare_figures, [] {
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
    run_frames(state, combat_figures,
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
    const Figures& bare = bare_figures;
    const Figures& combat = combat_figures;
    if (bare.wall > 0.0 && combat.wall > 0.0) {
        std::printf("per frame, wall clock: bare %.4f ms, combat screen %.4f ms, ratio %.2f\n",
                    bare.wall * 1000.0, combat.wall * 1000.0, combat.wall / bare.wall);
    }
    if (bare.cpu > 0.0 && combat.cpu > 0.0) {
        std::printf("per frame, processor: bare %.4f ms, combat screen %.4f ms, ratio %.2f\n",
                    bare.cpu * 1000.0, combat.cpu * 1000.0, combat.cpu / bare.cpu);
    }
    return 0;
}
