// The watchdog and the call bounds of guard.h. The watchdog is a thread of its own that waits for
// the running test's limit; past it, it asks the main thread for its stack with a signal (SIGUSR2),
// names the frames with addr2line and ends the binary. The call bounds are link-time wraps
// (-Wl,--wrap=SYMBOL, of the mangled names below) that count calls on the main thread.

#include "guard.h"

#include "build_paths.h"
#include "ennemy.h"
#include "interfaces.h"
#include "player.h"

#include <array>
#include <atomic>
#include <cinttypes>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace guard {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef KESTOVAL_GUARD_SLOWDOWN
constexpr int SLOWDOWN = KESTOVAL_GUARD_SLOWDOWN;
#else
constexpr int SLOWDOWN = 1;
#endif

// The deepest stack a report looks at, and the most frames it shows.
constexpr int MAX_FRAMES = 64;
constexpr int SHOWN_FRAMES = 14;
// How long the watchdog waits for the main thread to hand its stack over.
constexpr std::chrono::seconds STACK_WAIT{2};
// NOTE: a limit counts the main thread's processor time, which a loop of the rules spends at
// once and a loaded machine does not stretch; a test that waits instead of running gets the
// limit that many times over on the clock.
constexpr int CLOCK_FACTOR = 10;
constexpr std::chrono::milliseconds WATCH_INTERVAL{50};

// What the watchdog watches; shared between the main thread and the watchdog's.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> deadline; // none between two tests
    std::chrono::milliseconds limit{0};        // of the test or of its step
    std::chrono::nanoseconds time_at_start{0}; // the main thread's processor time then
    std::chrono::milliseconds per_test{0};
    std::string test; // Suite.Case
    std::string step; // what the test does now, "" for the whole test
};

// NOTE: never destroyed: the watchdog's thread waits on it until the process ends.
Watch& watch() {
    static Watch* const shared = new Watch;
    return *shared;
}

pthread_t main_thread{};
clockid_t main_clock = CLOCK_THREAD_CPUTIME_ID; // the main thread's processor time

// The main thread's stack, as the signal handler took it.
std::array<void*, MAX_FRAMES> taken_frames{};
int taken_depth = 0;
std::atomic<bool> stack_taken{false};

extern "C" void take_stack(int /*signal*/) {
    taken_depth = backtrace(taken_frames.data(), MAX_FRAMES);
    stack_taken.store(true, std::memory_order_release);
}

void write_error(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// The source file without the project's folder in front of it, the path normalized first: a
// build through the compiler cache names its files as KESTOVAL_COMPILER_CACHE in
// CMakeLists.txt says.
std::string short_path(std::string_view place) {
    std::string path = std::filesystem::path(place).lexically_normal().string();
    if (path.starts_with(SOURCE_ROOT) && path.substr(SOURCE_ROOT.size()).starts_with('/')) {
        path.erase(0, SOURCE_ROOT.size() + 1);
    }
    return path;
}

// A demangled function name without its parameter list.
std::string bare_name(std::string name) {
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (name[i] == '(' && depth == 0 && i > 0) {
            return name.substr(0, i);
        }
    }
    return name;
}

// The test binary's own file; /proc/self/exe would name addr2line's, as addr2line reads it.
std::string own_file() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : "";
}

// Frames of the test binary itself named by addr2line: "function at file:line", the functions
// inlined at that place first. Empty when addr2line could not tell.
std::vector<std::string> named_by_addr2line(const std::string& file, std::uintptr_t offset) {
    std::array<char, 32> address{};
    std::snprintf(address.data(), address.size(), "%#" PRIxPTR, offset);
    const std::string command = "addr2line -C -f -i -e '" + file + "' " + address.data();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::vector<std::string> lines;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::string text(line.data());
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        lines.push_back(text);
    }
    pclose(pipe);
    std::vector<std::string> frames;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "??") {
            return {};
        }
        std::string place(short_path(lines[i + 1]));
        if (const std::size_t extra = place.find(" (discriminator"); extra != std::string::npos) {
            place.resize(extra);
        }
        frames.push_back(bare_name(lines[i]) + " at " + place);
    }
    return frames;
}

std::string demangled(const char* symbol) {
    int status = 0;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || name == nullptr) {
        return symbol;
    }
    std::string text = bare_name(name);
    std::free(name); // NOLINT(cppcoreguidelines-no-malloc): __cxa_demangle's own buffer
    return text;
}

// The frames, innermost first, down to the test's body.
std::string where(void* const* frames, int depth) {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&take_stack), &self); // NOLINT: a function's address
    const std::string file = own_file();
    std::string text;
    int shown = 0;
    for (int i = 0; i < depth && shown < SHOWN_FRAMES; ++i) {
        // A return address: the call itself is the byte before it.
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[i]) - 1; // NOLINT
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(pc), &info) == 0) { // NOLINT
            continue;
        }
        std::vector<std::string> names;
        if (info.dli_fbase == self.dli_fbase) {
            names = named_by_addr2line(file, pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
        }
        if (names.empty()) {
            const std::string library = info.dli_fname != nullptr ? info.dli_fname : "?";
            names.push_back((info.dli_sname != nullptr ? demangled(info.dli_sname) : "?") + " in " +
                            library.substr(library.rfind('/') + 1));
        }
        bool body = false;
        for (const std::string& name : names) {
            if (name.starts_with("guard::") || name.starts_with("__wrap_") ||
                name.starts_with("take_stack") || name.find(" in libc.so") != std::string::npos) {
                continue; // the guard itself, and the signal's way in
            }
            text += "    " + name + "\n";
            ++shown;
            body = body || name.starts_with("TestBody at ") ||
                   name.find("::TestBody at ") != std::string::npos;
        }
        if (body) {
            break;
        }
    }
    return text;
}

std::string report(const std::string& why, const std::string& test, const std::string& step,
                   const std::string& stack) {
    std::string text = "\nguard: " + why + "\n  test: " + test + "\n";
    if (!step.empty()) {
        text += "  doing: " + step + "\n";
    }
    return text + "  where, innermost first:\n" + stack;
}

// Asks the main thread for its stack, and names its frames.
std::string main_stack() {
    stack_taken.store(false);
    pthread_kill(main_thread, SIGUSR2);
    const Clock::time_point give_up = Clock::now() + STACK_WAIT;
    while (!stack_taken.load(std::memory_order_acquire)) {
        if (Clock::now() > give_up) {
            return "    (the main thread did not answer)\n";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return where(taken_frames.data(), taken_depth);
}

// The processor time the main thread has spent since it started.
std::chrono::nanoseconds main_thread_time() {
    timespec spent{};
    clock_gettime(main_clock, &spent);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

void run_watchdog() {
    Watch& w = watch();
    std::unique_lock lock(w.mutex);
    const char* over = nullptr;
    while (over == nullptr) {
        if (!w.deadline) {
            w.changed.wait(lock);
        } else if (main_thread_time() - w.time_at_start >= w.limit) {
            over = "of processor time";
        } else if (Clock::now() >= *w.deadline) {
            over = "on the clock";
        } else {
            w.changed.wait_for(lock, WATCH_INTERVAL);
        }
    }
    const std::string test = w.test;
    const std::string step = w.step;
    const auto seconds = std::chrono::duration<double>(w.limit).count();
    lock.unlock();
    std::array<char, 96> why{};
    std::snprintf(why.data(), why.size(), "still running after its limit of %.0f s %s", seconds,
                  over);
    write_error(report(why.data(), test, step, main_stack()));
    _exit(1);
}

void arm(std::chrono::milliseconds limit, const std::string& test, const std::string& step) {
    Watch& w = watch();
    {
        const std::lock_guard lock(w.mutex);
        w.limit = limit * SLOWDOWN;
        w.time_at_start = main_thread_time();
        w.deadline = Clock::now() + CLOCK_FACTOR * w.limit;
        w.test = test;
        w.step = step;
    }
    w.changed.notify_one();
}

void disarm() {
    Watch& w = watch();
    {
        const std::lock_guard lock(w.mutex);
        w.deadline.reset();
        w.step.clear();
    }
    w.changed.notify_one();
}

// Calls of each wrapped function since the last turn, or since the test began.
struct Calls {
    long reads = 0;            // read_number
    long player_countdown = 0; // inc_speed of the player: one a round
    long ennemy_countdown = 0; // inc_speed of an enemy
    long death_tests = 0;      // is_dead
};
Calls calls;
long all_rounds = 0;
long turns = 0; // of the test or of its step

void count(long& counter, const char* what) {
    if (++counter > CALL_LIMIT) {
        fail(std::to_string(CALL_LIMIT) + " " + what + " without a turn: a loop of the rules " +
             "does not end");
    }
}

class Test_watch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        calls = {};
        turns = 0;
        arm(watch().per_test, std::string(info.test_suite_name()) + "." + info.name(), "");
    }
    void OnTestEnd(const testing::TestInfo& /*info*/) override {
        disarm();
    }
};

} // namespace

void install(std::chrono::milliseconds per_test) {
    main_thread = pthread_self();
    pthread_getcpuclockid(main_thread, &main_clock);
    struct sigaction action {};
    action.sa_handler = take_stack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    // backtrace loads its unwinder on first use, which a signal handler must not do.
    std::array<void*, 1> warm{};
    backtrace(warm.data(), 1);
    watch().per_test = per_test;
    std::thread(run_watchdog).detach();
    testing::UnitTest::GetInstance()->listeners().Append(new Test_watch);
}

void start_step(std::chrono::milliseconds limit, const std::string& what) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string test =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "";
    turns = 0;
    arm(limit, test, what);
}

long rounds() {
    return all_rounds;
}

void turn_done() {
    calls = {};
    if (++turns > TURN_LIMIT) {
        fail(std::to_string(TURN_LIMIT) + " turns in one test: a fight does not end");
    }
}

void fail(const std::string& why) {
    std::string test;
    std::string step;
    {
        Watch& w = watch();
        const std::lock_guard lock(w.mutex);
        test = w.test;
        step = w.step;
    }
    std::array<void*, MAX_FRAMES> frames{};
    const int depth = backtrace(frames.data(), MAX_FRAMES);
    write_error(report(why, test, step, where(frames.data(), depth)));
    _exit(1);
}

} // namespace guard

// The wraps, under the names the linker gives them: __wrap_SYMBOL is called in place of SYMBOL,
// and __real_SYMBOL is SYMBOL itself.
extern "C" {

// NOTE: C linkage only gives a C++ function the linker's name; both sides are C++.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
std::optional<int> __real__Z11read_numberv();
void __real__Z9inc_speedR6Playerf(Player& player, float amount);
void __real__Z9inc_speedR6Ennemyf(Ennemy& ennemy, float amount);
bool __real__Z7is_deadRK6Ennemy(const Ennemy& ennemy);

// NOTE: a mangled name does not carry the return type, and a wrap of a name that no longer
// exists is dropped by the linker without a word: each wrap is checked here against the
// function's own declaration, so that a changed signature stops the build on this line.
static_assert(std::is_same_v<decltype(&read_number), decltype(&__real__Z11read_numberv)>);
static_assert(std::is_same_v<decltype(static_cast<void (*)(Player&, float)>(&inc_speed)),
                             decltype(&__real__Z9inc_speedR6Playerf)>);
static_assert(std::is_same_v<decltype(static_cast<void (*)(Ennemy&, float)>(&inc_speed)),
                             decltype(&__real__Z9inc_speedR6Ennemyf)>);
static_assert(std::is_same_v<decltype(&is_dead), decltype(&__real__Z7is_deadRK6Ennemy)>);

// read_number()
std::optional<int> __wrap__Z11read_numberv() {
    guard::count(guard::calls.reads, "reads of a number");
    return __real__Z11read_numberv();
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

// inc_speed(Player&, float)
void __wrap__Z9inc_speedR6Playerf(Player& player, float amount) {
    guard::count(guard::calls.player_countdown, "rounds (the player's countdown)");
    ++guard::all_rounds;
    __real__Z9inc_speedR6Playerf(player, amount);
}

// inc_speed(Ennemy&, float)
void __wrap__Z9inc_speedR6Ennemyf(Ennemy& ennemy, float amount) {
    guard::count(guard::calls.ennemy_countdown, "steps of the enemies' countdowns");
    __real__Z9inc_speedR6Ennemyf(ennemy, amount);
}

// is_dead(const Ennemy&)
bool __wrap__Z7is_deadRK6Ennemy(const Ennemy& ennemy) {
    guard::count(guard::calls.death_tests, "tests of an enemy's death");
    return __real__Z7is_deadRK6Ennemy(ennemy);
}
}
