#!/usr/bin/env bash
# Installs what is missing and builds the release program (clang, as ./run.sh makes it); then runs
# the journeys against it, and beside them, at the lowest priority: the build with AddressSanitizer
# and UndefinedBehaviorSanitizer (g++) and every test program in it (also with a pool limit of 0),
# the screenshot tests, the format, lint and compile-alone checks, and every test program of the
# release build. Each phase ends with a "phase" line: its minutes and the minutes so far. Warnings
# fail both builds.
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
jobs=$(nproc)
# The release program and its data, first: the journeys drive it, and they take the longest. Its
# test programs are built later, beside the journeys.
cmake --preset release -DT55_TESTS=ON -DT55_BENCH=OFF -DT55_TEST_FOLDERS= >/dev/null
cmake --build --preset release -j"$jobs" --target Telmo55
phase "release program"

# The journeys: the program itself on virtual X servers of their own (with and without a window
# manager), driven through their input; evidence of a failure lands in build/release/journeys/. They
# wait mostly for the program's screen, so everything else runs beside them at the lowest priority
# (nice 19): it takes the processor time the journeys leave, and a journey's bounded waits are not
# stretched by it.
journeys_log=build/release/journey-run.log
T55_JOURNEYS=1 ctest --test-dir build/release --output-on-failure -L journey -j2 >"$journeys_log" 2>&1 &
journeys=$!
beside=$SECONDS
status=0
low() { nice -n 19 "$@"; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# In unity batches (see CMakeLists.txt): half the compiler time of one source at a time.
if low cmake --preset asan -DCMAKE_UNITY_BUILD=ON >/dev/null && low cmake --build --preset asan -j"$jobs"; then
    phase "sanitizer build"
    # Each test program runs in a few processes, not one per test case (see tests/CMakeLists.txt); a
    # failure's report names its test case.
    low ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE 'case|journey' || status=1
    phase "sanitizer tests"
    # Again with a pool limit of 0: every allocation runs memory recovery and purges every unheld
    # spool block, so a pointer kept past Release shows up under AddressSanitizer.
    T55_POOL_LIMIT_ZERO=1 low ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE 'case|journey' \
        || status=1
    phase "pool-limit-0 run"
    # The fuzz corpora once more with the pool refusing a request at a spread of points (and every
    # 7th and 13th): a reader must end in a result code, never in a crash (tools/poolfail).
    low tools/poolfail --quick --fuzz --jobs "$jobs" || status=1
    # And the reading suites of the readers' test programs: a case may fail there, never crash or leak.
    low tools/poolfail --quick --programs --jobs "$jobs" || status=1
    phase "refused-request run"
    # Tests labelled "screenshot" once more on a virtual X display (they skip without one); their
    # captures land in build/asan/screenshots/.
    low xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure \
        -L screenshot || status=1
    phase "screenshots"
else
    status=1
fi
low tools/format --check || status=1
low tools/lint || status=1
# Every source and header compiled on its own, as the unity batches of both builds do not.
low tools/alone --jobs "$jobs" || status=1
phase "format, lint and compile-alone"
# Every test program of the release build, once: a fault that the sanitizers hide (their quarantine
# keeps a freed address from coming back at once; their slower pace changes the threads' timing)
# shows here. The benchmarks are left to tools/bench.
if low cmake --build --preset release -j"$jobs"; then
    phase "release test programs"
    low ctest --test-dir build/release --output-on-failure -j"$jobs" -LE 'case|journey' || status=1
    phase "release tests"
else
    status=1
fi
wait "$journeys" || status=1
cat "$journeys_log"
phase "journeys" "$beside"
exit "$status"
