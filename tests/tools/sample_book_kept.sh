#!/usr/bin/env bash
# The sample book goes beside the programs only while no data file is there: an edited data file
# survives a reconfigure and a rebuild. Configures a build folder of its own and builds only the rule.
# Usage: sample_book_kept.sh SOURCE_DIR [CMAKE]
set -euo pipefail
source=$1
cmake=${2:-cmake}
build=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-sample-book.XXXXXX")
trap 'rm -rf "$build"' EXIT
book=$build/bin/Morlenka.dat

configure() {
  "$cmake" -S "$source" -B "$build" -DZELMARA_BUILD_UI=OFF -DZELMARA_BUILD_TESTS=OFF \
    -DZELMARA_BUILD_BENCH=OFF >/dev/null
}
build() { "$cmake" --build "$build" --target sample_book >/dev/null; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

configure
build
cmp -s "$source/sample/Morlenka.dat" "$book" || fail "a new build folder did not get the sample book"

printf 'edited by the user\r\n' >"$book"
configure
build
[ "$(cat "$book")" = $'edited by the user\r' ] || fail "a reconfigure and a rebuild replaced the edited data file"

rm "$book"
printf 'saved under the lower-case name\r\n' >"$build/bin/morlenka.dat"
build
[ ! -e "$book" ] || fail "the sample book was put beside a data file spelled in lower case"

rm "$build/bin/morlenka.dat"
build
cmp -s "$source/sample/Morlenka.dat" "$book" || fail "a folder whose data file was removed did not get the sample book"
echo "the data file beside the programs is kept; the sample goes only where there is none"
