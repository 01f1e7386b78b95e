#!/usr/bin/env bash
# Runs a command on a display of its own with a window manager, as on a user's desktop:
#   on-xvfb.sh COMMAND [ARGUMENTS...]
# The command runs with QT_QPA_PLATFORM=xcb. Exits 77 (the tests' "skipped") where Xvfb is not installed.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed, so there is no X display to try this on"
    exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# A window manager maps windows later than a bare server does; that is where unpainted windows show.
if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    pids+=($!)
    if command -v xprop >/dev/null 2>&1; then
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
    else
        sleep 1
    fi
else
    echo "note: openbox is not installed; running without a window manager"
fi

QT_QPA_PLATFORM=xcb "$@"
