#!/usr/bin/env bash
# Builds the game's packages, from the repository's root:
#
#   scripts/package.sh [PACKAGE...]     every package when none is named
#
#   deb  build/package/combat-kestoval_VERSION_amd64.deb            the Debian package
#   tar  build/package/combat-kestoval-VERSION-linux-x86_64.tar.gz  the same tree, to unpack
#                                                                    anywhere
#   web  build/package/combat-kestoval-VERSION-web.zip              the web page (scripts/web.sh),
#                                                                    for any static web host
#   windows  build/package/combat-kestoval-VERSION-windows-x86_64.zip  the game for 64-bit
#                                                                    Windows (MinGW-w64)
#
# Prints the path of each package it built, one a line, in the order above. Each package needs
# only its own toolchain: the deb and the tar the desktop's, the web zip emscripten's, the
# Windows zip MinGW-w64's.
#
# The first run installs what the build and the packaging need (the build's Debian packages,
# the packaging tools, and Debian's sources of GLFW and raylib, unpacked into a per-user cache);
# later runs reuse them. The program of the deb and the tar is a Release build in build/release,
# with Debian's hardening flags, and GLFW and raylib, compiled in it with the same flags, linked in
# statically on every release. Every package is written anew on every build, under a temporary
# name that is then moved onto its file in build/package/: nothing of an earlier build's package
# survives in the new one, and a build that fails leaves the old one whole.
#
# The packages are reproducible: two builds of one commit give the same bytes, whatever the
# clone's path, the umask, the time zone or the locale. Every time stamp is SOURCE_DATE_EPOCH,
# the time of the last commit unless it is set.
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

readonly PACKAGES=(deb tar web windows) # every package, in the order they are built and printed
usage="usage: scripts/package.sh [${PACKAGES[*]}]"
wanted=()
for a in "$@"; do
    case $a in
    -h | --help)
        print_header
        exit 0
        ;;
    *)
        [[ " ${PACKAGES[*]} " == *" $a "* ]] || {
            echo "package.sh: no package is named '$a' ($usage)" >&2
            exit 2
        }
        wanted+=("$a")
        ;;
    esac
done
[ "${#wanted[@]}" -gt 0 ] || wanted=("${PACKAGES[@]}")

out=build/package
version=$(sed -n 's/^project(combat_kestoval VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt names no version"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
# Files and archive members get the usual modes, whatever the caller's umask.
umask 022
mkdir -p "$out"

# The program of the deb and the tar, built once for both.
release=build/release
release_built=0
release_build() {
    [ "$release_built" -eq 0 ] || return 0
    scripts/deps.sh --package
    # The flags a Debian package is built with, which the release preset reads from the
    # environment: hardening (stack protector and stack clash protection, fortified functions,
    # control flow protection, read-only relocations, immediate binding), and the repository's
    # path written as "." in the binary. GLFW and raylib, compiled in the same build, get the
    # same. Only this build sees them.
    # NOTE: every object of the game, GLFW and raylib is compiled with -fcf-protection, but
    # Debian 12's C start files (Scrt1.o, crti.o, crtn.o) carry no control-flow marks, so the
    # linker would drop the program's; it is told to keep them. The start files' code is plain
    # calls and returns.
    (
        protect="-fstack-clash-protection -fcf-protection"
        eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_APPEND="$protect" \
            DEB_CXXFLAGS_MAINT_APPEND="$protect" DEB_LDFLAGS_MAINT_APPEND="-Wl,-z,ibt,-z,shstk" \
            dpkg-buildflags --export=sh)"
        cmake --preset release --fresh
        cmake --build --preset release
    ) >&2
    release_built=1
}

# publish FILE NAME: FILE, a package just written, moved onto build/package/NAME at once (one
# rename: FILE lies on the same file system).
publish() {
    mv -f "$1" "$out/$2"
    printf '%s\n' "$out/$2"
}

# new_zip ZIP: ZIP's temporary name in build/package, where no file is (zip would add to one).
new_zip() {
    local tmp=$out/.$1.new
    rm -f "$tmp"
    printf '%s\n' "$tmp"
}

# cpack_one GENERATOR FILE: CPack's package of the release build, into build/package. CPack
# writes it anew into a folder of its own, emptied first.
cpack_one() {
    release_build
    rm -rf "$release/cpack"
    (cd "$release" && cpack -G "$1" -B cpack >&2)
    [ -f "$release/cpack/$2" ] || die "CPack made no $2"
    publish "$release/cpack/$2" "$2"
    rm -rf "$release/cpack"
}

package_deb() { cpack_one DEB "combat-kestoval_${version}_amd64.deb"; }
package_tar() { cpack_one TGZ "combat-kestoval-$version-linux-x86_64.tar.gz"; }

# The web page, in one folder of the zip; strip-nondeterminism gives its members a fixed order,
# the time stamp SOURCE_DATE_EPOCH and the usual modes.
package_web() {
    local name=combat-kestoval-$version-web stage=build/web-zip zip
    scripts/web.sh >&2
    rm -rf "$stage"
    mkdir -p "$stage/$name"
    cp -R build/web/. "$stage/$name/"
    zip=$(new_zip "$name.zip")
    (cd "$stage" && TZ=UTC zip -r -D -X -q -9 "$root/$zip" "$name")
    strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$zip" >&2
    rm -rf "$stage"
    publish "$zip" "$name.zip"
}

# ----------------------------------------------------------------- the Windows zip
# The game for Windows in one folder of the zip: the stripped .exe (its icon, version and
# manifest in its resources; the time stamp of its header SOURCE_DATE_EPOCH, which `strip`
# writes there, as cmake --install --strip runs it), a short README, the game's licence and those of what
# the program links in, every text with CR LF line ends. Built like the web page's zip, without
# the flags of Debian's programs, which are not for MinGW-w64.
package_windows() {
    local name stage zip title licence
    name=combat-kestoval-$version-windows-x86_64
    stage=build/windows-zip
    scripts/deps.sh --windows
    env -u CFLAGS -u CPPFLAGS -u CXXFLAGS -u LDFLAGS \
        cmake --preset windows-release --fresh >&2
    cmake --build --preset windows-release >&2
    rm -rf "$stage"
    mkdir -p "$stage/$name"
    cmake --install build/windows-release --prefix "$stage/$name" --strip >&2
    # Text files for Windows: CR LF line ends, whatever their source has.
    crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
    crlf build/windows-release/packaging/windows/README.txt "$stage/$name/README.txt"
    # The title names the version, and its underline is as long as the title.
    title="Combat Kestoval $version for Windows"
    sed -i "1s/.*/$title\r/; 2s/.*/$(printf '%*s' "${#title}" '' | tr ' ' =)\r/" \
        "$stage/$name/README.txt"
    if grep -q '@VERSION@' "$stage/$name/README.txt"; then die "README.txt names @VERSION@ past its title"; fi
    crlf LICENSE "$stage/$name/LICENSE.txt"
    for licence in "$stage/$name"/licenses/*.txt; do
        crlf "$licence" "$licence.crlf"
        mv "$licence.crlf" "$licence"
    done
    crlf /usr/share/doc/mingw-w64-common/copyright "$stage/$name/licenses/mingw-w64.txt"
    chmod -R u=rwX,go=rX "$stage"
    find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    zip=$(new_zip "$name.zip")
    (cd "$stage" && find "$name" -type f | LC_ALL=C sort |
        TZ=UTC zip -X -D -q -9 "$root/$zip" -@)
    rm -rf "$stage"
    publish "$zip" "$name.zip"
}
for package in "${PACKAGES[@]}"; do
    if [[ " ${wanted[*]} " == *" $package "* ]]; then "package_$package"; fi
done
