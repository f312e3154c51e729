#!/usr/bin/env bash
# Checks the sources; exits non-zero on any finding. CI runs it beside the test command.
#   scripts/lint.sh
# Four checks, each run to its end so that one run reports every finding:
#   format      every C++ file is laid out as .clang-format says (clang-format)
#   scripts     every shell script (told by its name or its first line) passes shellcheck,
#               and is laid out as shfmt lays it out with SHFMT_FLAGS below (4 spaces an
#               indent, a case's patterns level with the case)
#   tidy        clang-tidy with the repository's .clang-tidy files, inside a build of its own
#               (preset lint, in build/lint): each file is checked as it is compiled, so a
#               second run checks only the files that changed, or that include one that did
# The first run installs what it needs (scripts/deps.sh --lint); later runs reuse it.
# `clang-format -i FILE` formats a C++ file, `shfmt -i 4 -w FILE` a shell script.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

case "${1:-}" in
"") ;;
*)
    echo "usage: scripts/lint.sh (no arguments)" >&2
    exit 2
    ;;
esac

scripts/deps.sh --lint >/dev/null

failed=()
banner() { printf '== lint: %s\n' "$1"; }

banner format
# Tracked files and new ones not yet added, but nothing that git ignores (the builds).
mapfile -d '' sources < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}" || failed+=(format)

banner shellcheck
# shfmt tells a shell script by its name or its first line.
mapfile -t scripts < <(git ls-files -z --cached --others --exclude-standard | xargs -0 shfmt -f)
shellcheck "${scripts[@]}" || failed+=(shellcheck)

banner shfmt
readonly SHFMT_FLAGS=(-i 4)
shfmt "${SHFMT_FLAGS[@]}" -d "${scripts[@]}" || failed+=(shfmt)

banner tidy
# A finding fails the compilation of its file; -k 0 goes on with the others.
if ! { cmake --preset lint >/dev/null && cmake --build --preset lint -- -k 0; }; then
    failed+=(tidy)
fi

if [ "${#failed[@]}" -gt 0 ]; then
    die "failed: ${failed[*]}"
fi
echo "lint.sh: format, shellcheck, shfmt and tidy passed"
