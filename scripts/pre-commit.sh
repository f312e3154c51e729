#!/usr/bin/env bash
# A git pre-commit hook, for those who want it: refuses a commit whose staged C++ sources are not
# formatted with the repository's .clang-format (the format check of scripts/lint.sh). Link it in
# once, from the repository's root:
#   ln -s "$PWD/scripts/pre-commit.sh" "$(git rev-parse --git-path hooks)/pre-commit"
# `git commit --no-verify` skips it; `clang-format -i FILE` formats a file.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib/common.sh"

if ! command -v clang-format >/dev/null 2>&1; then
    log "clang-format is not installed; the format check is skipped"
    exit 0
fi

status=0
while IFS= read -r -d '' file; do
    case "$file" in
    *.cpp | *.h) ;;
    *) continue ;;
    esac
    # The staged content is checked, not the working copy.
    if ! git show ":$file" | clang-format --dry-run -Werror --assume-filename="$file" \
        >/dev/null 2>&1; then
        log "$file is not formatted (clang-format -i $file, then git add it)"
        status=1
    fi
done < <(git diff --cached --name-only --diff-filter=ACMR -z)
exit "$status"
