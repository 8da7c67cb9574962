#!/usr/bin/env bash
# Installs what is missing, builds the release program and renders a copy of its default scene
# without a display, then prints where the picture is. With arguments, runs the program on them.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup
# The program and its data only: the test programs and benchmarks are ./test.sh's and tools/bench's.
cmake --preset release -DT55_TESTS=OFF -DT55_BENCH=OFF >/dev/null
cmake --build --preset release -j"$(nproc)"
if [[ $# -gt 0 ]]; then
    exec build/release/bin/Telmo55 "$@"
fi
out="$(mktemp -d "${TMPDIR:-/tmp}/telmo55.XXXXXX")"
cp build/release/bin/data/Default.qv5 "$out/Default.qv5"
env -u DISPLAY -u WAYLAND_DISPLAY build/release/bin/Telmo55 "$out/Default.qv5"
echo "Rendered $out/Default.qv5; the picture is $out/Default.bmp"
