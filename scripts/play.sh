#!/usr/bin/env bash
# Builds the game and starts it. The first run installs what the build needs (Debian packages,
# and Debian's sources of raylib, unpacked into a per-user cache, where the release has no
# raylib); later runs reuse them.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

scripts/deps.sh >/dev/null
cmake --preset game >&2
cmake --build --preset game >&2
exec build/game/combat-kestoval
