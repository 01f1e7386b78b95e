#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the sample book beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${ZELMARA_BUILD_DIR:-build}/bin/zelmara"
