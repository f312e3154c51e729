// The menu-loop benchmark: runs the game idling on its main menu and a bare raylib program that
// draws the same picture, one after the other in alternating rounds under the same X server,
// and prints what each costs: CPU time (user + sys, every thread) per second of run and peak
// resident memory, both read from wait4() when the child is reaped. The figures are printed,
// never judged: the exit status is non-zero only when a program could not be run.
//
// Usage: menu_bench [--rounds N] [--seconds T] [--warmup N]
//   --rounds N    measured rounds; each runs the game, then the bare program (default 5)
//   --seconds T   how long each program runs before it is stopped with SIGTERM (default 4)
//   --warmup N    rounds run first and left out of the figures (default 1)
// Without a DISPLAY, it starts an Xvfb of its own for the whole run.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
    double wall = 0.0; // seconds from fork to reap
    double cpu = 0.0;  // user + sys seconds, all threads
    long max_rss_kib = 0;
};

struct Program {
    const char* name;
    const char* path;
    std::vector<Run> runs;
};

// SIGCHLD stays blocked in the driver so that sigtimedwait can wait for it; children get the
// mask the driver started with.
sigset_t chld_set;
sigset_t start_mask;

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds_of(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// Waits up to timeout seconds for pid to end. True when it has been reaped.
bool wait_for(pid_t pid, double timeout, int& status, rusage& usage) {
    const double deadline = now() + timeout;
    for (;;) {
        const pid_t got = wait4(pid, &status, WNOHANG, &usage);
        if (got == pid) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        const double left = deadline - now();
        if (left <= 0.0) {
            return false;
        }
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(left);
        ts.tv_nsec = static_cast<long>((left - static_cast<double>(ts.tv_sec)) * 1e9);
        // Any child's SIGCHLD (the X server's too) wakes us; wait4 sorts them out.
        sigtimedwait(&chld_set, nullptr, &ts);
    }
}

// Forks and execs argv[0] with stdin, stdout and stderr on /dev/null. keep_fd, when not -1, is
// left open across exec. The child dies with the driver.
pid_t spawn(const std::vector<std::string>& args, int keep_fd) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0) {
        std::perror("menu_bench: /dev/null");
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        if (keep_fd >= 0) {
            fcntl(keep_fd, F_SETFD, 0);
        }
        sigprocmask(SIG_SETMASK, &start_mask, nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(null_fd);
    if (pid < 0) {
        std::perror("menu_bench: fork");
    }
    return pid;
}

// Stops pid with SIGTERM, then SIGKILL if it has not gone after a few seconds, and reaps it.
bool stop(pid_t pid, int& status, rusage& usage) {
    kill(pid, SIGTERM);
    if (wait_for(pid, 5.0, status, usage)) {
        return true;
    }
    kill(pid, SIGKILL);
    return wait_for(pid, 5.0, status, usage);
}

// An X server of our own, for a run without a DISPLAY. Xvfb picks a free display number and
// writes it to the pipe given with -displayfd.
struct Xserver {
    pid_t pid = -1;
};

bool start_xvfb(Xserver& server) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("menu_bench: pipe");
        return false;
    }
    server.pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        "1280x1024x24", "-nolisten", "tcp"},
                       fds[1]);
    close(fds[1]);
    if (server.pid < 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    const double deadline = now() + 10.0;
    bool done = false;
    while (!done) {
        const double left = deadline - now();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0.0 || poll(&p, 1, static_cast<int>(left * 1000.0) + 1) <= 0) {
            break;
        }
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) {
            break;
        }
        if (c == '\n') {
            done = true;
        } else {
            number += c;
        }
    }
    close(fds[0]);
    if (!done || number.empty()) {
        std::fprintf(stderr, "menu_bench: no DISPLAY, and Xvfb could not be started\n");
        return false;
    }
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

void stop_xvfb(Xserver& server) {
    if (server.pid > 0) {
        int status = 0;
        rusage usage{};
        stop(server.pid, status, usage);
        server.pid = -1;
    }
}

// Runs one program for the given time and stops it. False when it ended by itself first (it
// could not open its window, or crashed) or could not be started.
bool run_once(const Program& program, double seconds, Run& run) {
    const double start = now();
    const pid_t pid = spawn({program.path}, -1);
    if (pid < 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait_for(pid, seconds, status, usage)) {
        std::fprintf(stderr, "menu_bench: %s ended by itself after %.2f s (%s %d)\n", program.name,
                     now() - start, WIFEXITED(status) ? "exit status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return false;
    }
    if (!stop(pid, status, usage)) {
        std::fprintf(stderr, "menu_bench: %s could not be stopped\n", program.name);
        return false;
    }
    run.wall = now() - start;
    run.cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    run.max_rss_kib = usage.ru_maxrss;
    return true;
}

double mean_of(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) {
        sum += x;
    }
    return sum / static_cast<double>(v.size());
}

double sd_of(const std::vector<double>& v) {
    if (v.size() < 2) {
        return 0.0;
    }
    const double m = mean_of(v);
    double sum = 0.0;
    for (double x : v) {
        sum += (x - m) * (x - m);
    }
    return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::vector<double> cpu_per_second(const Program& p) {
    std::vector<double> v;
    for (const Run& r : p.runs) {
        v.push_back(r.cpu / r.wall);
    }
    return v;
}

std::vector<double> rss_mib(const Program& p) {
    std::vector<double> v;
    for (const Run& r : p.runs) {
        v.push_back(static_cast<double>(r.max_rss_kib) / 1024.0);
    }
    return v;
}

void print_run(const char* round, const Program& p, const Run& r) {
    std::printf("%-6s %-8s %7.2f %8.3f %8.3f %10.1f\n", round, p.name, r.wall, r.cpu,
                r.cpu / r.wall, static_cast<double>(r.max_rss_kib) / 1024.0);
}

void print_summary(const Program& p) {
    const std::vector<double> cpu = cpu_per_second(p);
    const std::vector<double> rss = rss_mib(p);
    std::printf("%-8s %8.3f %7.3f %8.3f %12.1f %10.1f\n", p.name, mean_of(cpu), sd_of(cpu),
                median_of(cpu), median_of(rss), *std::max_element(rss.begin(), rss.end()));
}

bool parse_number(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

bool parse_options(int argc, char** argv, Options& options) {
    // Every option is a name followed by its value.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        double value = 0.0;
        const bool has_value = i + 1 < argc && parse_number(argv[i + 1], value);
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

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--rounds N>=1] [--seconds T>0] [--warmup N>=0]\n",
                     argv[0]);
        return 2;
    }

    sigemptyset(&chld_set);
    sigaddset(&chld_set, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld_set, &start_mask);

    Xserver server;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (!start_xvfb(server)) {
            return 1;
        }
    }

    Program game{"game", KESTOVAL_GAME_BIN, {}};
    Program minimal{"minimal", KESTOVAL_MINIMAL_BIN, {}};

    std::printf("menu loop: the game idling on its menu against a bare raylib program drawing "
                "the same frame\n");
    std::printf("display %s%s, %d warm-up + %d rounds, %.1f s per program per round\n\n",
                std::getenv("DISPLAY"), server.pid > 0 ? " (own Xvfb)" : "", options.warmup,
                options.rounds, options.seconds);
    std::printf("%-6s %-8s %7s %8s %8s %10s\n", "round", "program", "wall s", "cpu s", "cpu/s",
                "maxRSS MiB");

    bool ok = true;
    for (int round = -options.warmup; round < options.rounds && ok; ++round) {
        const std::string label = round < 0 ? "warm" : std::to_string(round + 1);
        for (Program* p : {&game, &minimal}) {
            Run run;
            if (!run_once(*p, options.seconds, run)) {
                ok = false;
                break;
            }
            print_run(label.c_str(), *p, run);
            if (round >= 0) {
                p->runs.push_back(run);
            }
        }
        std::fflush(stdout);
    }
    stop_xvfb(server);
    if (!ok) {
        return 1;
    }

    std::printf("\n%-8s %8s %7s %8s %12s %10s\n", "program", "cpu/s", "sd", "median", "median RSS",
                "peak RSS");
    print_summary(game);
    print_summary(minimal);

    const std::vector<double> game_cpu = cpu_per_second(game);
    const std::vector<double> minimal_cpu = cpu_per_second(minimal);
    std::vector<double> pair_ratios;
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
                *std::max_element(game_rss.begin(), game_rss.end()) /
                    *std::max_element(minimal_rss.begin(), minimal_rss.end()));
    return 0;
}
