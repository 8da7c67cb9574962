#!/usr/bin/env bash
# Installs what is missing, builds the release program and runs it on its built-in default.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/bin/Telmo55 "$@"
