#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the file list, the menu
# entry and the AppStream metadata (with their validators when those are installed), the icons, the
# manual pages, the version in every place that states it, and that the installed programs run, the
# first start copying the sample book into the user's data folder.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
app=org.zelmara.Zelmara
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
skip() { echo "skipped: $*"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }

(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
diff -u "$here/installed_files.txt" "$work/files" || fail "the installed files are not those of installed_files.txt"

desktop=$prefix/share/applications/$app.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
else
  skip "desktop-file-validate is not installed"
fi
grep -qx 'Name=Зелмара' "$desktop" || fail "the menu entry is not named Зелмара"
grep -qx 'Exec=zelmara %f' "$desktop" || fail "the menu entry does not start zelmara with %f"
grep -qx "Icon=$app" "$desktop" || fail "the menu entry's icon is not $app"

metainfo=$prefix/share/metainfo/$app.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate $metainfo"; }
else
  skip "appstreamcli is not installed"
fi
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app.desktop"
newest_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest_release" = "$version" ] || fail "the newest release in the metadata is $newest_release, not $version"
newest_entry=$(zcat "$prefix/share/doc/zelmara/changelog.gz" | head -n 1)
[[ "$newest_entry" == "zelmara ($version) "* ]] || fail "the changelog starts with \"$newest_entry\", not version $version"

# Each icon as big as its folder says (a PNG's width and height are bytes 16 to 23).
for icon in "$prefix"/share/icons/hicolor/*/apps/$app.png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$size" = "$folder" ] || fail "the icon in $folder is $size"
done

for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | head -n 1 | grep -q "\"zelmara $version\"" || fail "$page does not name version $version"
  ! zcat "$page" | grep -qE '@[A-Za-z_]*@' || fail "$page keeps a placeholder: $(zcat "$page" | grep -oE '@[A-Za-z_]*@' | head -n 1)"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  fi
done
# What the pages say, read as text (a placeholder substituted empty leaves nothing to grep for).
manual() { zcat "$prefix/share/man/man1/$1.1.gz" | sed 's/\\-/-/g; s/\\(..//g'; }
sample=$(manual zelmara | grep -oE '[a-z/]*share/zelmara/sample/[A-Za-z.]+' | head -n 1)
[ -n "$sample" ] && [ -f "$prefix/$sample" ] || fail "zelmara(1) does not name the installed sample book (\"$sample\")"
for backup in Morlenka.dat.1 Morlenka.dat.3 Morlenka.dat.journal; do
  manual zelmara | grep -qF "$backup" || fail "zelmara(1) does not mention $backup"
done
for command in $("$prefix/bin/zelmara-dat" --help | sed -n '/^Commands:/,/^$/p' | grep -oE '^  [a-z][a-z-]*'); do
  manual zelmara-dat | grep -qE "^\.BI? $command( |$)" || fail "zelmara-dat(1) does not describe the command $command"
done
manual zelmara-dat | grep -qi 'link' || fail "zelmara-dat(1) does not mention the link check"

for program in zelmara zelmara-dat; do
  if readelf -d "$prefix/bin/$program" | grep -qE 'RPATH|RUNPATH'; then
    fail "$program keeps a library search path from the build"
  fi
done
"$prefix/bin/zelmara-dat" check "$prefix/share/zelmara/sample/Morlenka.dat" >"$work/check.log" 2>&1 ||
  { cat "$work/check.log" >&2; fail "zelmara-dat finds fault with the installed sample book"; }

# The installed program: its command line works without a display; a first start copies the sample into
# a fresh user data folder and writes nothing under the prefix. The program is stopped once the book is
# there, as it then waits on its notice.
[ "$("$prefix/bin/zelmara" --version)" = "zelmara $version" ] || fail "zelmara --version does not say $version"
code=0
"$prefix/bin/zelmara" --no-such-option >"$work/out" 2>"$work/err" || code=$?
if [ "$code" -ne 2 ] || [ -s "$work/out" ] || ! grep -q '^Usage: zelmara \[FILE\]' "$work/err"; then
  fail "an unknown option does not end with code 2 and the usage on standard error"
fi
installation=$(cd "$prefix" && find . -exec stat -c '%n %s %Y' {} + | LC_ALL=C sort)
user_book=$work/home/.local/share/zelmara/Morlenka.dat
env -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=offscreen "$prefix/bin/zelmara" >"$work/run.log" 2>&1 &
program=$!
for _ in $(seq 150); do
  [ -f "$user_book" ] && break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
cmp -s "$prefix/share/zelmara/sample/Morlenka.dat" "$user_book" ||
  { cat "$work/run.log" >&2; fail "the first start did not copy the sample to $user_book"; }
[ "$(cd "$prefix" && find . -exec stat -c '%n %s %Y' {} + | LC_ALL=C sort)" = "$installation" ] ||
  fail "the first start wrote under the installation prefix"

[ "$failures" -eq 0 ]
