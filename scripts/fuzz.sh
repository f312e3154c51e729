#!/usr/bin/env bash
# Fuzzes the console dialogue: builds the libFuzzer target of fuzz/ with clang, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs it for a fixed time.
#   scripts/fuzz.sh [SECONDS]   (default 30)
# It starts from the corpus in fuzz/corpus, which it only reads; the inputs it finds go to
# build/fuzz/corpus and an input that fails to build/fuzz/artifacts. Exits non-zero on a failure.
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ] || [ $# -gt 1 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi

scripts/deps.sh --fuzz >/dev/null
runtime=""
if command -v clang++ >/dev/null 2>&1; then
    runtime=$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-$(uname -m).a
fi
if [ -z "$runtime" ] || [ ! -e "$runtime" ]; then
    log "needs clang++ and its libFuzzer runtime (Debian: clang, libclang-rt-dev)"
    exit 1
fi

build=build/fuzz
cmake --preset fuzz
cmake --build --preset fuzz

mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# An input that takes more than 10 s fails the run, as a hang.
"$build/fuzz/kestoval_console_fuzz" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$build/corpus" fuzz/corpus
