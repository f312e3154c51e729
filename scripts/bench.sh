#!/usr/bin/env bash
# Builds the benchmarks and runs them. They print figures and judge nothing; the exit status is
# non-zero only when one could not be built or run.
#   scripts/bench.sh
# Two benchmarks:
#   frame_bench  the cost of drawing one combat-screen frame against the same picture drawn
#                straight with raylib, and their ratio (Google Benchmark)
#   menu_bench   the game idling on its main menu against a bare raylib program that draws the
#                same frame: CPU time per second and peak memory of each, and their ratios
# Environment, for menu_bench:
#   KESTOVAL_MENU_SECONDS  how long each program runs in a round (default 4)
#   KESTOVAL_MENU_ROUNDS   measured rounds (default 5)
# The first run installs what the build needs; later runs reuse it. Without a display, the
# benchmarks run under Xvfb.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

case "${1:-}" in
"") ;;
*)
    echo "usage: scripts/bench.sh (no arguments; see the header for the environment)" >&2
    exit 2
    ;;
esac

build=build/bench
scripts/deps.sh --test >/dev/null
cmake --preset bench
cmake --build --preset bench

status=0
frame=$(find "$build" -type f -name frame_bench -perm -u+x -print -quit)
if [ -n "$frame" ]; then
    echo "== frame_bench"
    "$build/harness/kestoval_display" run "$frame" || status=1
else
    log "no frame_bench was built; skipping it"
fi

echo "== menu_bench"
"$build/harness/kestoval_display" run "$build/bench/menu_bench" --rounds "${KESTOVAL_MENU_ROUNDS:-5}" \
    --seconds "${KESTOVAL_MENU_SECONDS:-4}" || status=1
exit "$status"
