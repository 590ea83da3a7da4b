#!/usr/bin/env bash
# The operator's workload on a day of GTS bulletins (bench/gts_day): zontal-batch over it without
# and with --bulletins, and the questions an operator at the screen would have been asked.
# Target: with the setting at most one question in ten of those without, and none for a clean
# telegram: no doubt and no conflict, the editor only for the telegrams with a real fault, one
# new-term question per term, and the boxes at the end of the file.
set -euo pipefail
build=$(realpath "${1:?usage: bench/gts_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
[ -x "$batch" ] || { echo "gts_bench: no $batch"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/TLG"
cp "$repo/sample/STATION.CAT" "$work/"
faulty=3
"$repo/bench/gts_day" "$work/STATION.CAT" "$repo/sample/TLG/MOSKVA.TXT" $faulty \
  >"$work/TLG/GTS.TXT"

cd "$work"
# The summary line of a run with the given options.
summary() { "$batch" --today=2026-11-10 --save=none "$@" GTS.TXT 2>&1 >/dev/null | tail -n 1; }
# The figure after `name` in a summary line.
figure() { sed -E "s/.*[ (]$1 ([0-9]+).*/\\1/" <<<"$2"; }
without=$(summary)
with=$(summary --bulletins)
q_without=$(figure questions "$without")
q_with=$(figure questions "$with")
echo "== gts_bench: $(stat -c %s TLG/GTS.TXT) bytes," \
  "$(grep -c '^U[SKLE]RS0' TLG/GTS.TXT) bulletins, $faulty faulty telegrams"
echo "   without --bulletins: $without"
echo "   with --bulletins:    $with"
ratio=$(awk -v a="$q_with" -v b="$q_without" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
expected=$(($(figure terms "$with") + faulty + $(figure boxes "$with")))
met=yes
awk -v r="$ratio" 'BEGIN { exit !(r <= 0.1) }' || met=no
[ "$(figure doubts "$with")" = 0 ] && [ "$(figure conflicts "$with")" = 0 ] &&
  [ "$(figure editor "$with")" = "$faulty" ] && [ "$q_with" = "$expected" ] || met=no
echo "   questions with / without: $q_with / $q_without = $ratio (target at most 0.1," \
  "none for a clean telegram): $([ $met = yes ] && echo met || echo MISSED)"
