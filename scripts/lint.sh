#!/usr/bin/env bash
# Checks the sources; exits non-zero on any finding. CI runs it beside the test command.
#   scripts/lint.sh
# Three checks, each run to its end so that one run reports every finding:
#   format      every C++ file is laid out as .clang-format says (clang-format)
#   scripts     every shell script, checked by shellcheck
#   tidy        clang-tidy with the repository's .clang-tidy files, inside a build of its own
#               (preset lint, in build/lint): each file is checked as it is compiled, so a
#               second run checks only the files that changed, or that include one that did
# The first run installs what it needs (scripts/deps.sh --lint); later runs reuse it.
# `clang-format -i FILE` formats a file.
# shellcheck source=scripts/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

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
mapfile -d '' scripts < <(git ls-files -z --cached --others --exclude-standard -- '*.sh' .ci/run)
shellcheck "${scripts[@]}" || failed+=(shellcheck)

banner tidy
# A finding fails the compilation of its file; -k 0 goes on with the others.
if ! { cmake --preset lint >/dev/null && cmake --build --preset lint -- -k 0; }; then
    failed+=(tidy)
fi

if [ "${#failed[@]}" -gt 0 ]; then
    echo "lint.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "lint.sh: format, shellcheck and tidy passed"
