#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package zelmara_<version>_<arch>.deb in
# build/ (or $ZELMARA_BUILD_DIR), its library dependencies found from the binaries. Install it with
#   sudo apt install ./build/zelmara_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build=${ZELMARA_BUILD_DIR:-build}
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
