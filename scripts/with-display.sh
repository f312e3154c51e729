#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY when it is set, otherwise an Xvfb of its
# own for as long as the command runs. Exits with the command's status.
#
#   scripts/with-display.sh CMD [ARG...]
#
# Xvfb picks a free display number itself and tells it back (-displayfd), so runs side by side
# never take the same one, as two `xvfb-run -a` started together can.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: scripts/with-display.sh CMD [ARG...]" >&2
    exit 2
fi
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

work=$(mktemp -d)
server=""
# shellcheck disable=SC2317,SC2329 # called by the EXIT trap
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The server gets neither the caller's preloads (the sanitizer run's) nor its standard input.
env -u LD_PRELOAD Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
server=$!

display=""
for _ in $(seq 100); do
    display=$(head -n1 "$work/display" 2>/dev/null || true)
    if [[ $display =~ ^[0-9]+$ ]]; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if ! [[ $display =~ ^[0-9]+$ ]]; then
    echo "with-display.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
# A server that went away under the command explains failures that would otherwise read as
# "no display".
if ! kill -0 "$server" 2>/dev/null; then
    echo "with-display.sh: the Xvfb of display :$display ended while the command ran:" >&2
    tail -n 20 "$work/xvfb.log" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
