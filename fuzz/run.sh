#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for a bounded time, starting from the
# seed corpora in fuzz/corpus/ (left unchanged: what the fuzzer finds goes into the build folder).
# Exits non-zero on the first target that finds a fault. FUZZ_SECONDS sets each target's time
# (default 20); WSHRINK_JOBS the build's jobs (the core count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz
seconds=${FUZZ_SECONDS:-20}
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${WSHRINK_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# The codec libraries under libsndfile leak on some damaged files; their leaks are not ours.
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in reader typed transform table audio; do
    echo "== fuzz_$target, ${seconds} s"
    mkdir -p "$build/corpus-$target"
    "$build/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$build/crash-$target-" \
        "$build/corpus-$target" "fuzz/corpus/$target" 2>&1 | tail -n 12
done
