#!/usr/bin/env bash
# A whole run over about 20 MB of real bulletins against counting its words: the GTS half day
# of tests/data (bytes as received) written COPIES times one after another (70 unless given:
# 20.5 MB), zontal-batch --save=none timed against `wc -w` on the same file, each RUNS times
# (7 unless given), taking turns, standard output to /dev/null and standard error to a file.
# Then its peak memory when every term is saved with the BUFR export.
# Targets: --save=none at most 1.5 times wc -w (medians), peak at most 10 MB; with the BUFR
# export at most 24 MB.
set -euo pipefail
build=$(realpath "${1:?usage: bench/whole_run_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
[ -x "$batch" ] || { echo "whole_run_bench: no $batch"; exit 0; }
command -v python3 >/dev/null && [ -x /usr/bin/time ] ||
  { echo "whole_run_bench: needs python3 and /usr/bin/time"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ws=$work/ws
mkdir -p "$ws/TLG"
"$build/zontal-catalog" -o "$ws/STATION.CAT" "$repo/tests/data/gts/catalog.tsv"
gts=$repo/tests/data/gts/gts-2022071300-odd.wmo
for ((i = 0; i < ${COPIES:-70}; i++)); do cat "$gts"; done >"$ws/TLG/GTS.TXT"
run="$batch --today=2022-07-13 --faulty=keep --conflicts=new"
echo "== whole_run_bench: $(stat -c %s "$ws/TLG/GTS.TXT") bytes (${COPIES:-70} copies of the GTS half day)"
"$repo/bench/alternate" --keep "$work/kept" "$ws" \
  "wc=wc -w TLG/GTS.TXT" \
  "none=$run --save=none GTS.TXT" \
  "none-bulletins=$run --save=none --bulletins GTS.TXT" | sed 's/^/   /'
echo "   $(tail -n 1 "$work/kept/none/stderr.txt")"
echo "   targets: none/wc at most 1.5, peak of none at most 10240 KB"
RUNS=${BUFR_RUNS:-1} "$repo/bench/alternate" "$ws" \
  "bufr=$run --save=all --export=bufr --stations $repo/tests/data/gts/stations-gts.tsv GTS.TXT" \
  "bufr-bulletins=$run --save=all --bulletins --export=bufr --stations $repo/tests/data/gts/stations-gts.tsv GTS.TXT" |
  grep -v / | sed 's/^/   /'
echo "   target: peak with the BUFR export at most 24576 KB"
