#!/usr/bin/env bash
# Proves the README's set-up on machines where nothing was installed before: for each Debian
# suite, a new minimal root (scripts/fresh-root.sh) gets a clean clone of this repository, runs
# the README's test command there as on a machine without a display (its windows open on an
# Xvfb of the root's own), then the README's play command, whose menu must show and whose
# "Quit" must end it with status 0 (the X harness's check, scripts/display.sh). Before the test
# command, scripts/deps.sh run by a user who cannot become root must stop with the apt-get line
# to run as root; after it, a second scripts/deps.sh, with nothing missing, must run no sudo and
# no apt-get.
#
# Usage (as root):
#   scripts/fresh-check.sh [SUITE...]      default: bookworm trixie sid
#
# On sid, libraylib-dev is installed first, and the check fails if raylib is built anyway.
# The clone is of the commit checked out here (HEAD), not of uncommitted changes.
# Prints one line per suite, e.g.
#   bookworm: passed, root 6.2 s, set-up 95.0 s (second run 1.0 s), build 60.1 s, tests 50.3 s, play 9.8 s
# where the root is making the root and cloning into it; the set-up is the README's test
# command up to the configuration of the build (the apt installs and the sources unpacked), the
# second run a second scripts/deps.sh --test; the build is the rest of the test command up to
# the start of ctest, and the tests the rest of it; the play is the README's play command with
# its check. A suite that failed then shows its failed tests and the last lines of the log of
# the step that failed. Exit status 0 when every suite passed.
#
# Environment:
#   KESTOVAL_FRESH_KEEP=1       keep the root (and its logs) of a suite that failed
#   KESTOVAL_FRESH_PARALLEL=0   check the suites one after the other (default: side by side,
#                               which is shorter even on 2 cores: the downloads overlap the builds)
#   KESTOVAL_FRESH_DIR          where roots and logs go (default: a new folder under /var/tmp)
#   XDG_CACHE_HOME              where the roots' tarballs are cached (see fresh-root.sh), and
#                               the compiler cache of each suite's test builds (kestoval/fresh/)
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$started_in"
readonly here=$root/scripts repo=$root
readonly CLONE=/root/combat-kestoval

[ "$(id -u)" -eq 0 ] || die "run it as root: it makes and enters new roots"
suites=("$@")
[ "${#suites[@]}" -gt 0 ] || suites=(bookworm trixie sid)

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

# Runs the README's play command in the root and checks the menu and "Quit", with the X
# harness's command on an X server of its own, outside the root. The first play builds the
# game, through the compiler cache that the suite's test builds keep: its window may take as
# long as a build.
check_play() { # check_play ROOT LOGDIR CCACHE
    local root=$1 logs=$2
    KESTOVAL_ROOT_CCACHE=$3 env -u DISPLAY -u WAYLAND_DISPLAY "$DISPLAY_COMMAND" check-menu --wait 300 \
        --screenshot "$logs/menu.png" "$here/fresh-root.sh" run "$root" \
        sh -c "cd $CLONE && exec scripts/play.sh" </dev/null >"$logs/play.log" 2>&1
}

# The steps of one suite; on failure says why in WHY. Sets ROOT, SETUP, SECOND, BUILD, TESTS
# and PLAY (seconds).
run_suite() { # run_suite SUITE ROOT LOGDIR
    local suite=$1 root=$2 logs=$3 t_root
    t_root=$(now)
    "$here/fresh-root.sh" create "$suite" "$root" 2>"$logs/create.log" || {
        WHY="no root"
        return 1
    }
    { git clone -q --no-hardlinks "$repo" "$root$CLONE" && git -C "$root$CLONE" remote remove origin; } \
        2>"$logs/clone.log" || {
        WHY="no clone"
        return 1
    }
    if [ "$suite" = sid ]; then
        "$here/fresh-root.sh" run "$root" sh -c \
            'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q libraylib-dev' \
            >"$logs/libraylib.log" 2>&1 || {
            WHY="libraylib-dev not installed"
            return 1
        }
    fi
    ROOT=$(seconds "$t_root" "$(now)")

    # A user who cannot become root (there is no sudo on a new machine) is stopped before
    # anything is installed, and given the apt-get line to have run as root.
    mkdir -p "$root/tmp/user/scripts"
    cp -R "$repo/scripts/deps.sh" "$repo/scripts/deps" "$repo/scripts/lib" "$root/tmp/user/scripts/"
    chown -R 65534:65534 "$root/tmp/user"
    if "$here/fresh-root.sh" run "$root" setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME=/tmp/user /tmp/user/scripts/deps.sh --test </dev/null >"$logs/user.log" 2>&1 ||
        ! grep -q '^    apt-get install --no-install-recommends .*xvfb' "$logs/user.log"; then
        WHY="a user who cannot become root was not given the apt-get line"
        return 1
    fi

    # The README's test command, each line timestamped: the set-up ends where the configuration
    # of the build begins (cmake's first "-- " line). No DISPLAY goes in: the root's own Xvfb
    # serves the window tests, and every X server that the suite starts is then one of the
    # root's, with its lock files in the root's /tmp.
    # The test builds compile through ccache, which the test command installs; its folder is kept
    # between checks of the suite, so that a check compiles only what no earlier root of the
    # suite compiled with the same compiler (ccache hashes the compiler too).
    local t0 t1 t2 t3 rc=0 compiled=$cache/$suite-ccache
    mkdir -p "$compiled"
    t0=$(now)
    KESTOVAL_ROOT_CCACHE=$compiled "$here/fresh-root.sh" run "$root" sh -c "cd $CLONE && scripts/test.sh" \
        </dev/null 2>&1 | while IFS= read -r line; do printf '%s %s\n' "$(now)" "$line"; done \
        >"$logs/test.log" || rc=$?
    t2=$(now)
    t1=$(awk '$2 == "--" { print $1; exit }' "$logs/test.log")
    [ -n "$t1" ] || t1=$t2
    # ctest's first line.
    t3=$(awk '$2 == "Test" && $3 == "project" { print $1; exit }' "$logs/test.log")
    [ -n "$t3" ] || t3=$t2
    SETUP=$(seconds "$t0" "$t1")
    BUILD=$(seconds "$t1" "$t3")
    TESTS=$(seconds "$t3" "$t2")
    [ "$rc" -eq 0 ] || {
        WHY="the tests failed"
        return 1
    }

    # The second set-up finds nothing missing: it runs no sudo and no apt-get, which stand-ins
    # ahead on its PATH would tell.
    mkdir -p "$root/tmp/no-root"
    for tool in sudo apt-get; do
        printf '#!/bin/sh\necho "%s $*" >>/tmp/no-root/called\nexit 1\n' "$tool" >"$root/tmp/no-root/$tool"
        chmod +x "$root/tmp/no-root/$tool"
    done
    t0=$(now)
    "$here/fresh-root.sh" run "$root" sh -c "PATH=/tmp/no-root:\$PATH; cd $CLONE && scripts/deps.sh --test" \
        </dev/null >"$logs/deps-second.log" 2>&1 || {
        WHY="the second set-up failed"
        return 1
    }
    SECOND=$(seconds "$t0" "$(now)")
    if [ -e "$root/tmp/no-root/called" ]; then
        WHY="the second set-up ran $(head -n1 "$root/tmp/no-root/called")"
        return 1
    fi

    if [ "$suite" = sid ] && { [ -d "$root$CLONE/build/test/_deps/raylib" ] ||
        ! grep -q 'raylib: the installed raylib' "$logs/test.log"; }; then
        WHY="raylib was built from source although libraylib-dev is installed"
        return 1
    fi
    t0=$(now)
    check_play "$root" "$logs" "$compiled" || {
        WHY="the play command failed"
        return 1
    }
    PLAY=$(seconds "$t0" "$(now)")
}

# What a failed suite's reader needs where they already are: the failed tests, and the end of
# the log of the step that failed (the newest log), without the test log's time stamps.
failure_details() { # failure_details SUITE LOGDIR
    local suite=$1 logs=$2 newest
    newest=$(find "$logs" -maxdepth 1 -name '*.log' -printf '%T@ %p\n' | sort -rn | head -n1 |
        cut -d' ' -f2-)
    [ -n "$newest" ] || return 0
    local -a strip=(cat)
    [ "${newest##*/}" = test.log ] && strip=(cut -d' ' -f2-)
    if grep -q 'The following tests FAILED' "$newest"; then
        printf '%s: the failed tests:\n' "$suite"
        "${strip[@]}" "$newest" | sed -n '/The following tests FAILED/,/^Errors while running/p' |
            sed 's/^/    /'
        # What each failed test printed (ctest shows it after the test's line), 40 lines at most.
        printf '%s: what they printed:\n' "$suite"
        "${strip[@]}" "$newest" | awk '
      /\*\*\*(Failed|Timeout|Exception|Not Run)/ { printing = 1; n = 0 }
      printing && n > 0 && /^ *([0-9]+\/[0-9]+ Test|Start) / { printing = 0 }
      printing && n++ < 40 { print "    " $0 }'
    fi
    printf '%s: the last lines of %s:\n' "$suite" "${newest##*/}"
    "${strip[@]}" "$newest" | tail -n 40 | sed 's/^/    /'
}

# Checks one suite and writes its line to its log folder's result file.
check_suite() { # check_suite SUITE
    local suite=$1 root=$work/$1 logs=$work/$1.logs result=failed
    mkdir -p "$logs"
    WHY="" ROOT="-" SETUP="-" SECOND="-" BUILD="-" TESTS="-" PLAY="-"
    if run_suite "$suite" "$root" "$logs"; then result=passed; fi
    local line="$suite: $result, root $ROOT s, set-up $SETUP s (second run $SECOND s), build $BUILD s, tests $TESTS s, play $PLAY s"
    [ "$result" = passed ] || line+=" ($WHY; logs in $logs)"
    printf '%s\n' "$line" >"$logs/result"
    [ "$result" = passed ] || failure_details "$suite" "$logs" >"$logs/details"
    if [ "$result" = passed ] || [ "${KESTOVAL_FRESH_KEEP:-0}" != 1 ]; then
        if [ -e "$root" ]; then "$here/fresh-root.sh" remove "$root" || true; fi
    fi
    if [ "$result" = passed ]; then rm -rf "$logs"/*.log "$logs"/*.png; fi
}

# The compiler caches of the suites' roots, one a suite.
cache=${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/kestoval/fresh
readonly cache

# The harness's command, built here once for the suites that run side by side.
DISPLAY_COMMAND=$("$here/display.sh" --path) || die "the X harness's command could not be built"
readonly DISPLAY_COMMAND
work=${KESTOVAL_FRESH_DIR:-$(mktemp -d /var/tmp/kestoval-fresh.XXXXXX)}
mkdir -p "$work"
log "checking ${suites[*]} in $work"

pids=()
for suite in "${suites[@]}"; do
    if [ "${KESTOVAL_FRESH_PARALLEL:-1}" = 1 ]; then
        check_suite "$suite" &
        pids+=($!)
    else
        check_suite "$suite"
        cat "$work/$suite.logs/result"
        cat "$work/$suite.logs/details" 2>/dev/null || true
    fi
done
if [ "${#pids[@]}" -gt 0 ]; then
    wait "${pids[@]}" || true
    for suite in "${suites[@]}"; do cat "$work/$suite.logs/result" 2>/dev/null || echo "$suite: failed"; done
    for suite in "${suites[@]}"; do cat "$work/$suite.logs/details" 2>/dev/null || true; done
fi
status=0
for suite in "${suites[@]}"; do
    grep -qs ': passed,' "$work/$suite.logs/result" || status=1
done
if [ "$status" -eq 0 ] && [ -z "${KESTOVAL_FRESH_DIR:-}" ]; then rm -rf "$work"; fi
exit "$status"
