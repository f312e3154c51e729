#!/usr/bin/env bash
# Builds the game and runs the whole test suite; exits non-zero when a test fails.
#   scripts/test.sh             the normal build
#   scripts/test.sh --sanitize  a separate build with AddressSanitizer and UndefinedBehaviorSanitizer
# The first run installs what the build and the tests need; later runs reuse it. Without a
# display, the tests run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build/test
sanitize=OFF
case "${1:-}" in
"") ;;
--sanitize)
    build=build/sanitize
    sanitize=ON
    ;;
*)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac

prefix=$(scripts/deps.sh --test)
cmake -S . -B "$build" -DCMAKE_PREFIX_PATH="$prefix" -DKESTOVAL_SANITIZE="$sanitize"
cmake --build "$build" --parallel "$(nproc)"

# Sanitizers stop at the first report. Leaks inside the system's OpenGL driver are not ours;
# the suppressions name only those libraries.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

run_tests=(ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900)
if [ -n "${DISPLAY:-}" ]; then
    "${run_tests[@]}"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run_tests[@]}"
fi
