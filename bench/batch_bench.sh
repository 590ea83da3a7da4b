#!/usr/bin/env bash
# zontal-batch over a bulletin of about 20 MB (the Galeão parts A to D, re-addressed to every
# station of the sample catalogue, ten terms, with bulletin lines and NIL reports between), with
# protocol and observations written to files, timed against `wc -w` on the same file, and
# saving every term (--save=all, some 2,300 result files written durably), with and without
# the exports, against --save=none. The commands take turns, RUNS times each (5 unless given),
# timed by bench/alternate (monotonic clock, min/median/max, peak memory of each run).
# Targets: --save=all at most 1.3 times --save=none, all three exports at most 2 times (medians).
# Then the kernel's floor under those targets (bench/file_floor_bench.cpp).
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

command -v python3 >/dev/null && [ -x /usr/bin/time ] ||
  { echo "batch_bench: needs python3 and /usr/bin/time"; exit 0; }
run="$batch --today=2026-11-10 --protocol protocol.txt --observations observations.txt"
stations=$repo/data/stations.tsv
echo "== batch_bench: bulletin of $bytes bytes"
RUNS=${RUNS:-5} "$repo/bench/alternate" --keep "$work/kept" "$work" \
  --ratios none/wc,all/none,exports/none,csv/none,json/none,bufr/none \
  "none=$run --save=none BULLETIN.TXT" \
  "wc=wc -w TLG/BULLETIN.TXT" \
  "all=$run --save=all BULLETIN.TXT" \
  "exports=$run --save=all --export=csv,json,bufr --stations $stations BULLETIN.TXT" \
  "csv=$run --save=all --export=csv --stations $stations BULLETIN.TXT" \
  "json=$run --save=all --export=json --stations $stations BULLETIN.TXT" \
  "bufr=$run --save=all --export=bufr --stations $stations BULLETIN.TXT" |
  tee "$work/figures.txt" | sed 's/^/   /'
echo "   none: $(tail -n 1 "$work/kept/none/stderr.txt")"
echo "   all:  $(tail -n 1 "$work/kept/all/stderr.txt")"
echo "   protocol $(stat -c %s "$work/kept/all/protocol.txt") bytes," \
  "observations $(stat -c %s "$work/kept/all/observations.txt") bytes"
echo "   targets: all/none at most 1.3, exports (csv,json,bufr)/none at most 2"

# The kernel's floor under those targets: the same files (2,270 result files; with the exports
# also a CSV, a JSON and a BUFR file a sounding, of the mean sizes written) made bare, made
# durable, and made as the program makes them; the best ratio each way could give is
# (none + its median) / none.
floor=$build/bench/file_floor_bench
[ -x "$floor" ] || { echo "batch_bench: no $floor"; exit 0; }
none=$(awk '$1 == "none" { print $5 }' "$work/figures.txt")
# The mean size of the files of a kind in the station directories of the run with the exports.
mean_size() {
  find "$work/kept/exports"/[0-9]* -name "*.$1" -printf "%s\n" |
    awk '{ s += $1; n++ } END { printf "%d", n ? s / n : 0 }'
}
result=$(mean_size TXT)
for what in "all $result" "exports $result,$(mean_size csv),$(mean_size json),$(mean_size bufr)"; do
  set -- $what
  echo "   floor of $1 (files of $2 bytes a station and term):"
  "$floor" --dir "$work" --sizes "$2" --runs "${RUNS:-5}" |
    awk -v none="$none" -v what="$1" '/ median / { printf "   %s, %s/none at best %.2f\n", $0, what, (none + $5) / none; next } { print "   " $0 }'
done
