# shellcheck shell=bash
# The start of every script of scripts/, which sources it first:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# Strict mode; the repository's root in $root, and the working folder (the folder the script
# was started in stays in $started_in, for a script whose arguments name files relative to it);
# log and die, which name the script; print_header, the script's header comment (its -h and
# --help); debian_mirror, the Debian archive this machine's apt reads; and npm_packages, the
# page's npm packages.
# The other helpers of this folder are sourced beside it by the scripts that need them:
#   window-manager.sh   a window manager started where the display has none
#   wine-prefix.sh      a Wine prefix copied for a run
set -euo pipefail
# shellcheck disable=SC2034 # the caller's
started_in=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

log() { printf '%s: %s\n' "${0##*/}" "$*" >&2; }
die() {
    log "error: $*"
    exit 1
}
# The comment block under the script's first line, without its "# " and shellcheck's
# directives.
print_header() { sed -n '2,/^[^#]/{/^[^#]/d;/^# shellcheck /d;s/^# \{0,1\}//;p}' "$0"; }

# The Debian archive this machine's apt reads, without its final slash: the repository of its
# first Debian index that is not the security archive, as apt itself reports it. On a machine
# whose lists were never read, apt knows no labels yet, and the first index that is not the
# security archive's is taken. Dies when there is none, or when apt's indexes are all of another
# distribution.
debian_mirror() {
    local uri labels
    # shellcheck disable=SC2016 # apt's own $(FIELD) format, not the shell's
    uri=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Identifier: Packages' |
        head -n1)
    # shellcheck disable=SC2016
    labels=$(apt-get indextargets --format '$(LABEL)' 'Identifier: Packages')
    if [ -z "$uri" ] && [ -z "${labels//[[:space:]]/}" ]; then
        # shellcheck disable=SC2016
        uri=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' |
            grep -v -- '-security/*$' | head -n1)
    fi
    [ -n "$uri" ] || die "apt names no Debian archive (apt-get indextargets lists none)"
    printf '%s\n' "${uri%/}"
}

# The page's npm packages, from web/package-lock.json: "page" the page's own (the terminal), for
# scripts/web.sh; "all" those and the tests' and benchmarks' (the browser's driver, axe-core,
# Lighthouse), for scripts/test-web.sh. npm ci starts from nothing every time: it runs only when
# the lockfile changed, or when more is wanted than what is there.
npm_packages() { # npm_packages page|all
    local digest have
    digest=$(sha256sum web/package-lock.json | cut -d' ' -f1)
    have=$(cat web/node_modules/.kestoval-lock 2>/dev/null || true)
    if [ "$have" = "$digest all" ] || [ "$have" = "$digest $1" ]; then
        return 0
    fi
    local -a omit=()
    if [ "$1" = page ]; then omit=(--omit=dev); fi
    log "installing the page's npm packages (npm ci${omit[*]:+ ${omit[*]}})"
    (cd web && npm ci "${omit[@]+"${omit[@]}"}" --no-audit --no-fund --loglevel=error >&2)
    printf '%s %s\n' "$digest" "$1" >web/node_modules/.kestoval-lock
}
