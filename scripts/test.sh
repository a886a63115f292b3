#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ files, builds with GCC
# and with clang, and runs every test
# (on the GCC build) on both database engines against a PostgreSQL server of
# its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# A file off the tree's layout fails the run before anything is built.
"$root/scripts/format.sh" --check
"$root/scripts/build.sh"
build=${GRANARY_BUILD_DIR:-$root/build}
# The tree must build with clang as well (its own warnings catch other faults);
# it is built once into a folder of its own, and the tests run on the GCC build.
CC=clang CXX=clang++ GRANARY_BUILD_DIR=${GRANARY_CLANG_BUILD_DIR:-$root/build-clang} "$root/scripts/build.sh"

source "$root/scripts/pg-test-server.sh" start
trap '"$root/scripts/pg-test-server.sh" stop "$GRANARY_TEST_PG_DIR"' EXIT

tmp=$(mktemp -d /tmp/granary-test.XXXXXX)
export GST_REGISTRY="$tmp/gst-registry.bin"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export GRANARY_KEY_FILE="$tmp/settings.key"
export QT_QPA_PLATFORM=offscreen

cd "$build"
# Extra arguments go to ctest (e.g. -R purchase_ to run some tests).
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
