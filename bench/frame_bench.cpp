// The cost of one frame of the combat screen against the same picture drawn straight with raylib:
// the same rectangles and texts, in the same order, computed once before the first frame. What
// is left between the two is what the game's own drawing code adds (the bar updates, the walk of
// the panels), and the ratio of the two is printed.
//
// Frames are not throttled: no target frame rate is set, and Xvfb has no vertical sync. The
// processor time is the whole process's, the software renderer's threads included. The two kinds
// of frame are measured in pairs of short blocks, back to back, and the ratio printed is the
// median of the pairs' ratios, so that a slow spell of the machine weighs on both alike.

#include "combat_interface.h"
#include "figures.h"
#include "records.h"
#include "ui_elements.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <raylib.h>

namespace {

// The window's size under the name the game gives it.
const std::vector<float> screen = {1200.0f, 600.0f}; // NOLINT(readability-identifier-naming)
constexpr int FRAMES_PER_BLOCK = 100;
constexpr int PAIRS = 40;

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

double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall-clock and processor seconds per frame of one block of frames.
struct Block {
    double wall = 0.0;
    double cpu = 0.0;
};

template <typename Draw>
Block time_block(Draw draw) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_seconds();
    for (int i = 0; i < FRAMES_PER_BLOCK; ++i) {
        draw();
    }
    const double cpu = process_cpu_seconds() - cpu_start;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count() / FRAMES_PER_BLOCK, cpu / FRAMES_PER_BLOCK};
}

// A block of each kind of frame, measured back to back.
struct Pair {
    Block direct;
    Block combat;
};
std::vector<Pair> pairs;

// One repetition: a block of direct frames and a block of combat-screen frames, back to back,
// the direct one first in every other repetition, so that a slow spell of the machine weighs on
// both alike.
void frame_pair(benchmark::State& state) {
    Fight fight = fresh_fight();
    const std::vector<Piece> pieces = pieces_of(fight);
    const Font font = GetFontDefault();
    const auto direct = [&] { draw_pieces(pieces, font); };
    const auto combat = [&] { draw_fight(fight); };
    // The renderer's first-use work stays out of the figures.
    direct();
    combat();
    for (auto _ : state) {
        Pair pair;
        if (pairs.size() % 2 == 0) {
            pair.direct = time_block(direct);
            pair.combat = time_block(combat);
        } else {
            pair.combat = time_block(combat);
            pair.direct = time_block(direct);
        }
        pairs.push_back(pair);
        state.counters["cpu_ratio"] = pair.combat.cpu / pair.direct.cpu;
    }
}

BENCHMARK(frame_pair)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(PAIRS)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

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

// One figure of a block: its wall-clock or its processor time.
using Figure = double Block::*;

// The medians of the blocks of each kind, and the median of the pairs' ratios.
void print_figures(const char* what, Figure figure) {
    std::vector<double> direct;
    std::vector<double> combat;
    std::vector<double> ratios;
    for (const Pair& pair : pairs) {
        direct.push_back(pair.direct.*figure);
        combat.push_back(pair.combat.*figure);
        ratios.push_back(pair.combat.*figure / pair.direct.*figure);
    }
    std::printf("per frame, %s: direct %.4f ms, combat screen %.4f ms; ratio %.3f\n", what,
                median_of(direct) * 1000.0, median_of(combat) * 1000.0, median_of(ratios));
}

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
    const bool same = same_pictures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseWindow();
    std::printf("pictures: the direct one %s the combat screen's\n",
                same ? "is pixel for pixel" : "DIFFERS from");
    if (pairs.empty()) {
        return 0;
    }
    std::printf("%zu pairs of blocks of %d frames (medians; the ratio is combat screen / direct, "
                "the median of the pairs' ratios)\n",
                pairs.size(), FRAMES_PER_BLOCK);
    print_figures("wall clock", &Block::wall);
    print_figures("processor", &Block::cpu);
    std::printf("goal: a processor ratio of 1.05 or less\n");
    return 0;
}
