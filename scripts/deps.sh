#!/usr/bin/env bash
# Installs the Debian packages that building Combat Kestoval needs, and fetches and unpacks the
# Debian source packages of raylib and GLFW where the build compiles them itself.
#
# Usage:
#   scripts/deps.sh [--test] [--lint] [--fuzz] [--package] [--web] [--browser] [--screen-reader]
#                   [--engines] [--windows]
#   cmake --preset test        (the build finds what this script provides)
#
# The Debian packages of each purpose are listed in scripts/deps/PURPOSE.list, one a line;
# base.list is always installed, build.list when raylib is compiled for the desktop.
#   --test      also the test tools (test.list): Xvfb, xdotool, GoogleTest, Google Benchmark...
#   --lint      also the checkers of the sources (lint.list): clang-format, clang-tidy, the
#               headers clang-tidy reads, and the checkers of the scripts.
#   --fuzz      also clang and the libFuzzer runtime (fuzz.list).
#   --package   also the packaging tools (package.list), and the sources of GLFW and raylib,
#               which the packages' build always compiles, with its own flags.
#   --web       also emscripten, esbuild, Node.js and npm (web.list), and raylib's sources, which
#               the web page's build compiles with emscripten.
#   --browser   also Debian's chromium, which the page's tests drive, and nginx, which serves
#               the page to it as a host does (browser.list).
#   --screen-reader
#               also Orca, speech-dispatcher with espeak-ng and what they run on, for the
#               page's screen-reader tests (screen-reader.list).
#   --engines   also Firefox ESR, WebKitGTK's WebDriver, Xvfb and xdotool, for the page's tests
#               in the other engines (engines.list).
#   --windows   also MinGW-w64, Wine, icoutils and evilwm (windows.list), and the sources of
#               GLFW and raylib, which the Windows build cross-compiles.
#   -h, --help  print this header.
#
# Without --package, --web or --windows, the desktop's raylib is the first of:
#   1. a raylib >= 5.5 already installed, as pkg-config sees it;
#   2. the release's libraylib-dev >= 5.5 (Debian unstable), installed;
#   3. raylib compiled by the build against the release's libglfw3-dev >= 3.4 (Debian 13);
#   4. raylib and GLFW both compiled by the build (Debian 12).
# cmake/dependencies.cmake takes the same, in the same order. Lines "deps.sh: ..." on stderr say
# what was taken; nothing goes to stdout.
#
# Root only when something is missing: what is installed is looked at first (dpkg's own
# database), and when nothing is missing no sudo and no apt-get runs. Missing packages are
# installed with apt-get, as root, or through sudo when it needs no password or can ask for one
# at a terminal; otherwise the script stops and prints the apt-get line to run as root.
#
# Source packages come through a private apt kept in the cache (its own sources, lists and
# state): the machine's apt configuration is read, never changed. Its sources name the Debian
# mirror that apt reports for the machine, and are signed-by Debian's archive keyring:
# signatures are always checked. Each is unpacked once, into
# ${XDG_CACHE_HOME:-~/.cache}/kestoval/sources/PACKAGE-VERSION, which every clone's build reads.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

# Debian's source packages that are built, pinned; the suite's current one when the pin is gone.
readonly GLFW_PIN=3.4-3 GLFW_SUITE=trixie GLFW_MIN=3.4
readonly RAYLIB_PIN=6.0+ds-2 RAYLIB_SUITE=sid RAYLIB_MIN=5.5
readonly KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

readonly LISTS=$root/scripts/deps

version_ge() { dpkg --compare-versions "$1" ge "$2"; }

upstream_version() { # 1:6.0+ds-2 -> 6.0
    local v=${1#*:}
    v=${v%-*}
    printf '%s\n' "${v%%[+~]*}"
}

# --------------------------------------------------------------------- the machine's apt

list_debs() { # the packages of the lists NAME...
    local name
    for name in "$@"; do
        [ -r "$LISTS/$name.list" ] || die "no package list $LISTS/$name.list"
        sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$LISTS/$name.list"
    done
}

# The apt-get line that installs the packages, as printed for whoever can be root.
install_line() { printf 'apt-get install --no-install-recommends %s' "$*"; }

cannot_install() { # cannot_install WHY PACKAGE...
    local why=$1
    shift
    die "$why. These packages are missing; as root, run:
    $(install_line "$@")
then run this script again"
}

APT_UPDATED=0
install_debs() { # install_debs PACKAGE...: installs them, as root; one password at most
    local -a as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 ||
            cannot_install "installing packages needs root, and there is no sudo" "$@"
        # sudo asks for a password only where someone can type it.
        sudo -n true 2>/dev/null || { [ -t 0 ] && [ -t 2 ]; } ||
            cannot_install "installing packages needs root, and sudo wants a password" "$@"
        as_root=(sudo)
    fi
    log "installing Debian packages: $*"
    # The lists are read anew once a run. apt-get update does not wait for another apt holding
    # them: a second try after a pause.
    local update="apt-get update -q || { sleep 20; apt-get update -q; }"
    [ "$APT_UPDATED" -eq 0 ] || update=:
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive sh -c "{ $update; } &&
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \"\$@\"" \
        sh "$@" >&2 || cannot_install "apt-get failed (see above)" "$@"
    APT_UPDATED=1
}

ensure_debs() { # installs those of the packages that are not installed yet
    local -a missing=()
    local p
    for p in "$@"; do
        [[ " ${missing[*]-} " == *" $p "* ]] && continue
        [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null)" = "ii " ] || missing+=("$p")
    done
    [ "${#missing[@]}" -eq 0 ] || install_debs "${missing[@]}"
}

# The version apt would install of a package, or nothing: from the lists as they are, which
# the first install of a run has just read anew (on a machine whose lists were never read,
# nothing, and raylib is built with GLFW).
candidate() {
    apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '^(none)$' || true
}

# ------------------------------------------------------------ raylib already installed?

# CMake finds raylib through its pkg-config file, and pkg-config wants the files of a private
# requirement even for a shared library. Debian's libraylib-dev names glfw3 so but does not bring
# glfw3.pc: prints libglfw3-dev when the installed raylib needs a glfw3.pc that is missing.
raylib_glfw_debs() {
    if pkg-config --print-requires-private raylib 2>/dev/null | grep -q '^glfw3' &&
        ! pkg-config --exists glfw3; then
        printf 'libglfw3-dev\n'
    fi
}

# ---------------------------------------------------------------- the private apt

APT_OPTS=()
papt_get() { apt-get "${APT_OPTS[@]}" "$@"; }

# A private apt in DIR whose only sources are the deb-src of the suites we build from.
private_apt() { # private_apt DIR MIRROR
    local dir=$1 mirror=$2 s
    mkdir -p "$dir"/{lists/partial,cache/archives/partial,state,etc/sources.list.d,etc/preferences.d}
    : >"$dir/state/status"
    : >"$dir/etc/sources.list"
    for s in "$GLFW_SUITE" "$RAYLIB_SUITE"; do
        grep -q " $s main\$" "$dir/etc/sources.list" && continue
        printf 'deb-src [signed-by=%s] %s %s main\n' "$KEYRING" "$mirror" "$s" >>"$dir/etc/sources.list"
    done
    APT_OPTS=(-q
        -o "Dir::State=$dir/state" -o "Dir::State::Lists=$dir/lists"
        -o "Dir::State::status=$dir/state/status" -o "Dir::Cache=$dir/cache"
        -o "Dir::Etc::SourceList=$dir/etc/sources.list"
        -o "Dir::Etc::SourceParts=$dir/etc/sources.list.d"
        -o "Dir::Etc::PreferencesParts=$dir/etc/preferences.d"
        -o "Acquire::Languages=none"
        -o "APT::Get::AllowUnauthenticated=false" -o "Acquire::AllowInsecureRepositories=false")
    # apt's unprivileged fetcher cannot enter a cache under root's home: as root, root fetches
    # (every file is still checked against the signed lists).
    if [ "$(id -u)" -eq 0 ]; then APT_OPTS+=(-o "APT::Sandbox::User=root"); fi
    [ -r "$KEYRING" ] || die "$KEYRING is missing: install the debian-archive-keyring package"
    log "reading Debian's source package lists ($GLFW_SUITE, $RAYLIB_SUITE)"
    papt_get update >&2 ||
        die "cannot read verified source lists of $GLFW_SUITE and $RAYLIB_SUITE (see apt above); a newer debian-archive-keyring may be needed"
}

# The version of a source package to fetch: the pinned one when served, else the suite's.
source_version() { # source_version PKG PIN SUITE
    local out v
    if papt_get --print-uris -d source "$1=$2" >/dev/null 2>&1; then
        printf '%s\n' "$2"
        return 0
    fi
    out=$(papt_get --print-uris -d source "$1/$3" 2>/dev/null) || true
    v=$(sed -n "s/^'[^']*' $1_\([^ ]*\)\.dsc .*/\1/p" <<<"$out" | head -n1)
    [ -n "$v" ] || die "Debian serves no source package $1 in $3"
    log "note: $1 $2 is no longer served; taking $3's $1 $v"
    printf '%s\n' "$v"
}

# ------------------------------------------------------------------- the sources

# Fetches and unpacks Debian's source package PKG (the pinned version when served, else the
# suite's) as SOURCES/PKG-VERSION, unless it is there. The folder appears whole or not at all:
# it is unpacked beside it, then renamed.
unpack_source() { # unpack_source SOURCES PKG PIN SUITE MIN
    local sources=$1 pkg=$2 v folder work
    v=$(source_version "$pkg" "$3" "$4")
    version_ge "$(upstream_version "$v")" "$5" || die "Debian's $pkg is $v, older than $5"
    folder=$sources/$pkg-${v#*:}
    if [ -f "$folder/CMakeLists.txt" ]; then
        log "$pkg: the sources of $pkg ${v#*:}, unpacked earlier (the pinned ${3#*:} is gone)"
        return 0
    fi
    work=$(mktemp -d "$sources/.unpack.XXXXXX")
    WORK_DIR=$work
    # apt checks every file against the signed lists; dpkg-source's warning about the maintainers'
    # own signatures (which need debian-keyring) stays in the log.
    (cd "$work" && papt_get -d source "$pkg=$v" >"$work/log" 2>&1 &&
        dpkg-source -x "${pkg}_${v#*:}.dsc" "$work/src" >>"$work/log" 2>&1) || {
        tail -n 40 "$work/log" >&2
        die "cannot fetch and unpack Debian's source package $pkg $v"
    }
    rm -rf "$folder"
    mv "$work/src" "$folder" # same file system: one rename
    rm -rf "$work"
    WORK_DIR=""
    log "$pkg: unpacked Debian's source package $pkg ${v#*:} into $folder"
}

# Unpacks the source packages PKG... into the cache, where the build finds them.
fetch_sources() { # fetch_sources PKG...
    local sources=${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/kestoval/sources pkg
    mkdir -p "$sources"
    # One run at a time per cache; the others wait, then find what it unpacked.
    exec 9>"$sources/.lock"
    flock -n 9 || {
        log "waiting for another deps.sh run to finish"
        flock 9
    }
    trap cleanup EXIT
    rm -rf "$sources"/.unpack.* # left by interrupted runs
    local -a missing=()
    for pkg in "$@"; do
        if [ -f "$sources/$pkg-$(pin "$pkg")/CMakeLists.txt" ]; then
            log "$pkg: the sources of $pkg $(pin "$pkg"), unpacked earlier"
        else
            missing+=("$pkg")
        fi
    done
    [ "${#missing[@]}" -gt 0 ] || return 0
    local mirror
    mirror=$(debian_mirror) ||
        die "on other systems, install raylib $RAYLIB_MIN or newer with its development files, plus cmake, g++ and pkg-config"
    private_apt "$sources/.apt" "$mirror"
    for pkg in "${missing[@]}"; do
        case $pkg in
        raylib) unpack_source "$sources" raylib "$RAYLIB_PIN" "$RAYLIB_SUITE" "$RAYLIB_MIN" ;;
        glfw3) unpack_source "$sources" glfw3 "$GLFW_PIN" "$GLFW_SUITE" "$GLFW_MIN" ;;
        esac
    done
}

pin() { # the pinned version of a source package, without its epoch
    case $1 in
    raylib) printf '%s\n' "${RAYLIB_PIN#*:}" ;;
    glfw3) printf '%s\n' "${GLFW_PIN#*:}" ;;
    esac
}

# ---------------------------------------------------------------------------- main

WORK_DIR=""
cleanup() { if [ -n "$WORK_DIR" ]; then rm -rf "$WORK_DIR"; fi; }

main() {
    local -a lists=(base)
    local a own=0
    for a in "$@"; do
        case $a in
        --test | --lint | --fuzz | --browser | --screen-reader | --engines) lists+=("${a#--}") ;;
        --package | --web | --windows)
            lists+=("${a#--}")
            own=1
            ;;
        -h | --help)
            print_header >&2
            exit 0
            ;;
        *) die "unknown argument: $a (usage: scripts/deps.sh [--test] [--lint] [--fuzz] [--package] [--web] [--browser] [--screen-reader] [--engines] [--windows])" ;;
        esac
    done
    { command -v apt-get && command -v dpkg-query; } >/dev/null 2>&1 ||
        die "this is not Debian: install raylib $RAYLIB_MIN or newer with its development files, cmake, g++ and pkg-config (and the test tools of scripts/deps/test.list), then build with CMake"

    local -a want build sources=()
    mapfile -t want < <(list_debs "${lists[@]}")
    mapfile -t build < <(list_debs build)
    # npm brings Node.js; a Node.js that brings its own npm (NodeSource's) is kept.
    if [[ " ${lists[*]} " == *" web "* ]] && ! command -v npm >/dev/null 2>&1; then want+=(npm); fi
    ensure_debs "${want[@]}"

    # The packages, the web page and Windows always build raylib here: the packages link their
    # own in, with their flags, the page's is compiled by emscripten (which brings a GLFW of its
    # own), Windows' by MinGW-w64.
    local kind
    for kind in package web windows; do
        [[ " ${lists[*]} " == *" $kind "* ]] || continue
        [[ " ${sources[*]-} " == *" raylib "* ]] || sources+=(raylib)
        if [ "$kind" != web ] && [[ " ${sources[*]} " != *" glfw3 "* ]]; then sources+=(glfw3); fi
        if [ "$kind" = package ]; then ensure_debs "${build[@]}"; fi
    done

    # The desktop's raylib, the first of: an installed raylib >= RAYLIB_MIN, as pkg-config sees
    # it; the release's (Debian unstable); raylib built against the release's GLFW >= GLFW_MIN
    # (Debian 13); raylib and GLFW both built (Debian 12). The build (cmake/dependencies.cmake)
    # takes the same. Not looked at for the other kinds alone.
    local v glfw
    if [ "$own" -eq 1 ]; then
        :
    elif pkg-config --atleast-version="$RAYLIB_MIN" raylib; then
        log "raylib: the installed raylib $(pkg-config --modversion raylib)"
    elif v=$(candidate libraylib-dev) && [ -n "$v" ] &&
        version_ge "$(upstream_version "$v")" "$RAYLIB_MIN"; then
        log "raylib: the release's libraylib-dev $v"
        ensure_debs libraylib-dev
    else
        sources+=(raylib)
        v=$(candidate libglfw3-dev)
        if [ -n "$v" ] && version_ge "$(upstream_version "$v")" "$GLFW_MIN"; then
            log "raylib: built from Debian's source package, against the release's libglfw3-dev $v"
            ensure_debs "${build[@]}" libglfw3-dev
        else
            log "raylib: built with GLFW from Debian's source packages (the release's GLFW is older than $GLFW_MIN)"
            sources+=(glfw3)
            ensure_debs "${build[@]}"
        fi
    fi
    if [ "$own" -eq 0 ]; then
        glfw=$(raylib_glfw_debs)
        if [ -n "$glfw" ]; then ensure_debs "$glfw"; fi
    fi
    if [ "${#sources[@]}" -gt 0 ]; then fetch_sources "${sources[@]}"; fi
}

main "$@"
