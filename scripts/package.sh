#!/usr/bin/env bash
# Builds the game's four packages, from the repository's root:
#
#   scripts/package.sh
#
#   build/package/combat-kestoval_VERSION_amd64.deb          the Debian package
#   build/package/combat-kestoval-VERSION-linux-x86_64.tar.gz  the same tree, to unpack anywhere
#   build/package/combat-kestoval-VERSION-web.zip            the web page (scripts/web.sh), for any
#                                                            static web host
#   build/package/combat-kestoval-VERSION-windows-x86_64.zip  the game for 64-bit Windows
#                                                            (scripts/windows.sh's build)
#
# The first run installs what the build and the packaging need (the build's Debian packages,
# the packaging tools, and GLFW and raylib built from Debian's sources into a per-user cache);
# later runs reuse it. The program is a Release build in build/release, with Debian's
# hardening flags, and GLFW and raylib, built with the same flags, linked in statically on
# every release. build/package/ holds only the four packages.
#
# The packages are reproducible: two builds of one commit give the same bytes, whatever the
# clone's path, the umask, the time zone or the locale. Every time stamp is SOURCE_DATE_EPOCH,
# the time of the last commit unless it is set.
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

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
# Files and archive members get the usual modes, whatever the caller's umask.
umask 022

# The flags a Debian package is built with, which the release preset reads from the
# environment: hardening (stack protector and stack clash protection, fortified functions,
# control flow protection, read-only relocations, immediate binding), and the repository's
# path written as "." in the binary. GLFW and raylib got the same (scripts/deps.sh).
# NOTE: every object of the game, GLFW and raylib is compiled with -fcf-protection, but Debian
# 12's C start files (Scrt1.o, crti.o, crtn.o) carry no control-flow marks, so the linker would
# drop the program's; it is told to keep them. The start files' code is plain calls and returns.
protect="-fstack-clash-protection -fcf-protection"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_APPEND="$protect" \
    DEB_CXXFLAGS_MAINT_APPEND="$protect" DEB_LDFLAGS_MAINT_APPEND="-Wl,-z,ibt,-z,shstk" \
    dpkg-buildflags --export=sh)"

cmake --preset release --fresh >&2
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

# The web page, in one folder of the zip: its files in a fixed order, each with the time stamp
# SOURCE_DATE_EPOCH and the usual modes, and no owner or extra time fields (zip -X). The flags
# for Debian's programs above are not for emscripten, which refuses some of them.
env -u CFLAGS -u CPPFLAGS -u CXXFLAGS -u LDFLAGS -u FCFLAGS -u FFLAGS -u GCJFLAGS -u OBJCFLAGS \
    -u OBJCXXFLAGS scripts/web.sh >&2
version=$(basename "${debs[0]}" _amd64.deb)
version=${version#combat-kestoval_}
name=combat-kestoval-$version-web
stage=build/web-zip
rm -rf "$stage"
mkdir -p "$stage/$name"
cp -R build/web/. "$stage/$name/"
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage" && find "$name" -type f | LC_ALL=C sort |
    TZ=UTC zip -X -D -q -9 "$root/$out/$name.zip" -@)
rm -rf "$stage"

# ----------------------------------------------------------------- the Windows zip
# The game for Windows in one folder of the zip: the stripped .exe (its icon and version in its
# resources, no time stamp in its header), a short README, the game's licence and those of what
# the program links in, every text with CR LF line ends. Built like the web page's zip, without
# the flags of Debian's programs, which are not for MinGW-w64.
windows_zip() { # windows_zip VERSION: writes the zip into $out and prints its path
    local version=$1 name stage prefix
    name=combat-kestoval-$version-windows-x86_64
    stage=build/windows-zip
    prefix=$(scripts/deps.sh --windows)
    env -u CFLAGS -u CPPFLAGS -u CXXFLAGS -u LDFLAGS KESTOVAL_PREFIX="$prefix" \
        cmake --preset windows-release --fresh >&2
    cmake --build --preset windows-release >&2
    rm -rf "$stage"
    mkdir -p "$stage/$name/licenses"
    cmake --install build/windows-release --prefix "$stage/$name" --strip >&2
    # Text files for Windows: CR LF line ends, whatever their source has.
    crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
    crlf packaging/windows/README.txt "$stage/$name/README.txt"
    sed -i "s/@VERSION@/$version/" "$stage/$name/README.txt"
    crlf LICENSE "$stage/$name/LICENSE.txt"
    crlf "$prefix/share/licenses/raylib.txt" "$stage/$name/licenses/raylib.txt"
    crlf "$prefix/share/licenses/glfw.txt" "$stage/$name/licenses/glfw.txt"
    crlf /usr/share/doc/mingw-w64-common/copyright "$stage/$name/licenses/mingw-w64.txt"
    chmod -R u=rwX,go=rX "$stage"
    find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$stage" && find "$name" -type f | LC_ALL=C sort |
        TZ=UTC zip -X -D -q -9 "$root/$out/$name.zip" -@)
    rm -rf "$stage"
    printf '%s\n' "$out/$name.zip"
}
windows=$(windows_zip "$version")

printf '%s\n' "${debs[0]}" "${tars[0]}" "$out/$name.zip" "$windows"
