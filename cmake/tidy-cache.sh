#!/usr/bin/env bash
# clang-tidy with a memory of the files that passed, for the lint build (cmake/tidy.cmake puts
# it in front of clang-tidy). CMake calls it as
#   tidy-cache.sh CLANG-TIDY [OPTION...] SOURCE -- COMPILER [ARGUMENT...]
# A pass is remembered under a digest of everything clang-tidy reads: its version and options,
# the compile command (whose definitions carry the digest of the .clang-tidy files), and the
# contents of the source and of every header it includes, as the compiler lists them, with the
# clone's own path left out. The same digest again is the same check of the same text, and
# passes without running clang-tidy: another clone, or a build folder made anew, checks only
# what changed since a check passed. A finding is never remembered.
#   XDG_CACHE_HOME        where the memory goes (default ~/.cache): kestoval/tidy/
#   KESTOVAL_TIDY_CACHE   0: run clang-tidy every time, and remember nothing
set -uo pipefail

split=0
for ((i = 1; i <= $#; i++)); do
    if [ "${!i}" = -- ]; then
        split=$i
        break
    fi
done
if [ "$split" -lt 3 ] || [ "${KESTOVAL_TIDY_CACHE:-1}" = 0 ]; then
    exec "$@"
fi
tidy=("${@:1:split-1}")
compile=("${@:split+1}")

# The compile command without its outputs: the preprocessor's list of the files it reads.
reads=()
skip=0
for arg in "${compile[@]}"; do
    if [ "$skip" -eq 1 ]; then
        skip=0
        continue
    fi
    case $arg in
    -o | -MT | -MF) skip=1 ;;
    -MD | -c) ;;
    *) reads+=("$arg") ;;
    esac
done
if ! deps=$("${reads[@]}" -M 2>/dev/null); then
    exec "$@" # the compiler says why; clang-tidy too
fi
# "TARGET: SOURCE HEADER... \" lines: every name after the target.
mapfile -t files < <(printf '%s\n' "$deps" | tr -s '\\ ' '\n' | grep -v -e '^$' -e ':$')

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestoval/tidy
# The clone's own path is left out: another clone of the same text has the same digest.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
material=$({
    printf '%s\n' "${tidy[@]}" -- "${reads[@]}"
    "${tidy[0]}" --version
    sha256sum "${files[@]}"
})
digest=$(printf '%s\n' "${material//"$root"/@}" | sha256sum | cut -d' ' -f1)
if [ -e "$cache/$digest" ]; then
    exit 0
fi
"$@"
status=$?
if [ "$status" -eq 0 ] && mkdir -p "$cache"; then
    : >"$cache/$digest"
fi
exit "$status"
