#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer (g++) and
# runs every test through CTest (also with a pool limit of 0), then builds the release program with
# clang and runs every test of it, beside the screenshot tests and the format and lint checks,
# and the journeys last. Each phase ends with a "phase" line: its minutes and the minutes so far.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
mark=$SECONDS
phase() {
    awk -v name="$1" -v took=$((SECONDS - mark)) -v total=$((SECONDS - start)) \
        'BEGIN { printf "phase %s: %.1f min (%.1f min in all)\n", name, took / 60, total / 60 }'
    mark=$SECONDS
}
tools/setup
# In unity batches (see CMakeLists.txt): half the compiler time of one source at a time.
cmake --preset asan -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build --preset asan -j"$(nproc)"
phase "sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each test program runs in a few processes, not one per test case (see tests/CMakeLists.txt); a
# failure's report names its test case.
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE case
phase "sanitizer tests"
# Again with a pool limit of 0: every allocation runs memory recovery and purges every unheld spool
# block, so a pointer kept past Release shows up under AddressSanitizer.
T55_POOL_LIMIT_ZERO=1 ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE case
phase "pool-limit-0 run"
# Tests labelled "screenshot" once more on a virtual X display (they skip without one); their
# captures land in build/asan/screenshots/. They take one test at a time, so the static checks and
# the release build run beside them; their report follows the release tests'.
shots=build/asan/screenshot-run.log
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -L screenshot \
    >"$shots" 2>&1 &
screenshots=$!
status=0
tools/format --check || status=1
tools/lint || status=1
phase "format and lint"
# The release build that ./run.sh makes (clang, the fuzz build's compiler, so every source compiles
# under both compilers), then every test case once more in it: a fault that the sanitizers hide
# (their quarantine keeps a freed address from coming back at once; their slower pace changes the
# threads' timing) shows here.
cmake --preset release >/dev/null
if cmake --build --preset release -j"$(nproc)"; then
    phase "release build"
    ctest --test-dir build/release --output-on-failure -j"$(nproc)" -LE case || status=1
    phase "release tests"
else
    status=1
fi
wait "$screenshots" || status=1
cat "$shots"
# The journeys: the program itself on virtual X servers of their own (with and without a window
# manager), driven through their input. They run after the rest, so that a loaded machine does not
# stretch their bounded waits. Evidence of a failure lands in build/asan/journeys/.
T55_JOURNEYS=1 ctest --test-dir build/asan --output-on-failure -L journey -j2 || status=1
phase "journeys"
exit "$status"
