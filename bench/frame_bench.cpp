// The cost of one frame of the combat screen against the same picture drawn straight with raylib:
// the same rectangles and texts, in the same order, computed once before the first frame. What
// is left between the two is what the game's own drawing code adds (the bar updates, the walk of
// the panels), and the ratio of the two is printed.
//
// Frames are not throttled: no target frame rate is set, and Xvfb has no vertical sync. The
// processor time is the whole process's, the software renderer's threads included. Both kinds
// of frame are measured in many short repetitions, interleaved at random, and the medians are
// compared, so that a slow spell of the machine weighs on both alike.

#include "combat_interface.h"
#include "figures.h"
#include "support.h"
#include "ui_elements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <raylib.h>

namespace {

const std::vector<float> screen = {1200.0f, 600.0f};
constexpr benchmark::IterationCount FRAMES_PER_REPETITION = 200;
constexpr int REPETITIONS = 25;

Fight fresh_fight() {
    return fight_between(default_mage(), roster(), screen);
}

// One raylib call of the picture: a filled rectangle, or a text when text is not empty.
struct Piece {
    Rectangle rect;
    Color color;
    std::string text;
    Vector2 position;
    float font_size;
    float spacing;
};

void add_rect(std::vector<Piece>& pieces, Rectangle rect, Color color) {
    pieces.push_back({rect, color, "", {}, 0.0f, 0.0f});
}

void add_text(std::vector<Piece>& pieces, const Text& text) {
    pieces.push_back({{}, text.color, text.text, text.position, text.font_size, text.spacing});
}

void add_bar(std::vector<Piece>& pieces, const Bar& bar) {
    add_rect(pieces, bar.background, WHITE);
    add_rect(pieces, bar.fill, bar.color);
    add_text(pieces, bar.text);
}

// The combat screen of the fight as a flat list of raylib calls, in the order the game draws.
std::vector<Piece> pieces_of(const Fight& fight) {
    std::vector<Piece> pieces;
    for (const Ennemy_stats& e : fight.ennemies_stats) {
        add_rect(pieces, e.frame, PURPLE);
        add_text(pieces, e.name);
        add_text(pieces, e.xp);
        for (const Bar* bar : {&e.health, &e.shield, &e.speed, &e.tame}) {
            add_bar(pieces, *bar);
        }
    }
    const Player_stats& p = fight.player_stats;
    add_rect(pieces, p.frame, BLUE);
    add_text(pieces, p.name);
    add_text(pieces, p.xp);
    add_text(pieces, p.player_class);
    for (const Bar* bar : {&p.health, &p.shield, &p.speed, &p.mana, &p.energy}) {
        add_bar(pieces, *bar);
    }
    return pieces;
}

void draw_pieces(const std::vector<Piece>& pieces, const Font& font) {
    BeginDrawing();
    ClearBackground(BLACK);
    for (const Piece& piece : pieces) {
        if (piece.text.empty()) {
            DrawRectangleRec(piece.rect, piece.color);
        } else {
            DrawTextEx(font, piece.text.c_str(), piece.position, piece.font_size, piece.spacing,
                       piece.color);
        }
    }
    EndDrawing();
}

// Seconds per frame of every repetition of one kind of frame.
struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
};
Figures direct_figures;
Figures combat_figures;

double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <typename Draw>
void run_frames(benchmark::State& state, Figures& figures, Draw draw) {
    draw(); // the renderer's first-use work stays out of the figures
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_seconds();
    for (auto _ : state) {
        draw();
    }
    const double cpu = process_cpu_seconds() - cpu_start;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const auto n = static_cast<double>(state.iterations());
    figures.wall.push_back(wall.count() / n);
    figures.cpu.push_back(cpu / n);
}

void direct_frame(benchmark::State& state) {
    const Fight fight = fresh_fight();
    const std::vector<Piece> pieces = pieces_of(fight);
    const Font font = GetFontDefault();
    run_frames(state, direct_figures, [&] { draw_pieces(pieces, font); });
}

void combat_frame(benchmark::State& state) {
    Fight fight = fresh_fight();
    run_frames(state, combat_figures, [&] { draw_fight(fight); });
}

// Repetitions of a fixed number of frames, so that every repetition gives one figure.
void register_frames(const char* name, void (*frames)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, frames)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(FRAMES_PER_REPETITION)
        ->Repetitions(REPETITIONS)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->ReportAggregatesOnly(true);
}

// Whether the two ways draw the same pixels; the ratio means nothing otherwise.
bool same_pictures() {
    Fight fight = fresh_fight();
    draw_fight(fight);
    Image game = LoadImageFromScreen();
    draw_pieces(pieces_of(fight), GetFontDefault());
    Image direct = LoadImageFromScreen();
    const int size = GetPixelDataSize(game.width, game.height, game.format);
    const bool same = game.width == direct.width && game.height == direct.height &&
                      game.format == direct.format &&
                      std::memcmp(game.data, direct.data, static_cast<std::size_t>(size)) == 0;
    UnloadImage(game);
    UnloadImage(direct);
    return same;
}

void print_ratio(const char* what, const std::vector<double>& direct,
                 const std::vector<double>& combat) {
    if (direct.empty() || combat.empty()) {
        return;
    }
    const double d = median_of(direct);
    const double c = median_of(combat);
    std::printf("per frame, %s (median of %zu): direct %.4f ms, combat screen %.4f ms, "
                "ratio %.3f\n",
                what, combat.size(), d * 1000.0, c * 1000.0, c / d);
}

} // namespace

int main(int argc, char** argv) {
    // The two kinds of frame take turns at random unless the command line says otherwise.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args = {argv[0], interleave.data()};
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    register_frames("direct_frame", direct_frame);
    register_frames("combat_frame", combat_frame);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1200, 600, "Combat Kestoval");
    if (!IsWindowReady()) {
        std::fprintf(stderr, "no window could be opened: no display?\n");
        return 1;
    }
    const bool same = same_pictures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseWindow();
    std::printf("pictures: the direct one %s the combat screen's\n",
                same ? "is pixel for pixel" : "DIFFERS from");
    print_ratio("wall clock", direct_figures.wall, combat_figures.wall);
    print_ratio("processor", direct_figures.cpu, combat_figures.cpu);
    std::printf("goal: a processor ratio of 1.05 or less\n");
    return 0;
}
