#!/usr/bin/env bash
# Makes, enters and removes new minimal Debian roots: machines on which nothing was installed
# before, to prove the set-up and the packages on.
#
# Usage (as root):
#   scripts/fresh-root.sh create SUITE DIR
#       A new minimal root of SUITE (bookworm, trixie, sid, ...) in DIR, which must be absent or
#       empty. The first time, mmdebstrap makes a tarball of it (minbase, plus git and
#       ca-certificates) from the Debian mirror this machine's apt uses, kept in
#       ${XDG_CACHE_HOME:-~/.cache}/kestoval/roots/SUITE-ARCH.tar.gz; every creation unpacks
#       that tarball.
#   scripts/fresh-root.sh tarball SUITE
#       Makes that tarball when it is missing, and prints its path (piuparts' base tarball).
#       The machine's own files of /etc/apt/apt.conf.d (those no package owns) are copied in (the
#       mirror may serve release files past their date, which only that configuration accepts),
#       and so is its resolver's address.
#   scripts/fresh-root.sh run DIR CMD [ARG...]
#       Runs CMD as root inside the root (chroot in a private mount namespace with /proc, /dev,
#       /dev/pts, /dev/shm and /sys mounted, so nothing stays mounted when it ends) and exits
#       with CMD's status. stdin, stdout and stderr pass through, and so does DISPLAY: an X
#       server started outside is reached through its abstract socket. The environment is
#       otherwise fresh: HOME=/root, a PATH with /usr/games, LANG=C.UTF-8, TERM and CI kept.
#       With KESTOVAL_ROOT_CCACHE=DIR, the folder DIR of this machine is mounted over the root's
#       /root/.cache/ccache, ccache's folder there: a build through ccache in the root (the test
#       builds) finds what an earlier root of the same suite compiled, with the same compiler.
#   scripts/fresh-root.sh remove DIR
#       Deletes a root made by `create`; refuses any other folder, or one with mounts inside.
#
# mmdebstrap is installed with apt-get when missing. Several callers may create roots at once:
# one installs mmdebstrap while the others wait, one bootstraps a suite while the others of the
# same suite wait, and a tarball appears only complete.
#
# Environment:
#   XDG_CACHE_HOME         where the cache folder goes (default ~/.cache)
#   KESTOVAL_ROOT_REFRESH  1: bootstrap anew even when a tarball exists, and replace it
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# The folders named are relative to where the script was started.
cd "$started_in"

readonly MARK=.kestoval-fresh-root

usage() { print_header >&2; }

need_root() {
    [ "$(id -u)" -eq 0 ] || die "run it as root: roots are made with mmdebstrap and entered with chroot"
}

# Roots of several suites may be made at once: one caller installs mmdebstrap while the others
# wait on LOCKFILE, and apt waits for any other apt that holds the machine's package lock.
ensure_mmdebstrap() { # ensure_mmdebstrap LOCKFILE
    command -v mmdebstrap >/dev/null 2>&1 && return 0
    exec 7>"$1"
    flock 7
    if ! command -v mmdebstrap >/dev/null 2>&1; then
        log "installing mmdebstrap"
        local -a install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -q
            --no-install-recommends -o DPkg::Lock::Timeout=600 mmdebstrap)
        "${install[@]}" >&2 ||
            { DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 && "${install[@]}" >&2; } ||
            die "cannot install mmdebstrap"
    fi
    exec 7>&-
}

empty_or_absent() { # empty_or_absent DIR
    [ ! -e "$1" ] || { [ -d "$1" ] && [ -z "$(ls -A "$1")" ]; }
}

# The machine's own apt settings: the files of /etc/apt/apt.conf.d that no package owns (a
# package's file, appstream's or packagekit's, is that package's, and the root's package of the
# same name would find it in its way).
own_apt_settings() {
    local f
    for f in /etc/apt/apt.conf.d/*; do
        [ -f "$f" ] || continue
        dpkg -S "$f" >/dev/null 2>&1 || printf '%s\n' "$f"
    done
}

# Makes the tarball of a new root of SUITE with mmdebstrap, which writes it itself; it appears
# only complete.
bootstrap() { # bootstrap SUITE TARBALL
    local suite=$1 tarball=$2 mirror logf tmp f
    ensure_mmdebstrap "${tarball%/*}/mmdebstrap.lock"
    mirror=$(debian_mirror)
    logf=$(mktemp "${tarball%/*}/.$suite.log.XXXXXX")
    tmp=$(mktemp -u "${tarball%/*}/.$suite.XXXXXX.tar.gz")
    local -a settings=()
    while IFS= read -r f; do settings+=(--aptopt="$f"); done < <(own_apt_settings)
    log "bootstrapping $suite with mmdebstrap (log: $logf)"
    # The downloads and package lists of the bootstrap are left out of the tarball by mmdebstrap.
    if ! mmdebstrap --variant=minbase --include=git,ca-certificates --format=tar \
        "${settings[@]+"${settings[@]}"}" "$suite" "$tmp" "$mirror" >"$logf" 2>&1; then
        tail -n 30 "$logf" >&2
        rm -f "$tmp"
        die "mmdebstrap $suite failed"
    fi
    rm -f "$logf"
    mv -f "$tmp" "$tarball" # atomic: readers see no tarball or a whole one
    log "kept $tarball"
}

# Sets TARBALL to the tarball of SUITE, made first when it is missing (or refreshed). One
# bootstrap per suite at a time; a second caller waits, then takes the tarball.
suite_tarball() { # suite_tarball SUITE
    local suite=$1
    [[ $suite =~ ^[a-z][a-z0-9-]*$ ]] || die "not a suite name: $suite"
    need_root
    local cache=${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/kestoval/roots arch
    arch=$(dpkg --print-architecture)
    TARBALL=$cache/$suite-$arch.tar.gz
    mkdir -p "$cache"
    exec 8>"$cache/$suite-$arch.lock"
    flock 8
    if [ ! -f "$TARBALL" ] || [ "${KESTOVAL_ROOT_REFRESH:-0}" = 1 ]; then
        bootstrap "$suite" "$TARBALL"
    fi
    exec 8>&-
}

cmd_tarball() { # cmd_tarball SUITE
    [ $# -eq 1 ] || die "usage: fresh-root.sh tarball SUITE"
    suite_tarball "$1"
    printf '%s\n' "$TARBALL"
}

cmd_create() { # cmd_create SUITE DIR
    [ $# -eq 2 ] || die "usage: fresh-root.sh create SUITE DIR"
    local suite=$1 dir=$2
    empty_or_absent "$dir" || die "$dir exists and is not empty"
    suite_tarball "$suite"
    local tarball=$TARBALL
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    log "unpacking $suite from $tarball"
    tar --numeric-owner -C "$dir" -xpf "$tarball" || die "cannot unpack $tarball"

    # What makes the root work on this machine, on top of the bare bootstrap.
    local f
    while IFS= read -r f; do cp -a "$f" "$dir/etc/apt/apt.conf.d/"; done < <(own_apt_settings)
    rm -f "$dir/etc/resolv.conf"
    cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
    # Packages installed inside must not start services of their own.
    printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
    chmod 755 "$dir/usr/sbin/policy-rc.d"
    printf '%s\n' "$suite" >"$dir/$MARK"
    log "root of $suite ready in $dir"
}

is_root_dir() { # is_root_dir DIR: a folder made by create
    [ -d "$1" ] && [ -f "$1/$MARK" ] && [ -d "$1/etc/apt" ] && [ -d "$1/usr/bin" ]
}

cmd_run() { # cmd_run DIR CMD [ARG...]
    [ $# -ge 2 ] || die "usage: fresh-root.sh run DIR CMD [ARG...]"
    local dir=$1
    shift
    is_root_dir "$dir" || die "$dir is not a root made by fresh-root.sh create"
    need_root
    dir=$(cd "$dir" && pwd)
    local -a env=(HOME=/root LANG=C.UTF-8
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/games:/usr/games)
    local v
    for v in DISPLAY TERM CI; do
        if [ -n "${!v:-}" ]; then env+=("$v=${!v}"); fi
    done
    local cache=${KESTOVAL_ROOT_CCACHE:-}
    if [ -n "$cache" ]; then
        [ -d "$cache" ] || die "KESTOVAL_ROOT_CCACHE=$cache is not a folder"
        cache=$(cd "$cache" && pwd)
    fi
    # The mounts live in the new namespace only: they go when its last process ends.
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    exec unshare -m --propagation private -- /bin/sh -c '
    set -e
    dir=$1 cache=$2
    shift 2
    mount -t proc proc "$dir/proc"
    mount --rbind /dev "$dir/dev"
    mount -t sysfs sysfs "$dir/sys"
    if [ -n "$cache" ]; then
      mkdir -p "$dir/root/.cache/ccache"
      mount --bind "$cache" "$dir/root/.cache/ccache"
    fi
    cd "$dir"
    exec chroot "$dir" /usr/bin/env -i "$@"' fresh-root "$dir" "$cache" "${env[@]}" "$@"
}

cmd_remove() { # cmd_remove DIR
    [ $# -eq 1 ] || die "usage: fresh-root.sh remove DIR"
    local dir=$1
    is_root_dir "$dir" || die "$dir is not a root made by fresh-root.sh create: not removing it"
    dir=$(cd "$dir" && pwd)
    [ "$dir" != / ] || die "refusing to remove /"
    if awk -v d="$dir/" 'index($2 "/", d) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
        die "something is still mounted under $dir: not removing it"
    fi
    rm -rf --one-file-system "$dir"
}

main() {
    [ $# -ge 1 ] || {
        usage
        exit 2
    }
    local cmd=$1
    shift
    case $cmd in
    create) cmd_create "$@" ;;
    tarball) cmd_tarball "$@" ;;
    run) cmd_run "$@" ;;
    remove) cmd_remove "$@" ;;
    -h | --help) usage ;;
    *)
        usage
        exit 2
        ;;
    esac
}

main "$@"
