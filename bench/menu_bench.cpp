// The menu-loop benchmark: runs the game idling on its main menu and a bare raylib program that
// draws the same picture, one after the other in alternating rounds under the same X server,
// and prints what each costs: processor time (user + sys, every thread) per second of run and
// peak resident memory, both read when the program is reaped. The figures are printed, never
// judged: the exit status is non-zero only when a program could not be run.
//
// Usage: menu_bench [--rounds N] [--seconds T] [--warmup N]
//   --rounds N    measured rounds; each runs the game, then the bare program (default 5)
//   --seconds T   how long each program runs before it is stopped with SIGTERM (default 4)
//   --warmup N    rounds run first and left out of the figures (default 1)
// Without a DISPLAY, it starts an X server of its own (through the X harness) for the whole run.

#include "figures.h"
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/time.h>

#ifndef KESTOVAL_GAME_BIN
#error "KESTOVAL_GAME_BIN must name the game's executable"
#endif
#ifndef KESTOVAL_MINIMAL_BIN
#error "KESTOVAL_MINIMAL_BIN must name the bare menu program"
#endif

namespace {

struct Options {
    int rounds = 5;
    double seconds = 4.0;
    int warmup = 1;
};

// One run of one program.
struct Run {
    double wall = 0.0; // seconds from start to reap
    double cpu = 0.0;  // user + sys seconds, all threads
    double max_rss_mib = 0.0;
};

struct Program {
    const char* name;
    const char* path;
    std::vector<Run> runs;
};

double seconds_of(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// Runs one program on the display for the given time and stops it. Nothing when it ended by
// itself first (it could not open its window, or crashed) or could not be started.
std::optional<Run> run_once(const Program& program, const std::string& display, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    harness::Process process = harness::spawn({program.path}, display, {});
    if (process.pid <= 0) {
        std::fprintf(stderr, "menu_bench: %s could not be started\n", program.name);
        return std::nullopt;
    }
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds));
    if (harness::wait_exit(process, limit)) {
        std::fprintf(stderr, "menu_bench: %s ended by itself (wait status %d)\n", program.name,
                     process.status);
        return std::nullopt;
    }
    harness::stop(process);
    const std::chrono::duration<double> wall = Clock::now() - start;
    return Run{wall.count(),
               seconds_of(process.usage.ru_utime) + seconds_of(process.usage.ru_stime),
               static_cast<double>(process.usage.ru_maxrss) / 1024.0};
}

std::vector<double> cpu_per_second(const Program& p) {
    std::vector<double> v;
    v.reserve(p.runs.size());
    for (const Run& r : p.runs) {
        v.push_back(r.cpu / r.wall);
    }
    return v;
}

std::vector<double> rss_mib(const Program& p) {
    std::vector<double> v;
    v.reserve(p.runs.size());
    for (const Run& r : p.runs) {
        v.push_back(r.max_rss_mib);
    }
    return v;
}

void print_summary(const Program& p) {
    const std::vector<double> cpu = cpu_per_second(p);
    const std::vector<double> rss = rss_mib(p);
    std::printf("%-8s %8.3f %7.3f %8.3f %12.1f %10.1f\n", p.name, mean_of(cpu), sd_of(cpu),
                median_of(cpu), median_of(rss), *std::ranges::max_element(rss));
}

bool parse_options(int argc, char** argv, Options& options) {
    // Every option is a name followed by its value.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        char* end = nullptr;
        const double value = i + 1 < argc ? std::strtod(argv[i + 1], &end) : 0.0;
        const bool has_value = end != nullptr && end != argv[i + 1] && *end == '\0';
        if (arg == "--rounds" && has_value && value >= 1.0) {
            options.rounds = static_cast<int>(value);
        } else if (arg == "--seconds" && has_value && value > 0.0) {
            options.seconds = value;
        } else if (arg == "--warmup" && has_value && value >= 0.0) {
            options.warmup = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return true;
}

// Rounds of both programs in turn; false when a run failed.
bool measure(Program& game, Program& minimal, const std::string& display, const Options& options) {
    std::printf("%-6s %-8s %7s %8s %8s %10s\n", "round", "program", "wall s", "cpu s", "cpu/s",
                "maxRSS MiB");
    for (int round = -options.warmup; round < options.rounds; ++round) {
        const std::string label = round < 0 ? "warm" : std::to_string(round + 1);
        for (Program* p : {&game, &minimal}) {
            const std::optional<Run> run = run_once(*p, display, options.seconds);
            if (!run) {
                return false;
            }
            std::printf("%-6s %-8s %7.2f %8.3f %8.3f %10.1f\n", label.c_str(), p->name, run->wall,
                        run->cpu, run->cpu / run->wall, run->max_rss_mib);
            if (round >= 0) {
                p->runs.push_back(*run);
            }
        }
        std::fflush(stdout);
    }
    return true;
}

void print_ratios(const Program& game, const Program& minimal) {
    const std::vector<double> game_cpu = cpu_per_second(game);
    const std::vector<double> minimal_cpu = cpu_per_second(minimal);
    std::vector<double> pair_ratios;
    pair_ratios.reserve(game_cpu.size());
    for (std::size_t i = 0; i < game_cpu.size(); ++i) {
        pair_ratios.push_back(game_cpu[i] / minimal_cpu[i]);
    }
    const std::vector<double> game_rss = rss_mib(game);
    const std::vector<double> minimal_rss = rss_mib(minimal);
    std::printf("\nratio game/minimal (goal: 1.05 or less on both)\n");
    // The noise of the ratio of the means, from the spread of the rounds: two standard errors.
    const double n = static_cast<double>(game_cpu.size());
    const double mean_ratio = mean_of(game_cpu) / mean_of(minimal_cpu);
    const double game_rel = sd_of(game_cpu) / mean_of(game_cpu);
    const double minimal_rel = sd_of(minimal_cpu) / mean_of(minimal_cpu);
    const double noise =
        2.0 * mean_ratio * std::sqrt((game_rel * game_rel + minimal_rel * minimal_rel) / n);
    std::printf("  cpu/s     mean %.3f (+/- %.3f, two standard errors)   median %.3f   median of "
                "the rounds' ratios %.3f\n",
                mean_ratio, noise, median_of(game_cpu) / median_of(minimal_cpu),
                median_of(pair_ratios));
    std::printf("  peak RSS  median %.3f   max %.3f\n",
                median_of(game_rss) / median_of(minimal_rss),
                *std::ranges::max_element(game_rss) / *std::ranges::max_element(minimal_rss));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--rounds N>=1] [--seconds T>0] [--warmup N>=0]\n",
                     argv[0]);
        return 2;
    }

    harness::Session session;
    const char* given = std::getenv("DISPLAY");
    std::string display = given != nullptr ? given : "";
    if (display.empty()) {
        const std::string failed = harness::open_session(session);
        if (!failed.empty()) {
            std::fprintf(stderr, "menu_bench: no DISPLAY, and %s\n", failed.c_str());
            return 1;
        }
        display = session.x.display;
    }

    Program game{"game", KESTOVAL_GAME_BIN, {}};
    Program minimal{"minimal", KESTOVAL_MINIMAL_BIN, {}};
    std::printf("menu loop: the game idling on its menu against a bare raylib program drawing "
                "the same frame\n");
    std::printf("display %s%s, %d warm-up + %d rounds, %.1f s per program per round\n\n",
                display.c_str(), session.x.process.pid > 0 ? " (own Xvfb)" : "", options.warmup,
                options.rounds, options.seconds);
    const bool measured = measure(game, minimal, display, options);
    harness::close_session(session, false);
    if (!measured) {
        return 1;
    }

    std::printf("\n%-8s %8s %7s %8s %12s %10s\n", "program", "cpu/s", "sd", "median", "median RSS",
                "peak RSS");
    print_summary(game);
    print_summary(minimal);
    print_ratios(game, minimal);
    return 0;
}
