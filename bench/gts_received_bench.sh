#!/usr/bin/env bash
# The operator's questions on a real GTS half day as received (tests/data/gts: 378 bulletins
# framed by SOH ... ETX, CR CR LF line ends), answered with the screen's default buttons
# (--faulty=keep --conflicts=new): zontal-batch without and with --bulletins.
# Target: with the setting at most one question in twenty of those without, and no result file
# holding fewer values with the setting than without (every term saved into two workspaces,
# the values of each station's file counted). The PILOT reports' share of the questions is
# told apart (bench/pilot_bench.sh measures the winds they add).
set -euo pipefail
build=$(realpath "${1:?usage: bench/gts_received_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
catalog=$build/zontal-catalog
[ -x "$batch" ] && [ -x "$catalog" ] || { echo "gts_received_bench: no $batch"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A workspace of its own for each run: the catalogue of the day's stations and the file.
run() {
  local ws=$work/$1
  shift
  mkdir -p "$ws/TLG"
  "$catalog" -o "$ws/STATION.CAT" "$repo/tests/data/gts/catalog.tsv" >/dev/null
  cp "$repo/tests/data/gts/gts-2022071300-odd.wmo" "$ws/TLG/GTS.TXT"
  (cd "$ws" && "$batch" --today=2022-07-13 --faulty=keep --conflicts=new --save=all "$@" \
    --protocol protocol.txt GTS.TXT >/dev/null 2>questions.txt) || true
  tail -n 1 "$ws/questions.txt"
}
# The figure after `name` in a summary line.
figure() { sed -E "s/.*[ (]$1 ([0-9]+).*/\\1/" <<<"$2"; }
# The values of each result file of a workspace: "station/file count", the level lines' values
# (temperature, dew-point depression, height, direction, speed) that are not "*".
values() {
  (cd "$work/$1" && for f in [0-9]*/*.TXT; do
    [ -f "$f" ] || continue
    awk -v f="$f" 'NR > 2 && $NF ~ /^[SPTWRM]+$/ {
        for (i = 2; i < NF; ++i) if ($i != "*") ++n } END { print f, n + 0 }' "$f"
  done)
}
# PILOT reports handed to the editor: a progress line of part PP.. followed by a fault line
# (the lines that count winds left out are none).
pilot_faulty() {
  iconv -f cp866 -t utf-8 "$work/$1/protocol.txt" | tr -d '\a' | awk '
    /^[0-9]+ +[0-9]+ / { pilot = ($0 ~ / PP(AA|BB|CC|DD) [0-9]+\//); open = 1; next }
    / NIL / { open = 0; next }
    /^Нет (высот TEMP|места) для ветров PILOT: / { next }
    open && pilot && !/^Повтор/ { ++n; open = 0 }
    END { print n + 0 }'
}

without=$(run without)
with=$(run with --bulletins)
q_without=$(figure questions "$without")
q_with=$(figure questions "$with")
pilot=$(pilot_faulty with)
echo "== gts_received_bench: $(stat -c %s "$repo/tests/data/gts/gts-2022071300-odd.wmo") bytes," \
  "$(grep -ac $'\x03' "$repo/tests/data/gts/gts-2022071300-odd.wmo") bulletins"
echo "   without --bulletins: $without"
echo "   with --bulletins:    $with"
echo "   of the questions with it: $pilot PILOT reports to the editor," \
  "$((q_with - pilot)) others"

fewer=0
while read -r file count; do
  other=$(values with | awk -v f="$file" '$1 == f { print $2 }')
  if [ "${other:-0}" -lt "$count" ]; then
    echo "   fewer values with the setting: $file ${other:-0} < $count"
    fewer=$((fewer + 1))
  fi
done < <(values without)
ratio=$(awk -v a="$q_with" -v b="$q_without" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
met=yes
awk -v r="$ratio" 'BEGIN { exit !(r <= 0.05) }' || met=no
[ "$fewer" = 0 ] || met=no
echo "   questions with / without: $q_with / $q_without = $ratio (target at most 0.05, no result" \
  "file with fewer values: $fewer with fewer): $([ $met = yes ] && echo met || echo MISSED)"
