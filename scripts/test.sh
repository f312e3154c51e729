#!/usr/bin/env bash
# Builds the game and runs the whole test suite; exits non-zero when a test fails.
#   scripts/test.sh             the normal build
#   scripts/test.sh --sanitize  a separate build with AddressSanitizer and UndefinedBehaviorSanitizer
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error. The normal
# build compiles the benchmarks too, so that they keep building; it does not run them.
# The first run installs what the build and the tests need; later runs reuse it. Without a
# display, the tests run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build/test
sanitize=OFF
benchmarks=ON
case "${1:-}" in
"") ;;
--sanitize)
    build=build/sanitize
    sanitize=ON
    benchmarks=OFF
    ;;
*)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac

prefix=$(scripts/deps.sh --test)
cmake -S . -B "$build" -DCMAKE_PREFIX_PATH="$prefix" -DKESTOVAL_SANITIZE="$sanitize" \
    -DKESTOVAL_BENCHMARKS="$benchmarks" -DKESTOVAL_WERROR="${KESTOVAL_WERROR:-OFF}"
cmake --build "$build" --parallel "$(nproc)"

# Sanitizers stop at the first report.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
if [ "$sanitize" = ON ]; then
    # GLFW and Mesa open the X and OpenGL libraries at run time and close them at shutdown,
    # before the leak check runs: what only those libraries still pointed to would then look
    # leaked. Loaded up front, they stay mapped until the end.
    preload=()
    for lib in libGL.so.1 libGLX_mesa.so.0 libXcursor.so.1 libXi.so.6 libXrandr.so.2 \
        libXinerama.so.1 libX11-xcb.so.1; do
        # awk reads to the end: an early exit would kill ldconfig by SIGPIPE, failing the pipe.
        path=$(/sbin/ldconfig -p | awk -v lib="$lib" '$1 == lib && path == "" { path = $NF } END { print path }')
        if [ -n "$path" ]; then
            preload+=("$path")
        fi
    done
    multiarch=$(gcc -print-multiarch 2>/dev/null || true)
    for dri in "/usr/lib/$multiarch/dri/swrast_dri.so" /usr/lib/dri/swrast_dri.so; do
        if [ -e "$dri" ]; then
            preload+=("$dri")
            break
        fi
    done
    LD_PRELOAD=$(IFS=:; echo "${preload[*]}")
    export LD_PRELOAD
fi

scripts/with-display.sh ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
    --timeout 900
