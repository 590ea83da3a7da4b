#!/usr/bin/env bash
# zontal-batch over a bulletin of about 20 MB (the Galeão parts A to D, re-addressed to every
# station of the sample catalogue, ten terms, with bulletin lines and NIL reports between), with
# protocol and observations written to files, timed against `wc -w` on the same file.
# Target: at most 5 times the time of wc -w, peak memory under 20 MB. Both are timed as the best
# of three runs (RUNS overrides).
set -euo pipefail
build=$(realpath "${1:?usage: bench/batch_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
[ -x "$batch" ] || { echo "batch_bench: no $batch"; exit 0; }
# BENCH_DIR keeps the workspace (bulletin and outputs) for a closer look.
if [ -n "${BENCH_DIR:-}" ]; then
  work=$(realpath "$BENCH_DIR")
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/TLG"
cp "$repo/sample/STATION.CAT" "$work/"
target_bytes=${BULLETIN_BYTES:-20000000}

# Parts A to D of Galeão.
"$repo/bench/bulletin" "$work/STATION.CAT" "$repo/tests/data/SBGL-2026111100.txt" \
  "$target_bytes" >"$work/TLG/BULLETIN.TXT"
bytes=$(stat -c %s "$work/TLG/BULLETIN.TXT")

# Seconds and peak resident kilobytes of a command, from /usr/bin/time when it is there.
measure() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"
    cat "$work/time.txt"
  else
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/stderr.txt"
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc) ?"
  fi
}

# The best of RUNS runs (3 unless given) of a command: its seconds, and the largest peak of
# them. A shared machine slows single runs at random; the best one shows the program's own time.
best_of() {
  local runs=${RUNS:-3} best="" peak=0 s kb
  for ((i = 0; i < runs; i++)); do
    # Every run of zontal-batch writes its outputs afresh, as the first does.
    rm -f "$work/protocol.txt" "$work/observations.txt"
    read -r s kb <<<"$(measure "$@")"
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    if [ "$kb" != "?" ] && [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "$best $peak"
}

cd "$work"
wc_figures=$(best_of wc -w TLG/BULLETIN.TXT)
run_figures=$(best_of "$batch" --today=2026-11-10 --save=none --protocol protocol.txt \
  --observations observations.txt BULLETIN.TXT)
summary=$(tail -n 1 "$work/stderr.txt")
save_figures=$(measure "$batch" --today=2026-11-10 --protocol protocol.txt \
  --observations observations.txt BULLETIN.TXT)
read -r wc_s _ <<<"$wc_figures"
read -r run_s run_kb <<<"$run_figures"
read -r save_s save_kb <<<"$save_figures"
echo "== batch_bench: bulletin of $bytes bytes"
echo "   $summary"
echo "   best of ${RUNS:-3} runs each"
echo "   wc -w:                         ${wc_s} s"
echo "   zontal-batch (--save=none):    ${run_s} s, peak ${run_kb} KB," \
  "$(awk -v a="$run_s" -v b="$wc_s" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "?" }')x wc -w"
echo "   zontal-batch (saving results): ${save_s} s, peak ${save_kb} KB"
echo "   protocol $(stat -c %s protocol.txt) bytes, observations $(stat -c %s observations.txt) bytes"

# The same save with the three exports (the station table gives the coordinates), then each
# format alone, with the soundings per second of the whole run.
soundings=$(find "$work" -mindepth 2 -name '*.TXT' -not -path "$work/TLG/*" | wc -l)
for formats in csv,json,bufr csv json bufr; do
  find "$work" -mindepth 2 \( -name '*.TXT' -o -name '*.csv' -o -name '*.json' -o -name '*.bufr' \) \
    -not -path "$work/TLG/*" -delete
  read -r export_s export_kb <<<"$(measure "$batch" --today=2026-11-10 --export="$formats" \
    --stations "$repo/data/stations.tsv" --protocol protocol.txt --observations observations.txt \
    BULLETIN.TXT)"
  printf '   zontal-batch (saving, --export=%s): %s s, peak %s KB, %s soundings/s\n' \
    "$formats" "$export_s" "$export_kb" \
    "$(awk -v n="$soundings" -v s="$export_s" 'BEGIN { if (s > 0) printf "%.0f", n / s; else print "?" }')"
done
