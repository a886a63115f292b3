#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program), or
# into the folder GRANARY_BUILD_DIR names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GRANARY_BUILD_DIR:-$root/build}
launcher=()
# A compiler cache, where one is installed, keeps rebuilds of several work trees short.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Compilers named in CC and CXX are used even by a folder configured before
# with others (scripts/test.sh builds a clang folder this way).
compilers=()
[ -n "${CC:-}" ] && compilers+=(-DCMAKE_C_COMPILER="$CC")
[ -n "${CXX:-}" ] && compilers+=(-DCMAKE_CXX_COMPILER="$CXX")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${compilers[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
