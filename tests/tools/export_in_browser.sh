#!/usr/bin/env bash
# Opens pages of the sample book's exported site in a headless browser and checks what it read:
# UTF-8 text decoded as such, titles, and every relative link of those pages naming an existing file.
# Usage: export_in_browser.sh ZELMARA_DAT SAMPLE_BOOK. Exits 77 (skipped) when no browser is installed.
set -euo pipefail
tool=$1
sample=$2

browser=
for candidate in chromium chromium-browser google-chrome; do
  if command -v "$candidate" >/dev/null 2>&1; then
    browser=$candidate
    break
  fi
done
if [ -z "$browser" ]; then
  echo "skipped: no headless browser installed (Debian: chromium)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelmara-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" export-html "$sample" "$work/site" >/dev/null

passed=0
failed=0
# page, then strings its DOM must hold once the browser has read it
check() {
  local page=$1
  shift
  local failures=0 dom
  dom=$("$browser" --headless --no-sandbox --disable-gpu --dump-dom "file://$work/site/$page" 2>/dev/null)
  for expected in "$@"; do
    if ! grep -qF -- "$expected" <<<"$dom"; then
      echo "FAIL: $page does not show \"$expected\""
      failures=$((failures + 1))
    fi
  done
  local href
  while read -r href; do
    case $href in *:* | \#*) continue ;; esac
    if [ ! -f "$work/site/$(dirname "$page")/$href" ]; then
      echo "FAIL: $page links $href, which does not exist"
      failures=$((failures + 1))
    fi
  done < <(grep -o 'href="[^"]*"' <<<"$dom" | sed 's/^href="//; s/"$//')
  if [ "$failures" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

check index.html "<title>Зелмара</title>" ">Морленка</a>" ">Дорв</a>"
check morlenka/index.html "<title>Морленка</title>" ">Остров Морленка</a><ul>" ">Солёное озеро</a>"
check morlenka/0.html "<title>Остров Морленка</title>" "<h4>ОСТРОВ МОРЛЕНКА</h4>" "вёрст" 'href="5.html">погоде</a>'
check morlenka/1.html "<h4>БЕРЕГА И ВОДЫ</h4>" 'href="2.html">Северный мыс</a>'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
