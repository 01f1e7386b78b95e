#!/usr/bin/env bash
# Builds the data file reader's fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $ZELMARA_FUZZ_BUILD_DIR) and runs it. Arguments go to libFuzzer, for example
#   scripts/fuzz.sh -max_total_time=960
# The growing corpus and any crash inputs are kept in fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMARA_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMARA_FUZZ=ON \
  -DZELMARA_SANITIZE=ON -DZELMARA_BUILD_UI=OFF -DZELMARA_BUILD_TESTS=OFF -DZELMARA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_data_reader
mkdir -p fuzz-out/corpus fuzz-out/artifacts
exec "$build/bin/fuzz_data_reader" -dict=fuzz/data_file.dict -artifact_prefix=fuzz-out/artifacts/ "$@" \
  fuzz-out/corpus fuzz/corpus
