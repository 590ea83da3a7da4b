#!/usr/bin/env bash
# The winds that PILOT reports add on the GTS half day as received (tests/data/gts), answering as
# the screen's default buttons do (--faulty=keep --conflicts=new, every term saved): the wind
# levels of the result files with the setting against those of the same day's TEMP reports alone
# (a copy of the file without its PILOT reports), and the questions.
# Targets: at least 1.3 times the wind levels; no question more than the TEMP reports alone ask
# (no PILOT report without a real fault asks one); with the setting at most one question in
# twenty of those without.
set -euo pipefail
build=$(realpath "${1:?usage: bench/pilot_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
[ -x "$batch" ] || { echo "pilot_bench: no $batch"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
day=$repo/tests/data/gts/gts-2022071300-odd.wmo
# The day without its PILOT reports: from a line that opens one (its index first or not) up to
# its "=", keeping what follows the "=" on that line (ETX).
awk '!skip && /^([0-9][0-9][0-9][0-9][0-9] )?PP(AA|BB|CC|DD) / { skip = 1 }
     skip { at = index($0, "="); if (at == 0) next; skip = 0; $0 = substr($0, at + 1)
            if ($0 !~ /[^\r]/) next }
     { print }' "$day" >"$work/temp-only.wmo"

# run NAME FILE OPTIONS...: the summary line and the wind levels of the result files.
run() {
  local name=$1 file=$2
  shift 2
  local w=$work/$name
  mkdir -p "$w/TLG"
  "$build/zontal-catalog" -o "$w/STATION.CAT" "$repo/tests/data/gts/catalog.tsv" >/dev/null
  cp "$file" "$w/TLG/GTS.TXT"
  (cd "$w" && "$batch" --today=2022-07-13 --save=all --faulty=keep --conflicts=new "$@" \
    GTS.TXT 2>&1 >/dev/null | tail -n 1)
  # A level line has its wind in columns 25-27 and 29-31, "  *" where missing.
  cat "$w"/[0-9]*/*.TXT | awk 'length($0) >= 31 && substr($0, 7, 1) == " " &&
    (substr($0, 25, 3) != "  *" || substr($0, 29, 3) != "  *") { n++ } END { print n + 0 }'
}
figure() { sed -E "s/.*[ (]$1 ([0-9]+).*/\\1/" <<<"$2"; }

mapfile -t without < <(run without "$day")
mapfile -t with < <(run with "$day" --bulletins)
mapfile -t temp < <(run temp "$work/temp-only.wmo" --bulletins)
echo "== pilot_bench: $(grep -c 'PP[ABCD][ABCD]' "$day") PILOT reports (most NIL) in $(stat -c %s "$day") bytes"
echo "   without --bulletins:      ${without[0]}"
echo "   with --bulletins:         ${with[0]}"
echo "   TEMP reports alone, with: ${temp[0]}"
q_without=$(figure questions "${without[0]}")
q_with=$(figure questions "${with[0]}")
q_temp=$(figure questions "${temp[0]}")
met=yes
awk -v w="${with[1]}" -v t="${temp[1]}" 'BEGIN { exit !(t > 0 && w >= 1.3 * t) }' || met=no
[ "$q_with" -le "$q_temp" ] || met=no
awk -v a="$q_with" -v b="$q_without" 'BEGIN { exit !(a * 20 <= b) }' || met=no
echo "   wind levels in the result files: ${with[1]} with PILOT, ${temp[1]} TEMP alone" \
  "($(awk -v w="${with[1]}" -v t="${temp[1]}" 'BEGIN { printf "%.2f", w / t }') times;" \
  "${without[1]} without the setting)"
echo "   questions: $q_with with, $q_temp TEMP alone, $q_without without the setting" \
  "($(awk -v a="$q_with" -v b="$q_without" 'BEGIN { printf "%.3f", a / b }'))"
echo "   targets (1.3 times the winds, no question from PILOT, 1/20 of the questions):" \
  "$([ $met = yes ] && echo met || echo MISSED)"
