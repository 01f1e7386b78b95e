#!/usr/bin/env bash
# Configures and builds into build/ (or $ZELMARA_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMARA_BUILD_DIR:-build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMARA_WERROR=$werror "$@"
cmake --build "$build" -j "$(nproc)"
