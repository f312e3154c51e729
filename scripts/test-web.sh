#!/usr/bin/env bash
# Builds the web page (scripts/web.sh) and tests it in a real browser, from the repository's root:
#
#   scripts/test-web.sh
#
# The tests (web/test, node's test runner) serve build/web on 127.0.0.1 and drive Debian's
# chromium, headless with software WebGL (SwiftShader), through puppeteer-core: the menu's
# pixels against the desktop game's, a fight started by a click and played by typing in the
# terminal, line editing, "Type a number", Ctrl-D, input typed at the menu, Quit, raylib's log,
# a keyboard-only game, a finger's scroll, the line being typed in view after a scroll, the
# keyboard kept by the terminal after a click on the page's controls, Play after a fight, the
# question before a reload, the layout on a table of
# screens (every control its own, the phone's own keyboard open, the text's sizes), a browser
# without WebGL, and the page as an app: installable, a fight played after one
# visit with the server stopped, a new build's files in place of the old ones; the page served by
# Debian's nginx with its own configuration (its compressed files, types and cache headers), and
# what a first visit on a slow network shows; axe-core at the
# menu and in a fight, the fight's text in the accessibility tree, reduced motion, and the window's
# drawing buffer at 1x to 3x with the 2x picture reduced to the 1x one, and a fight's picture
# after a resize while the game waits. The layout's arithmetic,
# the line editor and a finger's drag in lines are tested by node alone. No page may raise an error. The first
# run installs chromium too (scripts/deps.sh --browser). Exits non-zero when a test fails.
#
#   scripts/test-web.sh --screen-reader
#
# runs the screen reader's tests instead (web/test/listener): a fight played with Orca in a
# headful chromium, on a display, a session bus and a speech-dispatcher of their own, what Orca
# says read from what it hands speech-dispatcher. They mostly wait for speech, and take the
# keyboard of their display: they run alone, apart from the faster tests above. The first run
# installs Orca and the rest (scripts/deps.sh --screen-reader).
#
#   scripts/test-web.sh --engines
#
# runs the page's cases in three engines instead (web/test/engines, one file each): Chromium,
# Firefox ESR (puppeteer over WebDriver BiDi, headful on an Xvfb of its own) and WebKitGTK (its
# WebKitWebDriver and MiniBrowser, on an Xvfb of its own): the menu against the desktop's, Play,
# a fight typed to its end, the keypad at a phone's width, and a page's error failing the case.
# The first run installs Firefox ESR and WebKitGTK's WebDriver (scripts/deps.sh --engines).
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

folder="test"
deps=(--web --browser)
case "${1:-}" in
"") ;;
--screen-reader)
    folder=test/listener
    deps+=(--screen-reader)
    ;;
--engines)
    folder=test/engines
    deps+=(--engines)
    ;;
*)
    echo "usage: scripts/test-web.sh [--screen-reader | --engines]" >&2
    exit 2
    ;;
esac

scripts/deps.sh "${deps[@]}" >/dev/null
npm_packages all
scripts/web.sh
cd web
# The browser's tests mostly wait (a page's load, the game's frames): four files at a time keep
# CI's two cores busy, where node's own choice there is one at a time.
node --test --test-concurrency=4 "$folder"/*.test.mjs
