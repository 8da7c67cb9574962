#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test through CTest (also with a pool limit of 0), then the format and lint checks.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE poolzero
# Again with a pool limit of 0: every allocation runs memory recovery and purges every unheld spool
# block, so a pointer kept past Release shows up under AddressSanitizer. This run takes each test
# program in a few processes instead of one per test case (see tests/CMakeLists.txt).
T55_POOL_LIMIT_ZERO=1 ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -LE case
# Tests labelled "screenshot" once more on a virtual X display (they skip without one); their
# captures land in build/asan/screenshots/.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -L screenshot
tools/format --check
tools/lint
# Every source compiles under clang too, the fuzz build's compiler: syntax only, nothing is run.
tools/clangcheck
