#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test through CTest (also with a pool limit of 0), then the screenshot tests beside the format, lint
# and clang checks, and the journeys after them.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup
# In unity batches (see CMakeLists.txt): half the compiler time of one source at a time.
cmake --preset asan -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build --preset asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE poolzero
# Again with a pool limit of 0: every allocation runs memory recovery and purges every unheld spool
# block, so a pointer kept past Release shows up under AddressSanitizer. This run takes each test
# program in a few processes instead of one per test case (see tests/CMakeLists.txt).
T55_POOL_LIMIT_ZERO=1 ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE case
# Tests labelled "screenshot" once more on a virtual X display (they skip without one); their
# captures land in build/asan/screenshots/. They take one test at a time, so the static checks run
# beside them; their report follows the checks'.
shots=build/asan/screenshot-run.log
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -L screenshot \
    >"$shots" 2>&1 &
screenshots=$!
status=0
tools/format --check || status=1
tools/lint || status=1
# Every source compiles under clang too, the fuzz build's compiler: syntax only, nothing is run.
tools/clangcheck || status=1
wait "$screenshots" || status=1
cat "$shots"
# The journeys: the program itself on virtual X servers of their own (with and without a window
# manager), driven through their input. They run after the checks, so that a loaded machine does
# not stretch their bounded waits. Evidence of a failure lands in build/asan/journeys/.
T55_JOURNEYS=1 ctest --test-dir build/asan --output-on-failure -L journey -j2 || status=1
exit "$status"
