#!/usr/bin/env bash
# zontal-batch --diagrams DIR: one SVG per saved sounding, named <index>-YYMMDDHH.svg, beside
# result files that stay as a run without diagrams writes them; each drawn by rsvg-convert.
set -u
batch=$(realpath "$1")
data=$(realpath "$2")
expected=$data/expected/run1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fail=1; fi
}
ws=$work/ws
mkdir -p "$ws/TLG"
cp "$data/STATION.CAT" "$ws/"
cp "$data/TLG/BULLETIN.TXT" "$ws/TLG/"

(cd "$ws" && "$batch" --today=2026-11-10 --diagrams charts BULLETIN.TXT >/dev/null 2>"$work/err")
check "the run ends well" [ $? = 0 ]
check "one diagram per result file, the directory named from the start directory" \
  [ "$(cd "$ws/charts" && ls | tr '\n' ' ')" = "83612-26113012.svg 83746-26111100.svg " ]
for f in 83612/26113012.TXT 83746/26111100.TXT; do
  check "$f as without diagrams" cmp -s "$ws/$f" "$expected/$f"
done
for svg in "$ws"/charts/*.svg; do
  name=$(basename "$svg")
  check "$name is well-formed XML" xmllint --noout "$svg"
  check "$name says SVG 1.1" grep -q 'version="1.1"' "$svg"
  check "$name refers to nothing outside" eval "! grep -qE 'href|<image' '$svg'"
  check "$name is drawn by rsvg-convert" rsvg-convert -f png -o "$work/$name.png" "$svg"
  check "  into a picture" [ -s "$work/$name.png" ]
done
check "the title names the station and the term" \
  grep -q '<title>83746 GALEAO  2026-11-11 00 UTC</title>' "$ws/charts/83746-26111100.svg"

# With the hydrostatic check, its suspect level is marked (the test bulletin has one, in 83612).
check "no marks without the check" eval "! grep -q ff8000 '$ws'/charts/*.svg"
rm -rf "$ws/charts" "$ws/83612" "$ws/83746"
(cd "$ws" && "$batch" --today=2026-11-10 --hydrostatic --diagrams charts BULLETIN.TXT >/dev/null 2>&1)
check "--hydrostatic marks the suspect level" grep -q ff8000 "$ws/charts/83612-26113012.svg"
check "  and only where there is one" eval "! grep -q ff8000 '$ws/charts/83746-26111100.svg'"

# A result file left as it was (skipped) gets no diagram either.
rm -rf "$ws/charts"
(cd "$ws" && "$batch" --today=2026-11-10 --diagrams charts BULLETIN.TXT >/dev/null 2>&1)
check "no diagram for a result file not written" [ ! -e "$ws/charts" ]
(cd "$ws" && "$batch" --today=2026-11-10 --diagrams BULLETIN.TXT >/dev/null 2>"$work/err")
check "--diagrams needs a directory" [ $? = 2 ]

exit $fail
