#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer (g++) and
# runs every test through CTest (also with a pool limit of 0), the screenshot tests beside the format
# and lint checks, then the journeys, and beside them the release program built with clang and every
# test of it. Each phase ends with a "phase" line: its minutes and the minutes so far.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
mark=$SECONDS
# phase NAME [SINCE]: the minutes since the last phase ended (or since SINCE, for a phase that ran
# beside others).
phase() {
    awk -v name="$1" -v took=$((SECONDS - ${2:-$mark})) -v total=$((SECONDS - start)) \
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
# captures land in build/asan/screenshots/. They take one test at a time, so the static checks run
# beside them.
shots=build/asan/screenshot-run.log
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -L screenshot \
    >"$shots" 2>&1 &
screenshots=$!
status=0
tools/format --check || status=1
tools/lint || status=1
phase "format and lint"
wait "$screenshots" || status=1
cat "$shots"
phase "screenshots"
# The journeys: the program itself on virtual X servers of their own (with and without a window
# manager), driven through their input. Evidence of a failure lands in build/asan/journeys/. They
# wait mostly for the program's screen, so the release build and its tests run beside them at the
# lowest priority (nice 19): those take the processor time the journeys leave, and a journey's
# bounded waits are not stretched by them.
journeys_log=build/asan/journey-run.log
T55_JOURNEYS=1 ctest --test-dir build/asan --output-on-failure -L journey -j2 >"$journeys_log" 2>&1 &
journeys=$!
journeys_start=$SECONDS
# The release build that ./run.sh makes (clang, the fuzz build's compiler, so every source compiles
# under both compilers), then every test case once more in it: a fault that the sanitizers hide
# (their quarantine keeps a freed address from coming back at once; their slower pace changes the
# threads' timing) shows here.
# Its test programs are those of the folders whose code renders, caches, runs threads or reads and
# writes files; the interface's programs run in the sanitizer build only. The benchmarks are left to
# tools/bench.
release_tests="foundation;spool;imaging;math;noise;render;objects;terrain;materials;scene;files"
release_tests+=";animation;views;docoutput;netrender;plugins;presets;shell"
nice -n 19 cmake --preset release -DT55_TESTS=ON -DT55_BENCH=OFF "-DT55_TEST_FOLDERS=$release_tests" >/dev/null
if nice -n 19 cmake --build --preset release -j"$(nproc)"; then
    phase "release build"
    nice -n 19 ctest --test-dir build/release --output-on-failure -j"$(nproc)" -LE case || status=1
    phase "release tests"
else
    status=1
fi
wait "$journeys" || status=1
cat "$journeys_log"
phase "journeys" "$journeys_start"
exit "$status"
