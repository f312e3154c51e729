#!/usr/bin/env bash
# The X harness's command (harness/display_main.cpp), built first when needed, for the scripts
# that drive the game under X:
#   scripts/display.sh run COMMAND [ARG...]        COMMAND with a display (an Xvfb of its own
#                                                  when DISPLAY is not set)
#   scripts/display.sh check-menu [--wait SECONDS] [--screenshot FILE] [--fight INPUT]
#                      [--output FILE] COMMAND [ARG...]
#                                                  COMMAND shows the game's menu (and plays the
#                                                  fight of INPUT), and a click on
#                                                  "Quit" ends it with status 0
#   scripts/display.sh --path                      only builds it, and prints its path (for
#                                                  callers that run it several times at once)
# It is built in the test build (preset test, build/test), whose set-up scripts/deps.sh --test
# installs; progress goes to stderr.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

(
    cd "$root"
    scripts/deps.sh --test >/dev/null
    cmake --preset test >/dev/null
    cmake --build --preset test --target kestoval_display >/dev/null
) >&2 || {
    echo "display.sh: the harness's command could not be built" >&2
    exit 1
}
command=$root/build/test/harness/kestoval_display
if [ "${1:-}" = --path ]; then
    printf '%s\n' "$command"
    exit 0
fi
exec "$command" "$@"
