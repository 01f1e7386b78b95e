#!/usr/bin/env bash
# Starts the program, building first what it needs; arguments go on to the program. It opens a
# window, so it needs a graphical session. The sample book goes beside the program only while no
# data file is there, so the edits saved into build/bin/Morlenka.dat are kept by every later run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMARA_BUILD_DIR:-build}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: the program opens a window and needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi
scripts/setup.sh
# Configuring takes a while; a build folder that has been configured reconfigures itself when needed.
[ -f "$build/CMakeCache.txt" ] || scripts/configure.sh
if grep -q '^ZELMARA_BUILD_UI:BOOL=OFF$' "$build/CMakeCache.txt"; then
  echo "run.sh: $build was configured without the program (ZELMARA_BUILD_UI=OFF)" >&2
  exit 1
fi
cmake --build "$build" --target zelmara -j "$(nproc)"
exec "$build/bin/zelmara" "$@"
