#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GRANARY_BUILD_DIR:-$root/build}
launcher=()
# A compiler cache, where one is installed, keeps rebuilds of several work trees short.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
