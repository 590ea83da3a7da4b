#!/usr/bin/env bash
# Every generated manual page renders without a single warning, through groff and through man.
set -u
dir=$1
fail=0
pages=$(find "$dir" -name '*.1' | sort)
[ -n "$pages" ] || { echo "FAIL: no manual pages in $dir"; exit 1; }
for page in $pages; do
  name=${page#"$dir"/}
  warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: groff on $name:"; echo "$warnings" | head -10; fail=1
  fi
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$page.warn")
  if [ -s "$page.warn" ]; then
    echo "FAIL: man on $name:"; head -10 "$page.warn"; fail=1
  fi
  rm -f "$page.warn"
  # Each page has its name, options, files or exit status, and examples.
  for heading in "NAME|НАЗВАНИЕ" "OPTIONS|ПАРАМЕТРЫ" "EXIT STATUS|КОДЫ ВОЗВРАТА" "EXAMPLES|ПРИМЕРЫ"; do
    echo "$text" | grep -Eq "^($heading)\$" || { echo "FAIL: $name has no $heading"; fail=1; }
  done
  [ $fail = 0 ] && echo "ok: $name"
done
# The pages the programs' --help name are there in both languages.
for p in zontal zontal-batch zontal-catalog zontal-export; do
  for lang in en ru; do
    [ -s "$dir/$lang/$p.1" ] || { echo "FAIL: no $lang/$p.1"; fail=1; }
  done
done
exit $fail
