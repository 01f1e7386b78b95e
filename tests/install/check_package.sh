#!/usr/bin/env bash
# Builds the Debian package from the build folder with cpack and checks it: its name, the files it
# holds (those of an install, under /usr), the library dependencies found from the binaries, the
# binaries stripped, and lintian without errors when lintian is installed. Exit code 77 (skipped)
# when the Debian packaging tools are missing.
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$work/zelmara_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files"
diff -u "$here/installed_files.txt" "$work/files" || fail "the package's files are not those of installed_files.txt"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g' >"$work/depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qxF "$package" "$work/depends" || fail "the package does not depend on $package"
done

dpkg-deb -x "$deb" "$work/root"
for program in zelmara zelmara-dat; do
  if readelf -S "$work/root/usr/bin/$program" | grep -qE '\.debug_|\.symtab'; then
    fail "$program is not stripped"
  fi
done

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
else
  echo "skipped: lintian is not installed"
fi

[ "$failures" -eq 0 ]
