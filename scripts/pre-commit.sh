#!/usr/bin/env bash
# A git pre-commit hook, for those who want it: refuses a commit whose staged C++ sources are not
# formatted with the repository's .clang-format (the format check of scripts/lint.sh). Link it in
# once, from the repository's root:
#   ln -s "$PWD/scripts/pre-commit.sh" "$(git rev-parse --git-path hooks)/pre-commit"
# `git commit --no-verify` skips it; `clang-format -i FILE` formats a file.
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "pre-commit: clang-format is not installed; the format check is skipped" >&2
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
        echo "pre-commit: $file is not formatted (clang-format -i $file, then git add it)" >&2
        status=1
    fi
done < <(git diff --cached --name-only --diff-filter=ACMR -z)
exit "$status"
