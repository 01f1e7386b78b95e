#!/usr/bin/env bash
# Times a fresh start of the program on a large book, as a user meets it: each run starts a new
# `zelmara` process beside the book and ends it as soon as its first article has been painted.
# Prints per run the time from process creation to that moment, the same minus the splash's
# 500 ms pause, the peak resident memory (wait4's ru_maxrss) and the CPU time, then the medians.
#
# Usage: bench/app/fresh_start.sh [BIN_DIR [BOOK [RUNS]]]
#   BIN_DIR  the build's bin folder (default build/bin): zelmara, zelmara-start-timer, zelmara-make-book
#   BOOK     a data file, or a number of articles to generate at 750 bytes each (default 200000,
#            about 144 MB; 1000000 gives about 722 MB)
#   RUNS     default 5
# ZELMARA_BENCH_DISPLAY=offscreen runs on Qt's offscreen platform; by default the program runs on an
# X display of its own under Xvfb (with openbox as window manager when installed) when Xvfb is there.
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
book=${2:-200000}
runs=${3:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-start.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program reads the book beside itself.
cp "$bin/zelmara" "$work/zelmara"
if [[ $book =~ ^[0-9]+$ ]]; then
  "$bin/zelmara-make-book" "$work/Morlenka.dat" "$book" 750
else
  ln "$book" "$work/Morlenka.dat" 2>/dev/null || cp "$book" "$work/Morlenka.dat"
fi
size=$(stat -c %s "$work/Morlenka.dat")

export QT_LOGGING_RULES=${QT_LOGGING_RULES:-default.warning=false}
if [[ ${ZELMARA_BENCH_DISPLAY:-} != offscreen ]] && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  export QT_QPA_PLATFORM=xcb
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
  fi
  where="Xvfb display $DISPLAY$(command -v openbox >/dev/null && echo ' with openbox')"
else
  export QT_QPA_PLATFORM=offscreen
  where="offscreen platform"
fi
echo "book: $size bytes; $where; $runs runs"
echo "run  to_paint_s  after_pause_s  peak_rss_MB  x_file  cpu_s"

cat "$work/Morlenka.dat" >/dev/null # the book in the page cache, as after any earlier start
for ((i = 1; i <= runs; i++)); do
  read -r paint rss user sys < <("$bin/zelmara-start-timer" "$work/zelmara")
  echo "$paint $rss $user $sys" >>"$work/results"
  # The timer kills the program at its first paint, which leaves the book's lock behind; a user's next
  # start would be told of it, which is not what is timed here.
  rm -f "$work/Morlenka.dat.lock"
  awk -v i="$i" -v p="$paint" -v r="$rss" -v u="$user" -v s="$sys" -v f="$size" \
    'BEGIN { printf "%3d  %10.3f  %13.3f  %11.0f  %6.2f  %5.2f\n", i, p, p - 0.5, r / 1024, r * 1024 / f, u + s }'
done

median() { awk '{print $'"$1"'}' "$work/results" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
paint=$(median 1)
rss=$(median 2)
cpu=$(awk '{print $3 + $4}' "$work/results" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
awk -v p="$paint" -v r="$rss" -v c="$cpu" -v f="$size" 'BEGIN {
  printf "median: first article painted %.3f s after the start, %.3f s after the pause; peak %.0f MB = %.2f x the file; CPU %.2f s\n",
    p, p - 0.5, r / 1024, r * 1024 / f, c }'
