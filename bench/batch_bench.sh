#!/usr/bin/env bash
# zontal-batch over a bulletin of about 20 MB (the Galeão parts A to D, re-addressed to every
# station of the sample catalogue, ten terms, with bulletin lines and NIL reports between), with
# protocol and observations written to files, timed against `wc -w` on the same file.
# Target: at most 5 times the time of wc -w, peak memory under 20 MB; saving every term
# (--save=all, some 2,300 result files written durably) at most 1.5 times --save=none. Each is
# timed as the best of three runs (RUNS overrides).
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
# Every run is in a workspace of its own, so that it writes all its outputs, result files
# included, afresh (and no file is removed just before, which makes creating files slower).
runs_made=0
best_of() {
  local runs=${RUNS:-3} best="" peak=0 s kb
  for ((i = 0; i < runs; i++)); do
    ws=$work/run$((++runs_made))
    mkdir -p "$ws/TLG"
    cp "$work/STATION.CAT" "$ws/"
    ln "$work/TLG/BULLETIN.TXT" "$ws/TLG/"
    read -r s kb <<<"$(cd "$ws" && measure "$@")"
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    if [ "$kb" != "?" ] && [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "$best $peak"
}

wc_figures=$(best_of wc -w TLG/BULLETIN.TXT)
run_figures=$(best_of "$batch" --today=2026-11-10 --save=none --protocol protocol.txt \
  --observations observations.txt BULLETIN.TXT)
summary=$(tail -n 1 "$work/stderr.txt")
save_figures=$(best_of "$batch" --today=2026-11-10 --save=all --protocol protocol.txt \
  --observations observations.txt BULLETIN.TXT)
save_summary=$(tail -n 1 "$work/stderr.txt")
read -r wc_s _ <<<"$wc_figures"
read -r run_s run_kb <<<"$run_figures"
read -r save_s save_kb <<<"$save_figures"
echo "== batch_bench: bulletin of $bytes bytes"
echo "   $summary"
echo "   best of ${RUNS:-3} runs each"
echo "   wc -w:                         ${wc_s} s"
echo "   zontal-batch (--save=none):    ${run_s} s, peak ${run_kb} KB," \
  "$(awk -v a="$run_s" -v b="$wc_s" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "?" }')x wc -w"
echo "   zontal-batch (--save=all):     ${save_s} s, peak ${save_kb} KB," \
  "$(awk -v a="$save_s" -v b="$run_s" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }')x --save=none (target: at most 1.5)"
echo "   $save_summary"
last=$(ls -d "$work"/run* | sort -V | tail -n 1)
echo "   protocol $(stat -c %s "$last/protocol.txt") bytes, observations $(stat -c %s "$last/observations.txt") bytes"

# Saving every term with the three exports (the station table gives the coordinates), then
# with each format alone; the soundings saved per second of the whole run.
soundings=$(echo "$save_summary" | sed -n 's/.*result files written \([0-9]*\).*/\1/p')
for formats in csv,json,bufr csv json bufr; do
  # best_of runs in a subshell and numbers its workspaces from 1 again: start them afresh.
  rm -rf "$work"/run*
  read -r export_s export_kb <<<"$(best_of "$batch" --today=2026-11-10 --save=all \
    --export="$formats" --stations "$repo/data/stations.tsv" --protocol protocol.txt \
    --observations observations.txt BULLETIN.TXT)"
  target=""
  [ "$formats" = csv,json,bufr ] && target=" (target: at most 2.5)"
  echo "   --export=$formats: ${export_s} s, peak ${export_kb} KB," \
    "$(awk -v a="$export_s" -v b="$run_s" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }')x --save=none$target," \
    "$(awk -v n="${soundings:-0}" -v s="$export_s" 'BEGIN { if (s > 0) printf "%.0f", n / s; else print "?" }') soundings/s"
done
