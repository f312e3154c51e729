#!/usr/bin/env bash
# Builds the game for Windows and runs its tests under Wine, from the repository's root:
#
#   scripts/windows.sh
#
#   build/windows/combat-kestoval.exe    the game for 64-bit Windows (preset windows)
#
# 1. scripts/deps.sh --windows installs MinGW-w64 and Wine, and builds GLFW, raylib and
#    GoogleTest for Windows into a per-user cache; later runs reuse them.
# 2. The windows preset cross-builds the game and its console tests; ctest runs the tests under
#    wine64.
# 3. The windows-e2e preset builds the Linux end-to-end tests against scripts/wine-game.sh, which
#    starts the .exe under Wine: the menu, the window's class and icon, the fight, the requests
#    and the command line (--help, --version, an unknown option), as on Linux, but for the cases
#    named in LINUX_ONLY below.
# 4. A start failure on a display without OpenGL 3.3 (Mesa told to offer 2.1): started with a
#    console of its own, as a double-click starts it (Wine's `start` opens one), the game shows
#    the reason in a message box titled "Combat Kestoval", kept as a picture in
#    build/windows/start-failure.png, and ends with status 1 once it is answered; started from
#    a Command Prompt (`cmd /c` in a console), it shows none, and the reason is on standard
#    error.
# 5. A fight in a console of its own (scripts/wine-console.sh): the console is named after the
#    game; the window answers Windows' WM_NULL past 5 s into a wait for the player, where
#    Windows would call it "Not Responding"; Ctrl-Z then Enter ends one fight, and the next one
#    reads the console again.
# What Wine cannot show is left out: the console brought in front of the window for a fight
# (Wine 8 answers the game's SetForegroundWindow as done, but leaves the desktop's focus where
# it was), and a console of Windows' own (see LINUX_ONLY).
# Every run makes a Wine prefix of its own, build/windows/wine, and every test program and game
# gets a copy of it (hard links) and ends with its Wine server. Everything runs on a display: an
# Xvfb of its own when DISPLAY is not set (a Wine program started without one leaves its prefix
# unable to open a window until its server has ended).
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/window-manager.sh
. "$root/scripts/lib/window-manager.sh"
# shellcheck source=scripts/lib/wine-prefix.sh
. "$root/scripts/lib/wine-prefix.sh"

case "${1:-}" in
"") ;;
*)
    echo "usage: scripts/windows.sh (no arguments)" >&2
    exit 2
    ;;
esac

# Cases that stay Linux-only, and why:
#   AWindowThatCannotOpenIsExplained...   Wine's GLFW errors differ without a display or an
#                                         OpenGL 3.3 (step 4 tries the one Wine can give)
#   CtrlDOnATerminal..., AFightOnATerminalReadsNothingTypedBeforeIt
#                                         Wine's console is not Windows': Ctrl-D and Ctrl-Z give
#                                         no end of input there, and the keys typed ahead stay
#                                         in the terminal, out of the console's reach
#   TheWindowAnswersAPing...              Wine cannot look into a pipe of Linux, so the game
#                                         waits in the read there (step 5 pings the window
#                                         of a game that reads its console)
#   Screenshots.MenuAndFightOfTheReadme   the README's pictures are the Linux game's
readonly LINUX_ONLY='AWindowThatCannotOpenIsExplained|OnATerminal|TheWindowAnswersAPing|^Screenshots\.'
# Wine's loader is started without address space randomisation (setarch -R), here, by ctest and
# by scripts/wine-game.sh: otherwise about one start in two thousand ended at once with status 1
# and no output (Debian's Wine has no preloader; see KESTOVAL_WINE in tests/CMakeLists.txt).
readonly wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all

# The display of the Linux test build's harness, and the Linux build of the end-to-end tests.
scripts/deps.sh --test >/dev/null
display=$(scripts/display.sh --path)
cmake --preset windows-e2e >/dev/null
cmake --build --preset windows-e2e

scripts/deps.sh --windows >/dev/null
cmake --preset windows
cmake --build --preset windows

# This run's Wine prefix.
start=$SECONDS
base=$root/build/windows/wine
rm -rf "$base" "$base".*
mkdir -p "$base"
# The server ends with its last program (-p0), rather than 3 s later.
WINEPREFIX=$base "$display" run sh -c "'$wineserver' -p0 && setarch -R '$wine' wineboot --init && '$wineserver' -w"
log "made the Wine prefix in $((SECONDS - start)) s"
made=$(registry_digest "$base")

# The console tests: one prefix for the run of ctest, a copy of the base. Its server and Wine's
# services run from before the first test to after the last, rather than starting again for
# every test; they are started on /dev/null, since a service that held a test's output open
# would keep ctest waiting for it.
start=$SECONDS
console=$base.console
copy_prefix "$base" "$console"
WINEPREFIX=$console "$display" run sh -c "
    '$wineserver' -p </dev/null >/dev/null 2>&1 && setarch -R '$wine' wineboot </dev/null >/dev/null 2>&1 &&
    ctest --preset windows --parallel $(nproc); status=\$?
    '$wineserver' -k; '$wineserver' -w; exit \$status"
rm -rf "$console"
log "the console tests under Wine in $((SECONDS - start)) s"

# The end-to-end tests: every start of the game in a prefix of its own (scripts/wine-game.sh).
start=$SECONDS
KESTOVAL_WINE_BASE=$base ctest --preset windows-e2e --parallel "$(nproc)" \
    --exclude-regex "$LINUX_ONLY"
log "the end-to-end tests against the .exe under Wine in $((SECONDS - start)) s"

# start_failure PREFIX PROGRAM PICTURE: step 4, on a display with a window manager, as a
# desktop has one. Prints what it saw; fails on the first thing that is not as it should be,
# with status 2 when Wine's process crashed (Wine's report is then printed), 1 otherwise.
start_failure() {
    local prefix=$1 program=$2 picture=$3 box="" manager="" game i log=$1.log
    # shellcheck disable=SC2317 # called below
    failed() {
        echo "$1"
        kill "$game" ${manager:+"$manager"} 2>/dev/null
        if grep -q 'wine: Unhandled' "$log"; then
            sed -n '/wine: Unhandled/,$p' "$log" | head -n 30
            return 2
        fi
        return 1
    }
    # ended_with_1 START STILL_RUNNING: the game has ended, with status 1; or fails, saying so.
    # shellcheck disable=SC2317 # called below
    ended_with_1() {
        local status=0
        if kill -0 "$game" 2>/dev/null; then
            failed "$1: $2"
            return
        fi
        wait "$game" || status=$?
        if [ "$status" -ne 1 ]; then
            failed "$1: status $status, not 1"
            return
        fi
    }
    # The first window titled "Combat Kestoval" that is not the console's (which the game names
    # so too): the game's message box.
    # shellcheck disable=SC2317 # called below
    message_box() {
        local w
        for w in $(xdotool search --onlyvisible --name '^Combat Kestoval$' 2>/dev/null); do
            if ! xprop -id "$w" WM_CLASS 2>/dev/null | grep -q conhost; then
                echo "$w"
                return
            fi
        done
    }
    export WINEPREFIX=$prefix MESA_GL_VERSION_OVERRIDE=2.1 LP_NUM_THREADS=0
    start_window_manager
    # A crash makes winedbg print its report rather than show a dialog that waits.
    setarch -R "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
        /d 0 /f >/dev/null 2>&1
    cd "$(dirname "$program")"
    setarch -R "$wine" start /wait "$(basename "$program")" </dev/null >>"$log" 2>&1 &
    game=$!
    # NOTE: xdotool's search fails now and then on a window that Wine has just destroyed: the
    # window found must still carry the name.
    for i in $(seq 150); do
        box=$(message_box)
        if [ -n "$box" ] && [ "$(xdotool getwindowname "$box" 2>/dev/null)" = "Combat Kestoval" ]; then
            break
        fi
        box=""
        if grep -q 'wine: Unhandled' "$log"; then break; fi
        sleep 0.2
    done
    if [ -z "$box" ]; then
        failed "a console of its own: no message box \"Combat Kestoval\""
        return
    fi
    sleep 0.5
    import -window root "$picture"
    echo "a console of its own: the message box \"Combat Kestoval\" showed after $((i / 5)) s"
    # Its button answered with Enter, the box in front; the game then ends.
    for i in $(seq 20); do
        xdotool windowactivate "$box" 2>/dev/null || true
        sleep 0.3
        xdotool key Return 2>/dev/null || true
        sleep 0.5
        if ! kill -0 "$game" 2>/dev/null; then break; fi
    done
    ended_with_1 "a console of its own" "the game did not end once its message box was answered" || return
    echo "a console of its own: answered, the game ended with status 1"
    # From a Command Prompt: cmd runs the game in its console, standard error into a file. The
    # message box of the first start is gone first.
    for i in $(seq 50); do
        [ -n "$(message_box)" ] || break
        sleep 0.2
    done
    rm -f start-failure.err
    setarch -R "$wine" start /wait cmd /c "$(basename "$program") 2>start-failure.err" </dev/null >>"$log" 2>&1 &
    game=$!
    for i in $(seq 150); do
        if ! kill -0 "$game" 2>/dev/null; then break; fi
        if [ -n "$(message_box)" ]; then
            import -window root "$picture"
            failed "from a Command Prompt: a message box showed (see $picture)"
            return
        fi
        sleep 0.2
    done
    ended_with_1 "from a Command Prompt" "the game did not end within 30 s" || return
    if [ -n "$manager" ]; then kill "$manager"; fi
    grep -qx 'cannot open a window: the display offers no OpenGL 3.3, which the game needs' \
        start-failure.err || {
        echo "from a Command Prompt: standard error was:"
        cat start-failure.err
        return 1
    }
    echo "from a Command Prompt: no message box, status 1, standard error: $(cat start-failure.err)"
    rm -f start-failure.err
}
start=$SECONDS
failure=$base.failure
rm -f build/windows/start-failure.png
# NOTE: now and then (once in some tens of starts here) Wine's process crashed on the way, in the
# failed OpenGL set-up under Xvfb, before or after the message box; Wine reports it ("wine:
# Unhandled ...", and winedbg in place of its dialog: ShowCrashDialog 0), and the check is tried
# once more.
for attempt in 1 2; do
    rm -rf "$failure" "$failure.log"
    copy_prefix "$base" "$failure"
    status=0
    "$display" run bash -c "wine=$wine; $(declare -f start_window_manager start_failure); start_failure '$failure' \
        '$root/build/windows/combat-kestoval.exe' '$root/build/windows/start-failure.png'" |
        sed 's/^/    /' >&2 || status=$?
    WINEPREFIX=$failure "$wineserver" -k 2>/dev/null || true
    if [ "$status" -ne 2 ] || [ "$attempt" -eq 2 ]; then break; fi
    log "Wine's process crashed during the start failure's check (its report is above): once more"
done
rm -rf "$failure" "$failure.log"
[ "$status" -eq 0 ] || die "a start failure under Wine is not as it should be"
log "a start failure under Wine, with a console of its own and from a Command Prompt, in $((SECONDS - start)) s"
# Step 5, in a prefix of its own.
start=$SECONDS
fight=$base.console-fight
copy_prefix "$base" "$fight"
status=0
WINEPREFIX=$fight "$display" run scripts/wine-console.sh "$root/build/windows/combat-kestoval.exe" \
    "$root/build/windows/tests/kestoval_window_answer.exe" 2>&1 | sed 's/^/    /' >&2 || status=$?
WINEPREFIX=$fight "$wineserver" -k 2>/dev/null || true
rm -rf "$fight"
[ "$status" -eq 0 ] || die "a fight in a console of its own under Wine is not as it should be"
log "a fight in a console of its own under Wine in $((SECONDS - start)) s"
# Every run had a registry of its own: the prefix's is as it was made.
[ "$(registry_digest "$base")" = "$made" ] || die "a run under Wine rewrote the Wine prefix's registry"
rm -rf "$base"
log "passed: combat-kestoval.exe of $(stat -c %s build/windows/combat-kestoval.exe) bytes (not stripped)"
