#!/usr/bin/env bash
# Times `zelmara-dat export-html IN OUTDIR` against `zelmara-dat resave IN OUT` on the large generated
# book (200,000 articles, about 100 MB), alternating the two RUNS times (default 5), each on a fresh
# output, and prints each run's wall time, user and system CPU time with the medians and their ratio.
# For the cost of the files themselves it also times `cp -r` of the exported site (the same 200,000
# files, read from the page cache): no program that writes a page per article can beat it by much.
# Usage: bench/search/export_vs_resave.sh [BIN_DIR [RUNS]]   (BIN_DIR defaults to build/bin)
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-export.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bin/zelmara-make-book" "$work/in.dat"
echo "book: $(stat -c %s "$work/in.dat") bytes"

measure() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null
  read -r seconds user system kilobytes <"$work/time"
  echo "$label $seconds $user $system $kilobytes" | tee -a "$work/results"
}

echo "label wall_s user_s sys_s peak_KB"
for ((i = 1; i <= runs; i++)); do
  rm -rf "$work/site" "$work/copy" "$work/out.dat"
  sync
  measure resave "$bin/zelmara-dat" resave "$work/in.dat" "$work/out.dat"
  measure export "$bin/zelmara-dat" export-html "$work/in.dat" "$work/site"
  sync
  measure copy cp -r "$work/site" "$work/copy"
done
echo "pages written: $(find "$work/site" -name '*.html' | wc -l)"

median() { grep "^$1 " "$work/results" | awk '{print $'"$2"'}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
resave_s=$(median resave 2)
export_s=$(median export 2)
echo "median wall time: resave ${resave_s} s, export ${export_s} s, ratio $(echo "$export_s / $resave_s" | bc -l | cut -c1-4)"
echo "median wall time of cp -r of the site: $(median copy 2) s (user $(median copy 3) s, system $(median copy 4) s)"
echo "median export CPU: user $(median export 3) s, system $(median export 4) s; peak $(median export 5) KB"
