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
