#!/usr/bin/env bash
# Times `zelmara-dat resave IN OUT` against `cp IN OUT && sync OUT` on a large generated book,
# alternating the two RUNS times (default 5), and prints each run's wall time and peak resident memory
# (/usr/bin/time's "Maximum resident set size") with the medians.
# Usage: bench/data/resave_vs_cp.sh [BIN_DIR [RUNS [ARTICLES [TEXT_BYTES [fresh|existing]]]]]
#   BIN_DIR defaults to build-data/bin; the book has ARTICLES articles (default 200,000) of about
#   TEXT_BYTES bytes each (default 750: a file of about 144 MB; 500 gives about 100 MB).
#   "fresh" (the default) writes a new output file each time; "existing" writes over the output of the
#   run before, as a save does every day: resave then keeps the old file as backup 1 (its three backups
#   already there, so the oldest goes), and cp overwrites the file in place.
set -euo pipefail
bin=$(realpath "${1:-build-data/bin}")
runs=${2:-5}
articles=${3:-200000}
text_bytes=${4:-750}
mode=${5:-fresh}
case $mode in fresh | existing) ;; *)
  echo "mode must be fresh or existing" >&2
  exit 2
  ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-resave.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bin/zelmara-make-book" "$work/in.dat" "$articles" "$text_bytes"
size=$(stat -c %s "$work/in.dat")
echo "book: $size bytes"

measure() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@"
  read -r seconds kilobytes <"$work/time"
  echo "$label $seconds $kilobytes" | tee -a "$work/results"
}

if [ "$mode" = existing ]; then
  # The output and its three backups, as a book saved many times has them.
  for ((i = 0; i < 4; i++)); do "$bin/zelmara-dat" resave "$work/in.dat" "$work/out.dat"; done
  cp "$work/in.dat" "$work/copy.dat"
fi
echo "mode: $mode"

for ((i = 1; i <= runs; i++)); do
  [ "$mode" = fresh ] && rm -f "$work/out.dat" "$work/copy.dat"
  sync
  measure resave "$bin/zelmara-dat" resave "$work/in.dat" "$work/out.dat"
  measure copy sh -c 'cp "$1" "$2" && sync "$2"' sh "$work/in.dat" "$work/copy.dat"
done
cmp "$work/in.dat" "$work/out.dat" && echo "resave wrote the same bytes it read"

median() { grep "^$1 " "$work/results" | awk '{print $'"$2"'}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
resave_s=$(median resave 2); copy_s=$(median copy 2); resave_kb=$(median resave 3)
echo "median wall time: resave ${resave_s} s, cp+sync ${copy_s} s, ratio $(echo "$resave_s / $copy_s" | bc -l | cut -c1-4)"
echo "median peak RSS of resave: ${resave_kb} KB = $(echo "$resave_kb * 1024 / $size" | bc -l | cut -c1-4) x the file size"
