#!/usr/bin/env bash
# Builds a fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/
# (or $ZELMARA_FUZZ_BUILD_DIR) and runs it: the data file reader's, or the recovery journal's when the
# first argument is "journal", or the markup check's and the page words' when it is "writing". Other
# arguments go to libFuzzer, for example
#   scripts/fuzz.sh -max_total_time=960
#   scripts/fuzz.sh journal -max_total_time=600
# The growing corpus and any crash inputs are kept in fuzz-out/ (fuzz-out/journal/ for the journal,
# fuzz-out/writing/ for the writing aids).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMARA_FUZZ_BUILD_DIR:-build-fuzz}
target=fuzz_data_reader
seeds=fuzz/corpus
options=(-dict=fuzz/data_file.dict)
out=fuzz-out
if [ "${1:-}" = journal ]; then
  shift
  target=fuzz_journal
  seeds=fuzz/journal-corpus
  options=()
  out=fuzz-out/journal
elif [ "${1:-}" = writing ]; then
  shift
  target=fuzz_writing
  seeds=fuzz/writing-corpus
  options=()
  out=fuzz-out/writing
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMARA_FUZZ=ON \
  -DZELMARA_SANITIZE=ON -DZELMARA_BUILD_UI=OFF -DZELMARA_BUILD_TESTS=OFF -DZELMARA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "$target"
mkdir -p "$out/corpus" "$out/artifacts"
exec "$build/bin/$target" "${options[@]}" -artifact_prefix="$out/artifacts/" "$@" "$out/corpus" "$seeds"
