#!/usr/bin/env bash
# Every example telegram of the operator's guide gives, through zontal-batch, exactly the
# protocol lines the guide shows under it, so the guide stays true to the program.
set -u
batch=$(realpath "$1")
guide=$(realpath "$2")
catalogue=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Splits the guide into work/N.telegram, work/N.protocol and work/N.options.
awk -v dir="$work" '
  /^<!-- zontal-batch .* -->$/ { opts = $0; sub(/^<!-- zontal-batch /, "", opts); sub(/ -->$/, "", opts); next }
  /^```telegram$/ { n++; out = dir "/" n ".telegram"; printf "%s", opts > (dir "/" n ".options"); opts = ""; next }
  /^```protocol$/ { out = dir "/" n ".protocol"; next }
  /^```/ { out = ""; next }
  out != "" { print > out }
' "$guide"
count=$(ls "$work"/*.telegram 2>/dev/null | wc -l)
[ "$count" -gt 0 ] || { echo "FAIL: no examples in $guide"; exit 1; }

for t in "$work"/*.telegram; do
  n=$(basename "$t" .telegram)
  ws=$work/ws$n
  mkdir -p "$ws/TLG"
  cp "$catalogue" "$ws/STATION.CAT"
  sed 's/$/\r/' "$t" | iconv -f UTF-8 -t CP866 >"$ws/TLG/T.TXT"
  # shellcheck disable=SC2046
  (cd "$ws" && "$batch" --utf8 --today=2026-11-11 --term=accept --save=none \
     $(cat "$work/$n.options") T.TXT 2>/dev/null) |
    tr -d '\a' | grep -v -e '^[01] [0-9]' -e 'Файл весь' >"$ws/got"
  title=$(head -1 "$work/$n.protocol")
  if cmp -s "$ws/got" "$work/$n.protocol"; then
    echo "ok: $title"
  else
    echo "FAIL: example $n ($title):"
    diff "$work/$n.protocol" "$ws/got" | head -10
    fail=1
  fi
done
exit $fail
