#!/usr/bin/env bash
# zontal-batch end to end on the files of tests/data/batch: protocol, observations, source text,
# standard error and every result file compared byte for byte with the reviewed files in
# expected/; then runs that append to, replace and skip the existing result files, one whose
# result files cannot be written, and the start-up and usage exits.
# With UPDATE_GOLDEN=1 the expected files are written instead (review them before committing).
set -u
batch=$(realpath "$1")
data=$(realpath "$2")
expected=$data/expected
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
update=${UPDATE_GOLDEN:-0}

ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }
check_rc() {  # description expected actual
  if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: exit $3, expected $2"; fi
}
# Compares the files of directory $2 (outputs of this run in $work) named in $3.. with
# $expected/$1.
compare() {
  local name=$1 from=$2
  shift 2
  local f
  for f in "$@"; do
    if [ "$update" = 1 ]; then
      mkdir -p "$(dirname "$expected/$name/$f")"
      cp "$from/$f" "$expected/$name/$f"
    elif cmp -s "$from/$f" "$expected/$name/$f"; then
      ok "$name: $f"
    else
      bad "$name: $f differs"
      diff <(od -c "$expected/$name/$f" 2>/dev/null | head -40) <(od -c "$from/$f" | head -40) | head -20
    fi
  done
}
result_files() { (cd "$work/ws" && find [0-9]* -type f 2>/dev/null | sort); }
same_results() {  # description: the result files equal those of run1
  local f
  for f in $(result_files); do
    if ! cmp -s "$work/ws/$f" "$expected/run1/$f"; then bad "$1: $f changed"; return; fi
  done
  ok "$1"
}

mkdir -p "$work/ws"
cp -r "$data/STATION.CAT" "$data/TLG" "$work/ws/"
cd "$work/ws"
today=--today=2026-11-10

# 1. A fresh run: every output kept.
"$batch" $today --protocol ../protocol.txt --observations ../observations.txt \
  --source ../source.txt BULLETIN.TXT 2>../stderr.txt
check_rc "run1 exit" 0 $?
compare run1 "$work" protocol.txt observations.txt source.txt stderr.txt
compare run1 "$work/ws" $(result_files)

# 2. The same again, appending to the result files.
"$batch" $today --existing=append BULLETIN.TXT >/dev/null 2>../stderr.txt
check_rc "run2 exit" 0 $?
compare run2 "$work/ws" $(result_files)

# 3. Replacing them: the files of the first run again.
"$batch" $today --existing=replace BULLETIN.TXT >/dev/null 2>/dev/null
check_rc "run3 exit" 0 $?
same_results "run3 replaces"

# 4. A write that fails (file size limit) leaves the old files as they were, and the run says so.
(ulimit -f 1; trap '' XFSZ; exec "$batch" $today --existing=append BULLETIN.TXT >/dev/null 2>../err.txt)
check_rc "run4 exit" 1 $?
grep -q "result files not written: 2" ../err.txt && ok "run4 tells" || bad "run4 does not tell"
same_results "run4 keeps the old files"
if [ -n "$(find [0-9]* -name '*.TXT.*' 2>/dev/null)" ]; then bad "run4 left temporary files"; else ok "run4 no temporary files"; fi

# 5. Skipping them: unchanged.
"$batch" $today BULLETIN.TXT >/dev/null 2>/dev/null
check_rc "run5 exit" 0 $?
same_results "run5 skips"

# 6. LF line ends, a UTF-8 heading and a doubtful line accepted as is, outputs in UTF-8, a
# faulty telegram kept, no result file asked for.
"$batch" $today --utf8 --doubt=accept --faulty=keep --save=none --results-output=no \
  --protocol ../protocol6.txt --source ../source6.txt UTF8.TXT 2>../stderr6.txt
check_rc "run6 exit" 0 $?
compare run6 "$work" protocol6.txt source6.txt stderr6.txt

# 7. The bulletin setting over the same bulletin: its framing lines ask nothing, two values of
# parts A and B within one reporting step of each other (222 hPa T, 100 hPa V) are no conflict,
# and every other output but the summary line is that of run1 (replacing its result files).
"$batch" $today --bulletins --existing=replace --protocol ../protocol7.txt \
  --observations ../observations7.txt BULLETIN.TXT 2>../stderr7.txt
check_rc "run7 exit" 0 $?
sed -e '/222\.0T<>-507 /d' -e '/100\.0V<>15 /d' "$expected/run1/protocol.txt" >../protocol1-7.txt
cmp -s ../protocol7.txt ../protocol1-7.txt && cmp -s ../observations7.txt \
  "$expected/run1/observations.txt" && ok "run7: protocol and observations" ||
  bad "run7: protocol or observations differ from run1"
same_results "run7 result files"
grep -q "questions 9 (doubts 0, terms 2, editor 1, conflicts 1, boxes 5)" ../stderr7.txt &&
  ok "run7: no doubt" || bad "run7: $(tail -n 1 ../stderr7.txt)"

# 8. The hydrostatic check on, in a fresh workspace: its warning lines in the protocol, their
# count in the summary, the same result files.
mkdir -p "$work/ws8"
cp -r "$data/STATION.CAT" "$data/TLG" "$work/ws8/"
(cd "$work/ws8" && "$batch" $today --hydrostatic --protocol ../protocol8.txt BULLETIN.TXT \
  2>../stderr8.txt)
check_rc "run8 exit" 0 $?
compare run8 "$work" protocol8.txt stderr8.txt
for f in $(cd "$work/ws8" && find [0-9]* -type f | sort); do
  cmp -s "$work/ws8/$f" "$expected/run1/$f" || bad "run8: $f differs from run1"
done

# Exits: usage, a missing telegram file, no TLG, no catalogue.
"$batch" >/dev/null 2>&1
check_rc "no file is a usage error" 2 $?
"$batch" --term=maybe BULLETIN.TXT >/dev/null 2>&1
check_rc "a bad answer is a usage error" 2 $?
"$batch" NOSUCH.TXT >/dev/null 2>../err.txt
check_rc "a missing telegram file" 2 $?
grep -q NOSUCH ../err.txt && ok "its message names it" || bad "no message for the missing file"
mkdir "$work/notlg" && cp STATION.CAT "$work/notlg/"
(cd "$work/notlg" && "$batch" BULLETIN.TXT >../out.txt 2>../err.txt)
check_rc "no TLG" 3 $?
[ -s "$work/out.txt" ] && bad "no TLG wrote to standard output" || ok "no TLG: standard output empty"
grep -q TLG "$work/err.txt" && ok "no TLG: one line on standard error" || bad "no TLG: no report"
mkdir -p "$work/nocat/TLG"
(cd "$work/nocat" && "$batch" BULLETIN.TXT >/dev/null 2>/dev/null)
check_rc "no catalogue" 77 $?

exit $fail
