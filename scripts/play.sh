#!/usr/bin/env bash
# Builds the game and starts it. The first run installs what the build needs (Debian packages,
# and raylib built from Debian's sources into a per-user cache); later runs reuse it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

prefix=$(scripts/deps.sh)
build=build/game
cmake -S . -B "$build" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_TESTING=OFF >&2
cmake --build "$build" --parallel "$(nproc)" >&2
exec "$build/combat-kestoval"
