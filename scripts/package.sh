#!/usr/bin/env bash
# Builds the game's two packages, from the repository's root:
#
#   scripts/package.sh
#
#   build/package/combat-kestoval_VERSION_amd64.deb          the Debian package
#   build/package/combat-kestoval-VERSION-linux-x86_64.tar.gz  the same tree, to unpack anywhere
#
# The first run installs what the build and the packaging need (the build's Debian packages,
# raylib built from Debian's sources into a per-user cache, and the packaging tools); later
# runs reuse it. The program is a Release build in build/release, with Debian's hardening
# flags, and raylib and GLFW linked in statically. build/package/ holds only the two packages.
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

case "${1:-}" in
"") ;;
*)
    echo "usage: scripts/package.sh (no arguments)" >&2
    exit 2
    ;;
esac

KESTOVAL_PREFIX=$(scripts/deps.sh --package)
export KESTOVAL_PREFIX
build=build/release
out=build/package

# The flags a Debian package is built with, which the release preset reads from the
# environment: hardening (stack protector, fortified functions, read-only relocations,
# immediate binding) and build paths kept out of the binary.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"

cmake --preset release >&2
cmake --build --preset release >&2

# CPack works in a folder of its own; only the two finished packages go to build/package.
rm -rf "$build/cpack" "$out"
(cd "$build" && cpack -B cpack >&2)
mkdir -p "$out"
mv "$build"/cpack/*.deb "$build"/cpack/*.tar.gz "$out"/
rm -rf "$build/cpack"

shopt -s nullglob
debs=("$out"/*.deb)
tars=("$out"/*.tar.gz)
if [ "${#debs[@]}" -ne 1 ] || [ "${#tars[@]}" -ne 1 ]; then
    echo "package.sh: expected one .deb and one .tar.gz in $out" >&2
    exit 1
fi
printf '%s\n' "${debs[0]}" "${tars[0]}"
