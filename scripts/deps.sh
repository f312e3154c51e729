#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Combat Kestoval needs, and
# makes sure a raylib >= 5.5 is available to CMake.
#
# Usage:
#   prefix=$(scripts/deps.sh [--test])
#   cmake -S . -B build ${prefix:+-DCMAKE_PREFIX_PATH="$prefix"}
#
#   --test   also install the test tools: Xvfb (xvfb-run), xauth, xdotool,
#            x11-utils, GoogleTest, Google Benchmark, ImageMagick (`import`).
#   -h, --help  print this header.
#
# Output: stdout gets at most one line, the install prefix of the raylib it
# built, to be given to CMake as CMAKE_PREFIX_PATH. It prints nothing on stdout
# when a raylib >= 5.5 is already installed on the machine (pkg-config or a
# CMake package in the standard places): then CMake finds it by itself. All
# progress and messages go to stderr. Exit status is non-zero on any failure.
#
# What it does:
#   1. raylib >= 5.5 already installed: only installs what is missing of the
#      tools (and, with --test, of the test tools), on Debian with apt-get.
#   2. Otherwise, on Debian (or a derivative that lists a Debian mirror):
#      installs the missing build and run-time packages with apt-get (sudo when
#      not root), then builds GLFW and raylib as static libraries from Debian's
#      own source packages (glfw3 3.4-3 of trixie, raylib 6.0+ds-2 of sid;
#      when a pinned version is no longer served, the suite's current one, but
#      never a raylib older than 5.5 or a GLFW older than 3.4), and installs
#      them into ${XDG_CACHE_HOME:-$HOME/.cache}/kestoval/deps/raylib-VERSION.
#      A finished prefix there is reused at once on later runs. The install is
#      moved into place only when complete, so an interrupted run leaves none.
#   3. Anywhere else: stops before installing anything, saying what to install.
#
# The source packages come through a private apt configuration kept under the
# cache folder (its own sources list, lists, cache and state); the machine's
# apt configuration is only read, to learn its Debian mirror, never changed.
# Signatures stay checked: the private sources are signed-by Debian's archive
# keyring. If that keyring cannot verify a suite, the script fetches the newest
# debian-archive-keyring package from a suite it can verify, through the same
# private, verified apt, and retries with that; it never turns checking off.
#
# Environment:
#   XDG_CACHE_HOME             where the cache folder goes (default ~/.cache)
#   KESTOVAL_DEBIAN_MIRROR     Debian mirror URI to use instead of the one read
#                              from the apt sources
#   KESTOVAL_DEPS_JOBS         parallel build jobs (default: nproc)
set -euo pipefail

readonly GLFW_SRC=glfw3 GLFW_PIN=3.4-3 GLFW_SUITE=trixie GLFW_MIN=3.4
readonly RAYLIB_SRC=raylib RAYLIB_PIN=6.0+ds-2 RAYLIB_SUITE=sid RAYLIB_MIN=5.5
readonly SYSTEM_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

readonly BASE_PKGS=(cmake pkg-config g++ make)
readonly BUILD_PKGS=(libgl-dev libx11-dev libxcursor-dev libxi-dev libxinerama-dev
  libxrandr-dev libsm-dev libice-dev libxext-dev dpkg-dev xz-utils)
readonly RUN_PKGS=(libgl1 libglx-mesa0 libgl1-mesa-dri)
readonly TEST_PKGS=(xvfb xauth xdotool x11-utils libgtest-dev libbenchmark-dev imagemagick)

log() { printf 'deps.sh: %s\n' "$*" >&2; }
die() {
  log "error: $*"
  exit 1
}

usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
}

# ---------------------------------------------------------------- helpers

version_ge() { # version_ge A B: A >= B (dpkg ordering, also fine for plain x.y)
  dpkg --compare-versions "$1" ge "$2" 2>/dev/null && return 0
  [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | head -n1)" = "$2" ]
}

upstream_version() { # 1:6.0+ds-2 -> 6.0
  local v=${1#*:}
  v=${v%-*}
  v=${v%%[+~]*}
  printf '%s\n' "$v"
}

is_debian() {
  [ -r /etc/os-release ] || return 1
  local id id_like
  # shellcheck disable=SC1091
  id=$(. /etc/os-release && printf '%s' "${ID:-}")
  # shellcheck disable=SC1091
  id_like=$(. /etc/os-release && printf '%s' "${ID_LIKE:-}")
  [ "$id" = debian ] || [[ " $id_like " == *" debian "* ]]
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    die "need root to run: $* (no sudo found). Run it as root, or install the packages named above, then run this script again."
  fi
}

missing_debs() { # prints the packages of "$@" that are not installed
  local installed
  installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null |
    awk '$1 == "ii" { print $2 }' || true)
  local p
  for p in "$@"; do
    grep -qxF "$p" <<<"$installed" || printf '%s\n' "$p"
  done
}

ensure_debs() {
  local -a want=() missing=()
  local p
  for p in "$@"; do
    [[ " ${want[*]-} " == *" $p "* ]] || want+=("$p")
  done
  mapfile -t missing < <(missing_debs "${want[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0
  log "installing Debian packages: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 ||
    die "apt-get update failed"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" >&2 || die "apt-get install failed for: ${missing[*]}"
}

# ------------------------------------------------- raylib already installed?

system_raylib_version() { # prints the version of an installed raylib >= 5.5
  if command -v pkg-config >/dev/null 2>&1 &&
    pkg-config --atleast-version="$RAYLIB_MIN" raylib 2>/dev/null; then
    pkg-config --modversion raylib
    return 0
  fi
  local f v multiarch=""
  command -v gcc >/dev/null 2>&1 && multiarch=$(gcc -print-multiarch 2>/dev/null || true)
  for f in /usr/local/lib/cmake /usr/local/lib64/cmake /usr/local/share/cmake \
    ${multiarch:+/usr/local/lib/$multiarch/cmake /usr/lib/$multiarch/cmake} \
    /usr/lib/cmake /usr/lib64/cmake /usr/share/cmake; do
    f=$f/raylib/raylib-config-version.cmake
    [ -r "$f" ] || continue
    v=$(sed -n 's/^ *set *( *PACKAGE_VERSION *"\([^"]*\)".*/\1/p' "$f" | head -n1)
    if [ -n "$v" ] && version_ge "$v" "$RAYLIB_MIN"; then
      printf '%s\n' "$v"
      return 0
    fi
  done
  return 1
}

non_test_tools_missing() { # for machines without apt: what of the test tools is absent
  local -a miss=()
  command -v Xvfb >/dev/null 2>&1 || miss+=("Xvfb (xvfb-run)")
  command -v xdotool >/dev/null 2>&1 || miss+=(xdotool)
  command -v import >/dev/null 2>&1 || miss+=("ImageMagick (import)")
  local cxx=${CXX:-c++}
  if command -v "$cxx" >/dev/null 2>&1; then
    printf '#include <gtest/gtest.h>\n' | "$cxx" -std=c++20 -E -x c++ - >/dev/null 2>&1 ||
      miss+=("GoogleTest (development files)")
    printf '#include <benchmark/benchmark.h>\n' | "$cxx" -std=c++20 -E -x c++ - >/dev/null 2>&1 ||
      miss+=("Google Benchmark (development files)")
  fi
  printf '%s\n' "${miss[@]+"${miss[@]}"}"
}

# ------------------------------------------------------------- the mirror

# Prints the first Debian mirror named by the machine's apt sources: the URI
# of the first enabled entry whose suite is a Debian release (not -security).
debian_mirror() {
  if [ -n "${KESTOVAL_DEBIAN_MIRROR:-}" ]; then
    printf '%s\n' "${KESTOVAL_DEBIAN_MIRROR%/}"
    return 0
  fi
  # apt reads sources.list first, then the parts in alphabetical order.
  local -a files=() parts=()
  local f
  [ -r /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -r "$f" ] && parts+=("$f")
  done
  if [ "${#parts[@]}" -gt 0 ]; then
    mapfile -t parts < <(printf '%s\n' "${parts[@]}" | LC_ALL=C sort)
    files+=("${parts[@]}")
  fi
  [ "${#files[@]}" -eq 0 ] && return 1
  local uri
  uri=$(awk '
    function debian_suite(s) {
      if (s ~ /-security$/ || s ~ /\/updates$/) return 0
      sub(/-(updates|backports|backports-sloppy|proposed-updates)$/, "", s)
      return s ~ /^(sid|unstable|testing|stable|oldstable|oldoldstable|experimental|buster|bullseye|bookworm|trixie|forky|duke)$/
    }
    function good_uri(u) { return u !~ /^cdrom:/ && u !~ /debian-security\/?$/ }
    function flush(   i, j, nu, ns, us, ss) {
      if (inst && enabled && (types ~ /(^|[ \t])deb(-src)?([ \t]|$)/)) {
        nu = split(uris, us, /[ \t]+/); ns = split(suites, ss, /[ \t]+/)
        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
          if (us[i] != "" && good_uri(us[i]) && debian_suite(ss[j])) { print us[i]; done = 1; exit }
      }
      inst = 0; enabled = 1; types = ""; uris = ""; suites = ""
    }
    FNR == 1 { flush(); deb822 = (FILENAME ~ /\.sources$/) }
    /^[ \t]*#/ { next }
    !deb822 {
      line = $0; sub(/#.*/, "", line); gsub(/\[[^]]*\]/, " ", line)
      n = split(line, w, /[ \t]+/); k = 1; if (w[1] == "") k = 2
      if ((w[k] == "deb" || w[k] == "deb-src") && good_uri(w[k+1]) && debian_suite(w[k+2])) { print w[k+1]; done = 1; exit }
      next
    }
    /^[ \t]*$/ { flush(); next }
    {
      inst = 1
      key = tolower($0); sub(/:.*/, "", key)
      val = $0; sub(/^[^:]*:[ \t]*/, "", val)
      if (key == "types") types = val
      else if (key == "uris") uris = val
      else if (key == "suites") suites = val
      else if (key == "enabled" && tolower(val) ~ /^(no|false|0)/) enabled = 0
    }
    END { if (deb822 && !done) flush() }
  ' "${files[@]}")
  [ -n "$uri" ] || return 1
  printf '%s\n' "${uri%/}"
}

# ---------------------------------------------------------- private apt

APT_DIR=""
APT_OPTS=()

private_apt_setup() { # private_apt_setup DIR
  APT_DIR=$1
  mkdir -p "$APT_DIR"/{lists/partial,cache/archives/partial,state,etc/sources.list.d,etc/preferences.d,etc/trusted.gpg.d}
  : >"$APT_DIR/state/status"
  APT_OPTS=(
    -o "Dir::State=$APT_DIR/state"
    -o "Dir::State::Lists=$APT_DIR/lists"
    -o "Dir::State::status=$APT_DIR/state/status"
    -o "Dir::Cache=$APT_DIR/cache"
    -o "Dir::Etc::SourceList=$APT_DIR/etc/sources.list"
    -o "Dir::Etc::SourceParts=$APT_DIR/etc/sources.list.d"
    -o "Dir::Etc::Preferences=$APT_DIR/etc/preferences"
    -o "Dir::Etc::PreferencesParts=$APT_DIR/etc/preferences.d"
    -o "Dir::Etc::Trusted=$APT_DIR/etc/trusted.gpg"
    -o "Dir::Etc::TrustedParts=$APT_DIR/etc/trusted.gpg.d"
    -o "Acquire::Languages=none"
    -o "APT::Get::AllowUnauthenticated=false"
    -o "Acquire::AllowInsecureRepositories=false"
    -o "Acquire::AllowDowngradeToInsecureRepositories=false"
    -q
  )
  # As root, apt fetches as its unprivileged user _apt, which cannot enter a
  # cache folder under a private home: it would fall back to root with a
  # warning on every file, so say so up front.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && command -v runuser >/dev/null 2>&1 &&
    ! runuser -u _apt -- test -x "$APT_DIR/lists" 2>/dev/null; then
    APT_OPTS+=(-o "APT::Sandbox::User=root")
  fi
}

papt_get() { apt-get "${APT_OPTS[@]}" "$@"; }

# Writes the private sources list: deb-src lines for the suites we need.
write_src_sources() { # write_src_sources MIRROR KEYRING
  local s
  : >"$APT_DIR/etc/sources.list"
  for s in "$GLFW_SUITE" "$RAYLIB_SUITE"; do
    grep -qs " $s main\$" "$APT_DIR/etc/sources.list" ||
      printf 'deb-src [signed-by=%s] %s %s main\n' "$2" "$1" "$s" >>"$APT_DIR/etc/sources.list"
  done
}

# Fetch the newest debian-archive-keyring from whichever of our suites the
# machine's keyring can verify (apt checks the .deb against the signed index).
fetch_newer_keyring() { # fetch_newer_keyring MIRROR -> prints keyring path
  local mirror=$1 dir=$APT_DIR/keyring s
  rm -rf "$dir" && mkdir -p "$dir/deb" "$dir/x"
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dir/deb" 2>/dev/null || true; fi
  : >"$APT_DIR/etc/sources.list"
  for s in "$GLFW_SUITE" "$RAYLIB_SUITE"; do
    printf 'deb [signed-by=%s] %s %s main\n' "$SYSTEM_KEYRING" "$mirror" "$s" >>"$APT_DIR/etc/sources.list"
  done
  log "the machine's Debian keyring cannot verify every suite; fetching a newer debian-archive-keyring through verified apt"
  papt_get update >&2 || true # the suites it can verify are kept
  (cd "$dir/deb" && papt_get download debian-archive-keyring >&2) ||
    die "no verified route to a newer Debian archive keyring. Install a current debian-archive-keyring package (from your Debian release's updates), then run this script again."
  dpkg-deb -x "$dir"/deb/debian-archive-keyring_*.deb "$dir/x"
  [ -s "$dir/x/usr/share/keyrings/debian-archive-keyring.gpg" ] ||
    die "the debian-archive-keyring package holds no keyring"
  cp "$dir/x/usr/share/keyrings/debian-archive-keyring.gpg" "$APT_DIR/keyring.gpg"
  rm -rf "$dir" "$APT_DIR"/lists/*_dists_*_binary-* "$APT_DIR"/lists/*_Packages*
  printf '%s\n' "$APT_DIR/keyring.gpg"
}

private_apt_update() { # private_apt_update MIRROR
  local mirror=$1 keyring=$SYSTEM_KEYRING
  [ -r "$keyring" ] || die "$keyring is missing: install the debian-archive-keyring package"
  # A keyring fetched on an earlier run may be newer than the machine's.
  if [ -s "$APT_DIR/keyring.gpg" ]; then keyring=$APT_DIR/keyring.gpg; fi
  write_src_sources "$mirror" "$keyring"
  log "reading Debian's source package lists ($GLFW_SUITE, $RAYLIB_SUITE) from $mirror"
  if papt_get update >&2; then return 0; fi
  keyring=$(fetch_newer_keyring "$mirror")
  write_src_sources "$mirror" "$keyring"
  papt_get update >&2 ||
    die "cannot read verified source lists of $GLFW_SUITE and $RAYLIB_SUITE from $mirror (see apt's messages above)"
}

# Prints the version of source package PKG to fetch: the pinned one when it is
# served, else the current one of SUITE (with a note on stderr).
resolve_version() { # resolve_version PKG PIN SUITE
  local pkg=$1 pin=$2 suite=$3 probe out v
  probe=$(mktemp -d "$APT_DIR/probe.XXXXXX")
  if out=$(cd "$probe" && papt_get --print-uris -d source "$pkg=$pin" 2>/dev/null); then
    rm -rf "$probe"
    printf '%s\n' "$pin"
    return 0
  fi
  out=$(cd "$probe" && papt_get --print-uris -d source "$pkg/$suite" 2>/dev/null) ||
    out=$(cd "$probe" && papt_get --print-uris -d source "$pkg" 2>/dev/null) || true
  rm -rf "$probe"
  v=$(printf '%s\n' "$out" | sed -n "s/^'[^']*' ${pkg}_\([^ ]*\)\.dsc .*/\1/p" | head -n1)
  [ -n "$v" ] || die "Debian serves no source package $pkg in $suite"
  log "note: $pkg $pin is no longer served; taking the current $pkg $v instead"
  printf '%s\n' "$v"
}

# ------------------------------------------------------------- the build

prefix_complete() { # prefix_complete DIR
  [ -f "$1/.kestoval-deps" ] && [ -f "$1/lib/libraylib.a" ] && [ -f "$1/lib/libglfw3.a" ] &&
    [ -f "$1/include/raylib.h" ] && [ -f "$1/lib/cmake/raylib/raylib-config.cmake" ] &&
    [ -f "$1/lib/cmake/glfw3/glfw3Config.cmake" ]
}

# Prints a finished prefix under DEPS to reuse: the pinned version's, else the
# newest finished raylib-* folder there.
find_finished_prefix() { # find_finished_prefix DEPS
  local deps=$1 d best="" bestv=""
  d=$deps/raylib-$(upstream_version "$RAYLIB_PIN")
  if prefix_complete "$d"; then
    printf '%s\n' "$d"
    return 0
  fi
  for d in "$deps"/raylib-*; do
    if ! prefix_complete "$d"; then continue; fi
    local v=${d##*/raylib-}
    version_ge "$v" "$RAYLIB_MIN" || continue
    if [ -z "$bestv" ] || version_ge "$v" "$bestv"; then
      best=$d
      bestv=$v
    fi
  done
  [ -n "$best" ] && printf '%s\n' "$best"
}

run_logged() { # run_logged LOG CMD...: output to LOG, shown on failure
  local logf=$1
  shift
  if ! "$@" >>"$logf" 2>&1; then
    log "failed: $*"
    tail -n 40 "$logf" >&2 || true
    return 1
  fi
}

build_deps() { # build_deps DEPS MIRROR -> prints the prefix
  local deps=$1 mirror=$2
  private_apt_setup "$deps/apt"
  private_apt_update "$mirror"

  local glfw_v raylib_v glfw_up raylib_up
  glfw_v=$(resolve_version "$GLFW_SRC" "$GLFW_PIN" "$GLFW_SUITE")
  raylib_v=$(resolve_version "$RAYLIB_SRC" "$RAYLIB_PIN" "$RAYLIB_SUITE")
  glfw_up=$(upstream_version "$glfw_v")
  raylib_up=$(upstream_version "$raylib_v")
  version_ge "$glfw_up" "$GLFW_MIN" || die "Debian's $GLFW_SRC is $glfw_v, older than GLFW $GLFW_MIN: refusing it"
  version_ge "$raylib_up" "$RAYLIB_MIN" || die "Debian's $RAYLIB_SRC is $raylib_v, older than raylib $RAYLIB_MIN: refusing it"

  local prefix=$deps/raylib-$raylib_up
  if prefix_complete "$prefix"; then
    printf '%s\n' "$prefix"
    return 0
  fi

  local work
  work=$(mktemp -d "$deps/.build.XXXXXX")
  WORK_DIR=$work
  local logf=$work/build.log jobs=${KESTOVAL_DEPS_JOBS:-$(nproc 2>/dev/null || echo 2)}
  mkdir -p "$work/dl"
  # apt fetches as its own unprivileged user when run as root: let it write.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work/dl" 2>/dev/null || true; fi

  log "downloading source packages $GLFW_SRC $glfw_v and $RAYLIB_SRC $raylib_v"
  (cd "$work/dl" && run_logged "$logf" papt_get -d source "$GLFW_SRC=$glfw_v" "$RAYLIB_SRC=$raylib_v") ||
    die "apt-get source failed"
  # apt has checked every file against the hashes of the signed lists; the
  # maintainers' own .dsc signatures would need the debian-keyring package,
  # so dpkg-source's warning about them is left in the log.
  local dsc_g dsc_r
  dsc_g=$work/dl/${GLFW_SRC}_${glfw_v#*:}.dsc
  dsc_r=$work/dl/${RAYLIB_SRC}_${raylib_v#*:}.dsc
  { [ -f "$dsc_g" ] && [ -f "$dsc_r" ]; } || die "apt-get source left no $dsc_g or $dsc_r"
  run_logged "$logf" dpkg-source -x "$dsc_g" "$work/glfw-src" || die "cannot unpack $GLFW_SRC"
  run_logged "$logf" dpkg-source -x "$dsc_r" "$work/raylib-src" || die "cannot unpack $RAYLIB_SRC"

  # Configured for the final prefix, installed with DESTDIR into a staging
  # folder beside it, moved into place only when both are done.
  local stage=$work/stage
  local staged=$stage$prefix
  local -a common=(
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
  )

  log "building GLFW $glfw_up (static, X11) with $jobs jobs"
  run_logged "$logf" cmake -S "$work/glfw-src" -B "$work/glfw-build" "${common[@]}" \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DGLFW_BUILD_DOCS=OFF \
    -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_INSTALL=ON || die "GLFW configure failed"
  run_logged "$logf" cmake --build "$work/glfw-build" --parallel "$jobs" || die "GLFW build failed"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/glfw-build" || die "GLFW install failed"

  log "building raylib $raylib_up (static, external GLFW) with $jobs jobs"
  run_logged "$logf" cmake -S "$work/raylib-src" -B "$work/raylib-build" "${common[@]}" \
    -DCMAKE_PREFIX_PATH="$staged" -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON \
    -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON -DBUILD_EXAMPLES=OFF -DWITH_PIC=ON \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DOpenGL_GL_PREFERENCE=GLVND || die "raylib configure failed"
  run_logged "$logf" cmake --build "$work/raylib-build" --parallel "$jobs" || die "raylib build failed"
  DESTDIR=$stage run_logged "$logf" cmake --install "$work/raylib-build" || die "raylib install failed"

  printf 'raylib=%s\nglfw3=%s\n' "$raylib_v" "$glfw_v" >"$staged/.kestoval-deps"
  prefix_complete "$staged" || die "the install is incomplete (log: $logf)"
  # Same file system, so the move is atomic; a stale half prefix cannot exist.
  rm -rf "$prefix"
  mv "$staged" "$prefix"
  log "installed raylib $raylib_up and GLFW $glfw_up into $prefix"
  printf '%s\n' "$prefix"
}

# ------------------------------------------------------------------ main

WORK_DIR=""
cleanup() { if [ -n "$WORK_DIR" ]; then rm -rf "$WORK_DIR"; fi; }

main() {
  local test=0 a
  for a in "$@"; do
    case $a in
      --test) test=1 ;;
      -h | --help)
        usage
        exit 0
        ;;
      *) die "unknown argument: $a (usage: scripts/deps.sh [--test])" ;;
    esac
  done

  local -a test_pkgs=()
  [ "$test" -eq 1 ] && test_pkgs=("${TEST_PKGS[@]}")

  local sysver
  if sysver=$(system_raylib_version); then
    log "using the installed raylib $sysver"
    if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
      ensure_debs "${BASE_PKGS[@]}" "${RUN_PKGS[@]}" "${test_pkgs[@]+"${test_pkgs[@]}"}"
    elif [ "$test" -eq 1 ]; then
      local -a miss=()
      mapfile -t miss < <(non_test_tools_missing)
      if [ "${#miss[@]}" -gt 0 ] && [ -n "${miss[0]}" ]; then
        die "the tests need, and this machine lacks: ${miss[*]}. Install them with your package manager."
      fi
    fi
    return 0
  fi

  if ! is_debian || ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    die "no raylib 5.5 or newer found, and this is not Debian, so nothing was installed. Install raylib 5.5 or newer with its development files (its pkg-config file or CMake package), plus cmake, g++ and pkg-config; for the tests also xvfb (Xvfb, xvfb-run), xdotool, GoogleTest and Google Benchmark. Then run this script again."
  fi

  local cache=${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}
  local deps=$cache/kestoval/deps
  mkdir -p "$deps"

  # One run at a time per cache folder; the others wait, then reuse its result.
  if command -v flock >/dev/null 2>&1; then
    exec 9>"$deps/.lock"
    flock -n 9 || {
      log "waiting for another deps.sh run to finish"
      flock 9
    }
  fi
  trap cleanup EXIT
  # Leftovers of interrupted runs.
  rm -rf "$deps"/.build.*

  local prefix
  if prefix=$(find_finished_prefix "$deps"); then
    ensure_debs "${BASE_PKGS[@]}" "${BUILD_PKGS[@]}" "${RUN_PKGS[@]}" "${test_pkgs[@]+"${test_pkgs[@]}"}"
    log "reusing $prefix"
    printf '%s\n' "$prefix"
    return 0
  fi

  local mirror
  mirror=$(debian_mirror) ||
    die "no Debian mirror found in /etc/apt/sources.list or /etc/apt/sources.list.d/, so nothing was installed. Add one, set KESTOVAL_DEBIAN_MIRROR, or install raylib 5.5 or newer with its development files."

  ensure_debs "${BASE_PKGS[@]}" "${BUILD_PKGS[@]}" "${RUN_PKGS[@]}" "${test_pkgs[@]+"${test_pkgs[@]}"}"
  build_deps "$deps" "$mirror"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
