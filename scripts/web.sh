#!/usr/bin/env bash
# Builds the web page of Combat Kestoval into build/web, from the repository's root:
#
#   scripts/web.sh                 build build/web
#   scripts/web.sh --serve [PORT]  build it, then serve it on http://127.0.0.1:PORT/ (default
#                                  8080) for a player, until Ctrl-C
#
# build/web is the whole page: index.html, page.css, start.js and page.js (web/page.js and the
# modules it imports, layout.js, line_editor.js, terminal.js and the others, bundled by esbuild),
# the game's combat-kestoval.js and combat-kestoval.wasm, the terminal (xterm/), and what makes
# it an app that plays offline (manifest.webmanifest, icons/, service-worker.js). Any static web
# server can publish it.
#
# The first run installs emscripten, esbuild, Node.js and npm, and unpacks raylib's sources
# (scripts/deps.sh --web), which the build compiles for the web, and installs the page's own npm
# packages (the terminal) from web/package-lock.json (npm ci --omit=dev; scripts/test-web.sh
# installs the tests' too). Later runs rebuild only what changed. (The wasm preset points NODE_PATH at Debian's node modules:
# emcc's optimizer needs acorn, which Debian installs for its own node only.)
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

serve=0 port=8080
case ${1-} in
"") ;;
--serve)
    serve=1
    port=${2:-8080}
    ;;
-h | --help)
    print_header >&2
    exit 0
    ;;
*)
    echo "usage: scripts/web.sh [--serve [PORT]]" >&2
    exit 2
    ;;
esac

scripts/deps.sh --web >/dev/null

npm_packages page

cmake --preset wasm >&2
cmake --build --preset wasm >&2
rm -rf build/web.new
cmake --install build/wasm --prefix "$root/build/web.new" >/dev/null
rm -rf build/web
mv build/web.new build/web
log "the page is in build/web"

if [ "$serve" -eq 1 ]; then
    log "play at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
