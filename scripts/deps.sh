#!/usr/bin/env bash
# Installs what building Combat Kestoval needs, and makes sure a raylib >= 5.5 is there for CMake.
#
# Usage:
#   scripts/deps.sh [--test] [--lint] [--fuzz] [--package] [--web] [--browser] [--screen-reader]
#                   [--engines] [--windows]
#   cmake --preset test        (the presets find the raylib this script provides)
#
# The Debian packages of each purpose are listed in scripts/deps/PURPOSE.list, one a line;
# base.list is always installed, build.list when raylib is built here.
#   --test      also the test tools (test.list): Xvfb, xdotool, GoogleTest, Google Benchmark...
#   --lint      also the checkers of the sources (lint.list): clang-format, clang-tidy, the
#               headers clang-tidy reads, and the checker of the scripts.
#   --fuzz      also clang and the libFuzzer runtime (fuzz.list).
#   --package   also the packaging tools (package.list), and make the raylib of the
#               packages: GLFW and raylib always built from Debian's source
#               packages, static, with the flags of package_flags below (Debian's hardening),
#               into the cache's package/ folder, whatever the release ships. Its prefix is the
#               one printed.
#   --web       also emscripten, esbuild, Node.js and npm (web.list), and make the raylib of the
#               web page: raylib built for emscripten (PLATFORM_WEB) from the same Debian source
#               package, into the cache's web/ folder. Its prefix is the one printed.
#   --browser   also Debian's chromium, which the page's tests drive, and nginx, which serves
#               the page to it as a host does (browser.list).
#   --screen-reader
#               also Orca, speech-dispatcher with espeak-ng and what they run on, for the
#               page's screen-reader tests (screen-reader.list).
#   --engines   also Firefox ESR, WebKitGTK's WebDriver, Xvfb and xdotool, for the page's tests
#               in the other engines (engines.list).
#   --windows   also MinGW-w64, Wine, icoutils and evilwm (windows.list), and make the libraries
#               of the Windows build: GLFW, raylib and GoogleTest cross-built from Debian's
#               source packages, static, with the repository's cmake/mingw-w64-x86_64.cmake
#               (whose flags harden GLFW and raylib), into a folder of the cache's windows/
#               named by that file's digest. Its prefix is the one printed.
#   -h, --help  print this header.
#
# stdout gets at most one line: the prefix of a raylib built into the cache, for CMake's
# CMAKE_PREFIX_PATH (the presets look there by themselves). Nothing is printed there when the
# machine's own raylib is used. A line "deps.sh: raylib: ..." on stderr says which way was
# taken; progress goes to stderr too.
#
# Root only when something is missing: what is installed is looked at first (dpkg's own
# database), and when nothing is missing no sudo and no apt-get runs. Missing packages are
# installed with apt-get, as root, or through sudo when it needs no password or can ask for one
# at a terminal; otherwise the script stops and prints the apt-get line to run as root.
#
# The ways, tried in this order, so that every run makes the same choice as the first:
#   1. a raylib >= 5.5 already installed, as pkg-config sees it: it is used;
#   2. a raylib built by an earlier run, in ${XDG_CACHE_HOME:-~/.cache}/kestoval/deps: reused;
#   3. the release packages raylib >= 5.5 (Debian unstable): libraylib-dev is installed;
#   4. the release packages GLFW >= 3.4 (Debian 13): libglfw3-dev is installed, and raylib is
#      built from Debian's source package against it, into the cache;
#   5. otherwise (Debian 12): GLFW and raylib are both built from Debian's source packages.
# Built libraries are static; an install is moved into place only once it is complete.
# With --package, only ways 2 and 5 are taken, in a cache of their own; --web and --windows
# have their own too.
#
# Source packages come through a private apt kept in the cache (its own sources, lists and
# state): the machine's apt configuration is read, never changed. Its sources name the Debian mirror that apt reports for
# the machine, and are signed-by Debian's archive keyring: signatures are always checked.
#
# Environment:
#   XDG_CACHE_HOME       where the cache folder goes (default ~/.cache)
#   KESTOVAL_DEPS_JOBS   parallel build jobs (default: nproc)
set -euo pipefail

# Debian's source packages that are built, pinned; the suite's current one when the pin is gone.
readonly GLFW_PIN=3.4-3 GLFW_SUITE=trixie GLFW_MIN=3.4
readonly RAYLIB_PIN=6.0+ds-2 RAYLIB_SUITE=sid RAYLIB_MIN=5.5
readonly GTEST_PIN=1.16.0-1 GTEST_SUITE=trixie
readonly KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

LISTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/deps
readonly LISTS

log() { printf 'deps.sh: %s\n' "$*" >&2; }
die() {
  log "error: $*"
  exit 1
}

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

# The machine's Debian archive, as apt reports it: the first one that is not the security one.
debian_mirror() {
  local uri
  # shellcheck disable=SC2016 # apt's own $(FIELD) format
  uri=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Identifier: Packages' |
    head -n1)
  [ -n "$uri" ] || die "apt names no Debian archive: on other systems, install raylib $RAYLIB_MIN or newer with its development files, plus cmake, g++ and pkg-config"
  printf '%s\n' "${uri%/}"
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

# ---------------------------------------------------------------------- the cache

# A finished prefix holds raylib, and GLFW too unless it was built against the release's GLFW.
prefix_complete() {
  [ -f "$1/.kestoval-deps" ] && [ -f "$1/lib/libraylib.a" ] && [ -f "$1/include/raylib.h" ] &&
    [ -f "$1/lib/cmake/raylib/raylib-config.cmake" ] &&
    { grep -qx 'glfw3=system' "$1/.kestoval-deps" || [ -f "$1/lib/cmake/glfw3/glfw3Config.cmake" ]; }
}

finished_prefix() { # the newest finished prefix in the cache
  local d best=""
  for d in "$1"/raylib-*; do
    prefix_complete "$d" || continue
    if [ -z "$best" ] || version_ge "${d##*/raylib-}" "${best##*/raylib-}"; then best=$d; fi
  done
  [ -n "$best" ] && printf '%s\n' "$best"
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
  for s in "$GLFW_SUITE" "$RAYLIB_SUITE" "$GTEST_SUITE"; do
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

# ---------------------------------------------------------------------- the build

# The flags a Debian package is built with, exported as CFLAGS, CPPFLAGS, CXXFLAGS and LDFLAGS:
# dpkg-buildflags' with every hardening feature, plus the stack clash and control flow
# protections that Debian 13 adds by default. Paths under DIR are written as "." in what is
# compiled. scripts/package.sh builds the game with the same.
package_flags() { # package_flags DIR
  local protect="-fstack-clash-protection -fcf-protection"
  eval "$(cd "$1" && DEB_BUILD_MAINT_OPTIONS=hardening=+all \
    DEB_CFLAGS_MAINT_APPEND="$protect" DEB_CXXFLAGS_MAINT_APPEND="$protect" \
    dpkg-buildflags --export=sh)"
}

run_logged() { # run_logged LOG CMD...: output to LOG, its end shown on failure
  local logf=$1
  shift
  "$@" >>"$logf" 2>&1 || {
    tail -n 40 "$logf" >&2
    die "failed: $*"
  }
}

# Builds raylib (and GLFW unless the release's is used) into DEPS; prints the prefix. HARDENED
# builds both with the packages' flags.
build_raylib() { # build_raylib DEPS MIRROR OWN_GLFW(0|1) [HARDENED(0|1)]
  local deps=$1 mirror=$2 own_glfw=$3 hardened=${4:-0}
  private_apt "$deps/apt" "$mirror"
  local raylib_v glfw_v="" work
  raylib_v=$(source_version raylib "$RAYLIB_PIN" "$RAYLIB_SUITE")
  version_ge "$(upstream_version "$raylib_v")" "$RAYLIB_MIN" ||
    die "Debian's raylib is $raylib_v, older than $RAYLIB_MIN"
  if [ "$own_glfw" -eq 1 ]; then
    glfw_v=$(source_version glfw3 "$GLFW_PIN" "$GLFW_SUITE")
    version_ge "$(upstream_version "$glfw_v")" "$GLFW_MIN" ||
      die "Debian's glfw3 is $glfw_v, older than $GLFW_MIN"
  fi
  local prefix
  prefix=$deps/raylib-$(upstream_version "$raylib_v")
  work=$(mktemp -d "$deps/.build.XXXXXX")
  WORK_DIR=$work
  local logf=$work/build.log jobs=${KESTOVAL_DEPS_JOBS:-$(nproc)}
  local stage=$work/stage
  mkdir -p "$work/dl"

  (cd "$work/dl" && run_logged "$logf" papt_get -d source "raylib=$raylib_v" \
    ${glfw_v:+"glfw3=$glfw_v"})
  # apt checked every file against the signed lists; dpkg-source's warning about the
  # maintainers' own signatures (which need debian-keyring) stays in the log.
  run_logged "$logf" dpkg-source -x "$work/dl/raylib_${raylib_v#*:}.dsc" "$work/raylib-src"

  # Configured for the final prefix, installed with DESTDIR beside it, moved when all is done.
  local -a common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF)
  if [ "$hardened" -eq 1 ]; then
    # The optimization is dpkg-buildflags' (-O2, which fortification needs); Release adds only
    # NDEBUG. The build folder's random name does not reach the libraries.
    (
      package_flags "$work"
      # shellcheck disable=SC2153 # exported by package_flags
      printf '%s\n' "$CFLAGS $CPPFLAGS" "$LDFLAGS"
    ) >"$work/flags"
    local cflags ldflags
    cflags=$(sed -n 1p "$work/flags")
    ldflags=$(sed -n 2p "$work/flags")
    log "hardened flags: $cflags"
    common+=(-DCMAKE_C_FLAGS="$cflags" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags")
  fi
  if [ "$hardened" -eq 0 ] && command -v ccache >/dev/null 2>&1; then
    # Through ccache where the test set-up installed it, the build folder's random name left out
    # of what it hashes: a new machine whose compiler cache is kept (scripts/fresh-check.sh)
    # compiles GLFW and raylib once. The packages' hardened build always compiles anew.
    common+=("-DCMAKE_C_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$work;CCACHE_NOHASHDIR=true;ccache")
  fi
  local -a find_glfw=()
  if [ -n "$glfw_v" ]; then
    run_logged "$logf" dpkg-source -x "$work/dl/glfw3_${glfw_v#*:}.dsc" "$work/glfw-src"
    log "building GLFW $(upstream_version "$glfw_v") (static, X11) with $jobs jobs"
    run_logged "$logf" cmake -S "$work/glfw-src" -B "$work/glfw-build" "${common[@]}" \
      -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DGLFW_BUILD_DOCS=OFF \
      -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_INSTALL=ON
    run_logged "$logf" cmake --build "$work/glfw-build" --parallel "$jobs"
    DESTDIR=$stage run_logged "$logf" cmake --install "$work/glfw-build"
    find_glfw=(-DCMAKE_PREFIX_PATH="$stage$prefix" -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON)
  fi
  log "building raylib $(upstream_version "$raylib_v") (static, external GLFW) with $jobs jobs"
  run_logged "$logf" cmake -S "$work/raylib-src" -B "$work/raylib-build" "${common[@]}" \
    "${find_glfw[@]+"${find_glfw[@]}"}" -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON \
    -DBUILD_EXAMPLES=OFF -DWITH_PIC=ON -DOpenGL_GL_PREFERENCE=GLVND
  run_logged "$logf" cmake --build "$work/raylib-build" --parallel "$jobs"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/raylib-build"

  printf 'raylib=%s\nglfw3=%s\n' "$raylib_v" "${glfw_v:-system}" >"$stage$prefix/.kestoval-deps"
  prefix_complete "$stage$prefix" || die "the install is incomplete (log: $logf)"
  rm -rf "$prefix"
  mv "$stage$prefix" "$prefix" # same file system: atomic
  log "installed into $prefix"
  printf '%s\n' "$prefix"
}

# Builds raylib for the web page with emscripten into DEPS; prints the prefix. raylib's web
# platform calls two GLFW functions that emscripten's GLFW lacks: the repository's
# src/platform/web/glfw_stand_ins.h declares them, and is part of what the prefix was built from.
build_raylib_web() { # build_raylib_web DEPS MIRROR STAND_INS
  local deps=$1 mirror=$2 stand_ins=$3
  private_apt "$deps/apt" "$mirror"
  local raylib_v work prefix
  raylib_v=$(source_version raylib "$RAYLIB_PIN" "$RAYLIB_SUITE")
  prefix=$deps/raylib-$(upstream_version "$raylib_v")
  work=$(mktemp -d "$deps/.build.XXXXXX")
  WORK_DIR=$work
  local logf=$work/build.log jobs=${KESTOVAL_DEPS_JOBS:-$(nproc)} stage=$work/stage
  mkdir -p "$work/dl"
  (cd "$work/dl" && run_logged "$logf" papt_get -d source "raylib=$raylib_v")
  run_logged "$logf" dpkg-source -x "$work/dl/raylib_${raylib_v#*:}.dsc" "$work/raylib-src"
  cp "$stand_ins" "$work/glfw_stand_ins.h"
  log "building raylib $(upstream_version "$raylib_v") for the web (emscripten) with $jobs jobs"
  # Smallest code (the page downloads it); the build folder's name does not reach the library.
  run_logged "$logf" emcmake cmake -S "$work/raylib-src" -B "$work/raylib-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DPLATFORM=Web -DBUILD_EXAMPLES=OFF \
    "-DCMAKE_C_FLAGS=-include $work/glfw_stand_ins.h -ffile-prefix-map=$work=."
  run_logged "$logf" cmake --build "$work/raylib-build" --parallel "$jobs"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/raylib-build"
  printf 'raylib=%s\nglfw3=emscripten\nstand-ins=%s\n' "$raylib_v" \
    "$(sha256sum "$stand_ins" | cut -d' ' -f1)" >"$stage$prefix/.kestoval-deps"
  if [ ! -f "$stage$prefix/lib/libraylib.a" ] || [ ! -f "$stage$prefix/include/raylib.h" ]; then
    die "the install is incomplete (log: $logf)"
  fi
  rm -rf "$prefix"
  mv "$stage$prefix" "$prefix"
  log "installed into $prefix"
  printf '%s\n' "$prefix"
}

# The folder of DEPS for the Windows libraries built with TOOLCHAIN: named by the file's digest,
# so that a changed file (its flags) builds them anew beside the libraries of the old one, which
# stay for the builds that use them.
windows_key_dir() { # windows_key_dir DEPS TOOLCHAIN
  printf '%s/%s\n' "$1" "$(sha256sum "$2" | cut -c1-16)"
}

# Builds GLFW, raylib and GoogleTest for Windows with MinGW-w64 into DEPS; prints the prefix. The
# repository's toolchain file is part of what the prefix was built from: its C flags harden GLFW
# and raylib, and the flags each was compiled with are written in the prefix's note.
build_windows_libs() { # build_windows_libs DEPS MIRROR TOOLCHAIN
  local deps=$1 mirror=$2 toolchain=$3
  private_apt "$deps/apt" "$mirror"
  local raylib_v glfw_v gtest_v work prefix
  raylib_v=$(source_version raylib "$RAYLIB_PIN" "$RAYLIB_SUITE")
  glfw_v=$(source_version glfw3 "$GLFW_PIN" "$GLFW_SUITE")
  gtest_v=$(source_version googletest "$GTEST_PIN" "$GTEST_SUITE")
  version_ge "$(upstream_version "$raylib_v")" "$RAYLIB_MIN" ||
    die "Debian's raylib is $raylib_v, older than $RAYLIB_MIN"
  version_ge "$(upstream_version "$glfw_v")" "$GLFW_MIN" ||
    die "Debian's glfw3 is $glfw_v, older than $GLFW_MIN"
  prefix=$(windows_key_dir "$deps" "$toolchain")/raylib-$(upstream_version "$raylib_v")
  work=$(mktemp -d "$deps/.build.XXXXXX")
  WORK_DIR=$work
  local logf=$work/build.log jobs=${KESTOVAL_DEPS_JOBS:-$(nproc)} stage=$work/stage
  mkdir -p "$work/dl"
  (cd "$work/dl" && run_logged "$logf" papt_get -d source "raylib=$raylib_v" "glfw3=$glfw_v" \
    "googletest=$gtest_v")
  run_logged "$logf" dpkg-source -x "$work/dl/raylib_${raylib_v#*:}.dsc" "$work/raylib-src"
  run_logged "$logf" dpkg-source -x "$work/dl/glfw3_${glfw_v#*:}.dsc" "$work/glfw-src"
  run_logged "$logf" dpkg-source -x "$work/dl/googletest_${gtest_v#*:}.dsc" "$work/gtest-src"
  # Configured for the final prefix, installed with DESTDIR beside it; each library finds the
  # ones before it in the stage. The build folder's random name does not reach the libraries:
  # the map comes through CFLAGS and CXXFLAGS, which CMake puts before the toolchain's flags
  # (a CMAKE_C_FLAGS given here would replace them). The caller's own flags are not taken.
  local -a common=(env -u LDFLAGS -u CPPFLAGS "CFLAGS=-ffile-prefix-map=$work=."
    "CXXFLAGS=-ffile-prefix-map=$work=." cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$stage$prefix"
    -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON)
  log "building GLFW $(upstream_version "$glfw_v") for Windows (static, Win32) with $jobs jobs"
  run_logged "$logf" "${common[@]}" -S "$work/glfw-src" -B "$work/glfw-build" \
    -DGLFW_BUILD_DOCS=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_INSTALL=ON
  grep -q 'Including Win32 support' "$logf" || die "GLFW was configured without Win32 (log: $logf)"
  run_logged "$logf" cmake --build "$work/glfw-build" --parallel "$jobs"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/glfw-build"
  log "building raylib $(upstream_version "$raylib_v") for Windows (static, external GLFW) with $jobs jobs"
  run_logged "$logf" "${common[@]}" -S "$work/raylib-src" -B "$work/raylib-build" \
    -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON -DBUILD_EXAMPLES=OFF
  run_logged "$logf" cmake --build "$work/raylib-build" --parallel "$jobs"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/raylib-build"
  log "building GoogleTest $(upstream_version "$gtest_v") for Windows (static) with $jobs jobs"
  run_logged "$logf" "${common[@]}" -S "$work/gtest-src" -B "$work/gtest-build" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  run_logged "$logf" cmake --build "$work/gtest-build" --parallel "$jobs"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/gtest-build"
  # The licences of what the program links in, for its package.
  mkdir -p "$stage$prefix/share/licenses"
  cp "$work/raylib-src/LICENSE" "$stage$prefix/share/licenses/raylib.txt"
  cp "$work/glfw-src/LICENSE.md" "$stage$prefix/share/licenses/glfw.txt"
  printf 'raylib=%s\nglfw3=%s\ngoogletest=%s\ntoolchain=%s\nglfw3-cflags=%s\nraylib-cflags=%s\n' \
    "$raylib_v" "$glfw_v" "$gtest_v" "$(sha256sum "$toolchain" | cut -d' ' -f1)" \
    "$(built_c_flags "$work/glfw-build" "$work")" "$(built_c_flags "$work/raylib-build" "$work")" \
    >"$stage$prefix/.kestoval-deps"
  windows_prefix_complete "$stage$prefix" || die "the install is incomplete (log: $logf)"
  rm -rf "$prefix"
  mkdir -p "${prefix%/*}"
  mv "$stage$prefix" "$prefix"
  log "installed into $prefix"
  printf '%s\n' "$prefix"
}

# The C flags a build folder compiled with, as its CMake cache holds them, the build folder's map
# left out.
built_c_flags() { # built_c_flags BUILD WORK
  sed -n 's/^CMAKE_C_FLAGS:STRING=//p' "$1/CMakeCache.txt" |
    sed "s|-ffile-prefix-map=$2=\. *||"
}

windows_prefix_complete() {
  [ -f "$1/.kestoval-deps" ] && [ -f "$1/lib/libraylib.a" ] && [ -f "$1/include/raylib.h" ] &&
    [ -f "$1/lib/libglfw3.a" ] && [ -f "$1/lib/cmake/GTest/GTestConfig.cmake" ] &&
    [ -f "$1/share/licenses/raylib.txt" ] && [ -f "$1/share/licenses/glfw.txt" ]
}

# The Windows libraries built earlier with the same toolchain file, if there are.
finished_windows_prefix() { # finished_windows_prefix DEPS TOOLCHAIN
  local d digest
  digest=$(sha256sum "$2" | cut -d' ' -f1)
  for d in "$(windows_key_dir "$1" "$2")"/raylib-*; do
    windows_prefix_complete "$d" || continue
    grep -qx "toolchain=$digest" "$d/.kestoval-deps" || continue
    printf '%s\n' "$d"
    return 0
  done
  return 1
}

# The web's raylib built earlier from the same stand-ins, if there is one.
finished_web_prefix() { # finished_web_prefix DEPS STAND_INS
  local d digest
  digest=$(sha256sum "$2" | cut -d' ' -f1)
  for d in "$1"/raylib-*; do
    if [ ! -f "$d/lib/libraylib.a" ] || [ ! -f "$d/include/raylib.h" ] ||
      ! grep -qx "stand-ins=$digest" "$d/.kestoval-deps" 2>/dev/null; then
      continue
    fi
    printf '%s\n' "$d"
    return 0
  done
  return 1
}

# ---------------------------------------------------------------------------- main

WORK_DIR=""
cleanup() { if [ -n "$WORK_DIR" ]; then rm -rf "$WORK_DIR"; fi; }

main() {
  local -a lists=(base)
  local a package=0 web=0 windows=0
  for a in "$@"; do
    case $a in
      --test | --lint | --fuzz | --browser | --screen-reader | --engines) lists+=("${a#--}") ;;
      --package)
        lists+=(package)
        package=1
        ;;
      --web)
        lists+=(web)
        web=1
        ;;
      --windows)
        lists+=(windows)
        windows=1
        ;;
      -h | --help)
        sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
        exit 0
        ;;
      *) die "unknown argument: $a (usage: scripts/deps.sh [--test] [--lint] [--fuzz] [--package] [--web] [--browser] [--screen-reader] [--engines] [--windows])" ;;
    esac
  done
  { command -v apt-get && command -v dpkg-query; } >/dev/null 2>&1 ||
    die "this is not Debian: install raylib $RAYLIB_MIN or newer with its development files, cmake, g++ and pkg-config (and the test tools of scripts/deps/test.list), then build with CMake"

  [ $((web + package + windows)) -le 1 ] ||
    die "--web, --package and --windows each make a raylib of their own: ask for one"

  local -a want build
  mapfile -t want < <(list_debs "${lists[@]}")
  mapfile -t build < <(list_debs build)
  # npm brings Node.js; a Node.js that brings its own npm (NodeSource's) is kept.
  if [ "$web" -eq 1 ] && ! command -v npm >/dev/null 2>&1; then want+=(npm); fi

  # 1. The machine's own raylib (never for the packages, which link their own in, nor for the
  # web, which needs one built by emscripten), as pkg-config sees it once it is installed.
  if [ $((package + web + windows)) -eq 0 ]; then
    ensure_debs "${want[@]}"
    if pkg-config --atleast-version="$RAYLIB_MIN" raylib; then
      log "raylib: the installed raylib $(pkg-config --modversion raylib) ($(pkg-config --variable=pcfiledir raylib)/raylib.pc)"
      local glfw
      glfw=$(raylib_glfw_debs)
      if [ -n "$glfw" ]; then ensure_debs "$glfw"; fi
      return 0
    fi
  fi

  local deps=${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/kestoval/deps
  mkdir -p "$deps"
  # One run at a time per cache; the others wait, then take its result.
  exec 9>"$deps/.lock"
  flock -n 9 || {
    log "waiting for another deps.sh run to finish"
    flock 9
  }
  trap cleanup EXIT
  rm -rf "$deps"/.build.* "$deps"/package/.build.* "$deps"/windows/.build.* # left by interrupted runs

  local prefix
  if [ "$web" -eq 1 ]; then
    local stand_ins
    stand_ins=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src/platform/web/glfw_stand_ins.h
    ensure_debs "${want[@]}" dpkg-dev xz-utils
    if prefix=$(finished_web_prefix "$deps/web" "$stand_ins"); then
      log "raylib for the web: reusing $(tr '\n' ' ' <"$prefix/.kestoval-deps")built earlier in $prefix"
      printf '%s\n' "$prefix"
      return 0
    fi
    log "raylib for the web: built by emscripten from Debian's source package"
    mkdir -p "$deps/web"
    rm -rf "$deps"/web/.build.*
    build_raylib_web "$deps/web" "$(debian_mirror)" "$stand_ins"
    return 0
  fi
  if [ "$windows" -eq 1 ]; then
    local toolchain
    toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake
    ensure_debs "${want[@]}"
    if prefix=$(finished_windows_prefix "$deps/windows" "$toolchain"); then
      log "libraries for Windows: reusing $(tr '\n' ' ' <"$prefix/.kestoval-deps")built earlier in $prefix"
      printf '%s\n' "$prefix"
      return 0
    fi
    log "libraries for Windows: GLFW, raylib and GoogleTest cross-built from Debian's source packages"
    mkdir -p "$deps/windows"
    build_windows_libs "$deps/windows" "$(debian_mirror)" "$toolchain"
    return 0
  fi
  if [ "$package" -eq 1 ]; then
    # The packages' raylib and GLFW: static and hardened on every release, so that the program
    # needs neither of them installed.
    ensure_debs "${want[@]}" "${build[@]}"
    if prefix=$(finished_prefix "$deps/package"); then
      log "raylib for the packages: reusing $(tr '\n' ' ' <"$prefix/.kestoval-deps")built earlier in $prefix"
      printf '%s\n' "$prefix"
      return 0
    fi
    log "raylib for the packages: GLFW and raylib built from Debian's source packages, hardened"
    mkdir -p "$deps/package"
    build_raylib "$deps/package" "$(debian_mirror)" 1 1
    return 0
  fi

  # 2. A raylib built by an earlier run.
  if prefix=$(finished_prefix "$deps"); then
    log "raylib: reusing $(tr '\n' ' ' <"$prefix/.kestoval-deps")built earlier in $prefix"
    grep -qx 'glfw3=system' "$prefix/.kestoval-deps" && build+=(libglfw3-dev)
    ensure_debs "${build[@]}"
    printf '%s\n' "$prefix"
    return 0
  fi

  local v
  # 3. The release's raylib.
  v=$(candidate libraylib-dev)
  if [ -n "$v" ] && version_ge "$(upstream_version "$v")" "$RAYLIB_MIN"; then
    log "raylib: the release's libraylib-dev $v"
    ensure_debs libraylib-dev
    local glfw
    glfw=$(raylib_glfw_debs)
    if [ -n "$glfw" ]; then ensure_debs "$glfw"; fi
    return 0
  fi
  # 4. The release's GLFW, raylib built against it; 5. both built.
  local own_glfw=1
  v=$(candidate libglfw3-dev)
  if [ -n "$v" ] && version_ge "$(upstream_version "$v")" "$GLFW_MIN"; then
    log "raylib: built from Debian's source package, against the release's libglfw3-dev $v"
    own_glfw=0
    build+=(libglfw3-dev)
  else
    log "raylib: built with GLFW from Debian's source packages (the release's GLFW is older than $GLFW_MIN)"
  fi
  ensure_debs "${build[@]}"
  build_raylib "$deps" "$(debian_mirror)" "$own_glfw"
}

main "$@"
