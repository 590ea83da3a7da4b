#!/usr/bin/env bash
# Every output of zontal-batch (protocol, observations, source text, standard error, result
# files, CSV/JSON/BUFR/SVG exports, diagrams) over the sample files, the test data and the real
# GTS half day, each without and with --bulletins, kept in OUT_DIR so that two builds can be
# compared byte for byte:
#   bench/snapshot.sh build /tmp/before; ...change, rebuild...; bench/snapshot.sh build /tmp/after
#   diff -r /tmp/before /tmp/after
# Not run by bench/run (it takes an output directory).
set -euo pipefail
build=$(realpath "${1:?usage: bench/snapshot.sh BUILD_DIR OUT_DIR}")
out=$(realpath -m "${2:?usage: bench/snapshot.sh BUILD_DIR OUT_DIR}")
repo=$(realpath "$(dirname "$0")/..")
batch=$build/zontal-batch
rm -rf "$out"
mkdir -p "$out"

# snap NAME CATALOG STATIONS TODAY FILE [OPTIONS...]: one run in a fresh workspace, kept as
# OUT_DIR/NAME/{run,second}: the workspace after a run that saves and exports everything, and
# after a second run that appends to the result files with the other policies.
snap() {
  local name=$1 catalog=$2 stations=$3 today=$4 file=$5
  shift 5
  local ws=$out/$name
  mkdir -p "$ws/TLG"
  cp "$catalog" "$ws/STATION.CAT"
  cp "$file" "$ws/TLG/INPUT.TXT"
  (
    cd "$ws"
    local code=0
    "$batch" --today="$today" --save=all --protocol protocol.txt --observations observations.txt \
      --source source.txt --export=csv,json,bufr,svg --export-dir export --stations "$stations" \
      --diagrams diagrams --hydrostatic "$@" INPUT.TXT >stdout.txt 2>stderr.txt || code=$?
    echo "$code" >exit.txt
    code=0
    "$batch" --today="$today" --save=all --existing=append --faulty=keep --conflicts=new \
      --doubt=accept --utf8 --protocol protocol2.txt --observations observations2.txt \
      --source source2.txt "$@" INPUT.TXT >stdout2.txt 2>stderr2.txt || code=$?
    echo "$code" >exit2.txt
    code=0
    # The protocol on standard output, the other devices thrown away.
    "$batch" --today="$today" --save=none --results-output=no --strict-31313 "$@" INPUT.TXT \
      >stdout3.txt 2>stderr3.txt || code=$?
    echo "$code" >exit3.txt
  )
  rm "$ws/STATION.CAT" "$ws/TLG/INPUT.TXT"
}

gts_catalog=$out/gts.CAT
"$build/zontal-catalog" -o "$gts_catalog" "$repo/tests/data/gts/catalog.tsv"
inputs=()
for f in "$repo"/sample/TLG/* "$repo"/tests/data/*.txt "$repo"/tests/data/batch/TLG/*; do
  inputs+=("$f")
done
for f in "${inputs[@]}"; do
  base=$(basename "$(dirname "$f")")-$(basename "$f")
  for bulletins in "" --bulletins; do
    snap "$base${bulletins:+-b}" "$repo/sample/STATION.CAT" "$repo/data/stations.tsv" 2026-11-11 \
      "$f" $bulletins
  done
done
for bulletins in "" --bulletins; do
  snap "gts${bulletins:+-b}" "$gts_catalog" "$repo/tests/data/gts/stations-gts.tsv" 2022-07-13 \
    "$repo/tests/data/gts/gts-2022071300-odd.wmo" $bulletins
done
rm "$gts_catalog"
echo "snapshot: $(find "$out" -type f | wc -l) files, $(du -sh "$out" | cut -f1) in $out"
