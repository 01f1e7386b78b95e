#!/usr/bin/env bash
# Opens pages of the sample book's exported site in a headless browser and checks what it read:
# UTF-8 text decoded as such, titles, every relative link of those pages naming an existing file, and a
# caption with markup and scripts drawn as the program draws it, no script of it run.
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
# page, then strings its DOM must hold once the browser has read it ("!..." one it must not)
check() {
  local page=$1
  shift
  local failures=0 dom
  dom=$("$browser" --headless --no-sandbox --disable-gpu --dump-dom "file://$work/$site/$page" 2>/dev/null)
  for expected in "$@"; do
    if [[ $expected == !* ]]; then
      if grep -qF -- "${expected#!}" <<<"$dom"; then
        echo "FAIL: $page shows \"${expected#!}\""
        failures=$((failures + 1))
      fi
    elif ! grep -qF -- "$expected" <<<"$dom"; then
      echo "FAIL: $page does not show \"$expected\""
      failures=$((failures + 1))
    fi
  done
  local href
  while read -r href; do
    case $href in *:* | \#*) continue ;; esac
    if [ ! -f "$work/$site/$(dirname "$page")/$href" ]; then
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

site=site
check index.html "<title>Зелмара</title>" ">Морленка</a>" ">Дорв</a>"
check morlenka/index.html "<title>Морленка</title>" ">Остров Морленка</a><ul>" ">Солёное озеро</a>"
check morlenka/0.html "<title>Остров Морленка</title>" "<h4>ОСТРОВ МОРЛЕНКА</h4>" "вёрст" 'href="5.html">погоде</a>'
check morlenka/1.html "<h4>БЕРЕГА И ВОДЫ</h4>" 'href="2.html">Северный мыс</a>'
check morlenka/2.html 'href="index.html">Морленка</a>' 'href="1.html">Берега и воды</a>'

# The sample with a caption that formats its letters and carries scripts of three kinds (the data
# file holds a caption as it is written).
caption='<b>Северный</b> мыс<script>document.body.dataset.ran=1</script>'
caption+='<img src=x onerror="document.body.dataset.ran=2"><i onmouseover="x()">!</i>'
iconv -f windows-1251 -t utf-8 "$sample" | sed "s|<Caption>Северный мыс</Caption>|<Caption>$caption</Caption>|" |
  iconv -f utf-8 -t windows-1251 >"$work/hostile.dat"
"$tool" export-html "$work/hostile.dat" "$work/hostile" >/dev/null
site=hostile
shown='<b>Северный</b> мыс<i>!</i>'
nothing_run=('!data-ran' '!<script' '!<img' '!onmouseover')
check morlenka/index.html "$shown" "${nothing_run[@]}"
check morlenka/1.html "href=\"2.html\">$shown</a>" "${nothing_run[@]}"
check morlenka/2.html "<title>Северный мыс!</title>" "<h4><b>СЕВЕРНЫЙ</b> МЫС<i>!</i></h4>" "${nothing_run[@]}"
check morlenka/3.html "href=\"1.html\">Берега и воды</a>" "${nothing_run[@]}"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
