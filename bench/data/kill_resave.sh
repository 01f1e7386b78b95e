#!/usr/bin/env bash
# Fault injection: kills `zelmara-dat resave NEW DEST` with SIGKILL at random moments while it replaces
# DEST, a large generated book, with another one, and checks after each kill that DEST is the complete
# old or the complete new file. The next save then runs to its end and must leave no temporary file
# behind (the leftovers of the killed one included). Prints one line per trial and the totals.
# Usage: bench/data/kill_resave.sh [BIN_DIR [TRIALS [SEED]]]
#   BIN_DIR: where zelmara-dat and zelmara-make-book are (default build/bin); TRIALS default 50.
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
trials=${2:-50}
RANDOM=${3:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/dest"
dest=$work/dest/morlenka.dat

"$bin/zelmara-make-book" "$work/old.dat" 200000 500 1
"$bin/zelmara-make-book" "$work/new.dat" 200000 500 2
echo "old book $(stat -c %s "$work/old.dat") bytes, new book $(stat -c %s "$work/new.dat") bytes"

temporaries() { find "$work/dest" -maxdepth 1 -name '.morlenka.dat.zelmara-*' | wc -l; }
# DEST back to the old book, replaced at once so that it is never half copied.
restore_old() {
  cp "$work/old.dat" "$work/staging"
  mv -f "$work/staging" "$dest"
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The kills spread over one whole resave (the fastest of three undisturbed ones): reading, writing,
# flushing, renaming.
full_ns=0
for ((run = 0; run < 3; run++)); do
  restore_old
  start=$(date +%s%N)
  "$bin/zelmara-dat" resave "$work/new.dat" "$dest"
  took=$(($(date +%s%N) - start))
  ((full_ns == 0 || took < full_ns)) && full_ns=$took
  cmp -s "$dest" "$work/new.dat" || fail "an undisturbed resave did not write the new book"
done
echo "an undisturbed resave takes $((full_ns / 1000000)) ms; the kills fall within that time"

old=0 new=0 ended=0 late=0 left_files=0 left_bytes=0
for ((i = 1; i <= trials; i++)); do
  restore_old
  delay_ns=$((full_ns * RANDOM / 32767))
  "$bin/zelmara-dat" resave "$work/new.dat" "$dest" &
  pid=$!
  sleep "$(printf '%d.%09d' $((delay_ns / 1000000000)) $((delay_ns % 1000000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  case $status in
  0) how=ended ;;
  137) how=killed ;;
  *) fail "trial $i: resave failed with exit code $status" ;;
  esac

  if cmp -s "$dest" "$work/old.dat"; then
    outcome=old
    old=$((old + 1))
  elif cmp -s "$dest" "$work/new.dat"; then
    outcome=new
    new=$((new + 1))
  else
    fail "trial $i: after a kill at $((delay_ns / 1000000)) ms the destination is neither book"
  fi
  [ "$how" = ended ] && ended=$((ended + 1))
  [ "$how/$outcome" = killed/new ] && late=$((late + 1))
  files=$(temporaries)
  bytes=$(find "$work/dest" -maxdepth 1 -name '.morlenka.dat.zelmara-*' -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  left_files=$((left_files + files))
  left_bytes=$((left_bytes + bytes))

  "$bin/zelmara-dat" resave "$work/new.dat" "$dest"
  cmp -s "$dest" "$work/new.dat" || fail "trial $i: the save after the kill did not write the new book"
  [ "$(temporaries)" -eq 0 ] || fail "trial $i: a temporary remains after the next successful save"
  printf 'trial %3d: %s at %4d ms, destination %s, %d temporary file(s) of %d bytes left by it\n' \
    "$i" "$how" $((delay_ns / 1000000)) "$outcome" "$files" "$bytes"
done

echo "trials: $trials; destination the complete old book: $old, the complete new book: $new, anything else: 0"
echo "killed after the rename: $late; resave had already ended at the kill: $ended"
echo "temporaries left by the kills: $left_files files, $left_bytes bytes; left after the next save: 0"
