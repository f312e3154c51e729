# shellcheck shell=bash
# Sourced by the script that starts the Windows game under Wine on an X display (wine-game.sh).
# Wine waits 2 s at the close of a window for a window manager to answer, and a
# desktop has one: start_window_manager starts evilwm where the display has none, with the X
# server's own font (the display may have no other), and waits until it has taken the display.
# Sets manager to its process id, or leaves it empty when the display already had one.
start_window_manager() {
    local _
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    evilwm -fn fixed >/dev/null 2>&1 &
    # shellcheck disable=SC2034 # the caller's, which stops it
    manager=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
}
