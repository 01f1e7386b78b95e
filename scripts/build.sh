#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ZELMARA_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/configure.sh "$@"
cmake --build "${ZELMARA_BUILD_DIR:-build}" -j "$(nproc)"
