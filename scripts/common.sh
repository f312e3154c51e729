# shellcheck shell=bash
# The start of every script of scripts/, which sources it first:
#   . "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Strict mode; the repository's root in $root, and the working folder; log and die, which name
# the script; and print_header, the script's header comment (its -h and --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

log() { printf '%s: %s\n' "${0##*/}" "$*" >&2; }
die() {
    log "error: $*"
    exit 1
}
# The comment block under the script's first line, without its "# ".
print_header() { sed -n '2,/^[^#]/{/^[^#]/d;s/^# \{0,1\}//;p}' "$0"; }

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
