#!/usr/bin/env bash
# Builds the game and runs the whole test suite; exits non-zero when a test fails.
#   scripts/test.sh             the normal build (preset test, in build/test)
#   scripts/test.sh --sanitize  a separate build with AddressSanitizer and UndefinedBehaviorSanitizer
#                               (preset sanitize, in build/sanitize)
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error. The
# benchmarks are not built here: the lint build compiles them (scripts/lint.sh, which CI runs),
# so that they keep building, and scripts/bench.sh runs them. The checks of the sources
# (clang-format, clang-tidy, shellcheck) are scripts/lint.sh's.
# The first run installs what the build and the tests need; later runs reuse it, and build
# again only what changed. Without a display, the tests run under Xvfb.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

preset="test"
case "${1:-}" in
"") ;;
--sanitize) preset=sanitize ;;
*)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac

scripts/deps.sh --test >/dev/null
cmake --preset "$preset"
cmake --build --preset "$preset"

preload=""
if [ "$preset" = sanitize ]; then
    # GLFW and Mesa open the X and OpenGL libraries at run time and close them at shutdown,
    # before the leak check runs: what only those libraries still pointed to would then look
    # leaked. Loaded up front, they stay mapped until the end.
    libs=()
    for lib in libGL.so.1 libGLX_mesa.so.0 libXcursor.so.1 libXi.so.6 libXrandr.so.2 \
        libXinerama.so.1 libX11-xcb.so.1; do
        # awk reads to the end: an early exit would kill ldconfig by SIGPIPE, failing the pipe.
        path=$(/sbin/ldconfig -p | awk -v lib="$lib" '$1 == lib && path == "" { path = $NF } END { print path }')
        if [ -n "$path" ]; then
            libs+=("$path")
        fi
    done
    multiarch=$(gcc -print-multiarch 2>/dev/null || true)
    for dri in "/usr/lib/$multiarch/dri/swrast_dri.so" /usr/lib/dri/swrast_dri.so; do
        if [ -e "$dri" ]; then
            libs+=("$dri")
            break
        fi
    done
    preload=$(
        IFS=:
        echo "${libs[*]}"
    )
fi

# The X harness gives the tests a display: an Xvfb of its own when there is none. Only ctest
# and the tests get the preloads.
"build/$preset/harness/kestoval_display" run \
    env ${preload:+LD_PRELOAD="$preload"} ctest --preset "$preset" --parallel "$(nproc)"
