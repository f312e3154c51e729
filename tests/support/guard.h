// The guard of every test binary that runs the game's rules in its own process: a fight, a turn
// or a loop that stops making progress fails its test within seconds, and the report says which
// test, what it was doing and where the rules were, function and line.
//   - a watchdog gives each test a limit of processor time (and a step of a test, such as one
//     fight of the soak, a limit of its own);
//   - the link wraps a few functions that every loop of the rules calls on its way (the reads of
//     a number, the countdowns, the death test), and a bound on their calls between two turns
//     stops a loop that spins without drawing a frame long before any time limit.
// Past a limit the binary prints its report on standard error and ends with status 1.
#pragma once

#include <chrono>
#include <string>

namespace guard {

// The time limit of one test of the window and console binaries, in processor time of its main
// thread: many times what the slowest of them takes. A test that draws by the thousand, or
// frames by the hundred, says so and gets the longer limit. A build with the sanitizers gets
// five times as much, and a test that waits rather than runs gets ten times its limit on the
// clock.
inline constexpr std::chrono::seconds TEST_LIMIT{3};
inline constexpr std::chrono::seconds SLOW_TEST_LIMIT{30};

// Turns a test, or a step of it, may play: many times the longest scripted fight, and still
// drawn in a second or two.
inline constexpr long TURN_LIMIT = 500;

// Calls of one wrapped function allowed between two turns (or in a test that draws no frame):
// far more than any scripted fight or test makes, and still spent in a few milliseconds.
inline constexpr long CALL_LIMIT = 100000;

// Starts the watchdog and gives every test of the binary the limit, from its start.
void install(std::chrono::milliseconds per_test);
// Gives what the running test does from now on a limit of its own, and the words that name it
// in a report (a fight's seed and input, say); its turns are counted afresh.
#ifdef _WIN32
// The Windows build's console tests run without the guard, which needs POSIX signals.
inline void start_step(std::chrono::milliseconds /*limit*/, const std::string& /*what*/) {}
#else
void start_step(std::chrono::milliseconds limit, const std::string& what);
#endif
// Rounds played since the binary started: the player's countdown goes down once a round.
[[nodiscard]] long rounds();
// A turn was played: the rules made progress, so the call bounds start again.
void turn_done();
// Reports the running test, its step, why, and where the caller is, then ends the binary.
[[noreturn]] void fail(const std::string& why);

} // namespace guard
