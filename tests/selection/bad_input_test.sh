#!/usr/bin/env bash
# zontal-batch on bad input and faults, as the shell sees it: for each case the message on
# standard error, the exit code, and the result files on disk (never half-written, emptied or
# lost). The files of tests/data/batch serve as the good input; their reviewed result files
# (expected/run1) are what a good run writes.
# Cases that need file permissions to bind run as nobody when we are root; the full disk is a
# small loop-mounted file system, made only where mounting works (skipped otherwise).
set -u
# Standard error follows the locale's codeset: UTF-8 here.
export LC_ALL=C.UTF-8
batch=$(realpath "$1")
data=$(realpath "$2")
expected=$data/expected/run1
work=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$mounted"
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }
skip() { echo "skipped: $1"; }
check() {  # description expected actual
  if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: expected '$2', got '$3'"; fi
}
today=--today=2026-11-10
# telegrams clean faulty nil terms files doubts-ignored without-a-term, then the questions:
# doubts terms editor conflicts boxes
summary() {
  echo "telegrams $1, decoded without faults $2, with faults $3, NIL reports $4, terms $5," \
    "result files written $6, doubts ignored $7, telegrams without a term $8, questions" \
    "$(($9 + ${10} + ${11} + ${12} + ${13})) (doubts $9, terms ${10}, editor ${11}, conflicts" \
    "${12}, boxes ${13})"
}
# The bulletin's "ZCZC 001" and "USBZ01 SBBR 110000" are doubtful headings, passed over.
good_summary=$(summary 6 5 1 1 2 2 2 0 2 2 1 3 3)

# A fresh workspace $ws with the catalogue and TLG/BULLETIN.TXT.
new_workspace() {
  ws=$work/ws$((++workspaces))
  mkdir -p "$ws/TLG"
  cp "$data/STATION.CAT" "$ws/"
  cp "$data/TLG/BULLETIN.TXT" "$ws/TLG/"
}
workspaces=0
result_files() { (cd "$ws" && find . -mindepth 2 -type f -not -path './TLG/*' | sort | tr '\n' ' '); }
# The result files of $ws are exactly those of a good run.
good_results() {  # description
  local f files
  files=$(result_files)
  check "$1: result files" "./83612/26113012.TXT ./83746/26111100.TXT " "$files"
  for f in $files; do
    cmp -s "$ws/$f" "$expected/$f" || bad "$1: $f differs from a good run's"
  done
}
no_results() { check "$1: no result file" "" "$(result_files)"; }
# A good run whose output (a device) could not be written: exit 1, the run's messages and a
# line that says so ($rc and $err of the run), the result files still written whole.
output_lost() {  # description
  check "$1: exit" 1 $rc
  check "$1: messages" "BULLETIN.TXT Файл весь! 
$good_summary
zontal-batch: an output could not be written" "$err"
  good_results "$1"
}
# Standard error without the lines of doubts passed over (the summary counts them; their
# lines are checked by batch_messages_test.sh).
messages() { grep -avE '^(Сомнительн|Не могу определить)' "$work/err"; }
# Runs zontal-batch in $ws on TLG/$1 with more options; leaves rc, out and err.
run() {
  local file=$1
  shift
  # Bounded, so that a case that would block for ever fails (exit 124) instead.
  (cd "$ws" && timeout 60 "$batch" $today "$@" "$file" >"$work/out" 2>"$work/err")
  rc=$?
  err=$(messages)
}

# The empty file, a binary file, and binary bytes between the telegrams.
new_workspace
: >"$ws/TLG/EMPTY.TXT"
run EMPTY.TXT
check "empty file: exit" 0 $rc
check "empty file: messages" "EMPTY.TXT Файл весь! 
$(summary 0 0 0 0 0 0 0 0 0 0 0 0 1)" "$err"
no_results "empty file"

# Every byte but code 26 (which ends the file, below), 40 times.
binary() { printf "$(printf '\\%03o' {0..25} {27..255})"; }
for ((i = 0; i < 40; i++)); do binary; done >"$ws/TLG/BINARY.TXT"
run BINARY.TXT
check "binary file: exit" 0 $rc
# Each run of the bytes is one doubtful heading line.
check "binary file: messages" "BINARY.TXT Файл весь! 
$(summary 0 0 0 0 0 0 40 0 40 0 0 0 1)" "$err"
no_results "binary file"

{ binary; printf '\r\n\0\0\377\376\r\n'; cat "$data/TLG/BULLETIN.TXT"; binary; } >"$ws/TLG/MIXED.TXT"
run MIXED.TXT
check "binary around the telegrams: exit" 0 $rc
check "binary around the telegrams: messages" "MIXED.TXT Файл весь! 
$(summary 6 5 1 1 2 2 4 0 4 2 1 3 3)" "$err"
good_results "binary around the telegrams"

# One line of 10 MB before the bulletin: read through, shown cut to 255 characters.
new_workspace
{ head -c $((10 << 20)) /dev/zero | tr '\0' 'W'; printf '\r\n'; cat "$data/TLG/BULLETIN.TXT"; } \
  >"$ws/TLG/LONG.TXT"
run LONG.TXT --source source.txt
check "10 MB line: exit" 0 $rc
check "10 MB line: messages" "LONG.TXT Файл весь! 
$(summary 6 5 1 1 2 2 3 0 3 2 1 3 3)" "$err"
check "10 MB line: shown cut to 255 characters" 255 "$(sed -n 2p "$ws/source.txt" | tr -d '\n' | wc -c)"
good_results "10 MB line"

# Line ends: LF alone and CR alone end lines as CR LF does.
new_workspace
tr -d '\r' <"$data/TLG/BULLETIN.TXT" >"$ws/TLG/LF.TXT"
run LF.TXT
check "LF only: exit" 0 $rc
good_results "LF only"
new_workspace
tr -d '\r' <"$data/TLG/BULLETIN.TXT" | tr '\n' '\r' >"$ws/TLG/CR.TXT"
run CR.TXT
check "CR only: exit" 0 $rc
good_results "CR only"

# Code 26 ends the file: the telegrams of 83612 behind it are never read.
new_workspace
sed 's/^TTAA 80121/\x1aTTAA 80121/' "$data/TLG/BULLETIN.TXT" >"$ws/TLG/EOF.TXT"
run EOF.TXT
check "code 26: exit" 0 $rc
check "code 26: messages" "EOF.TXT Файл весь! 
$(summary 4 3 1 1 1 1 2 0 2 1 1 3 2)" "$err"
check "code 26: result files" "./83746/26111100.TXT " "$(result_files)"
cmp -s "$ws/83746/26111100.TXT" "$expected/83746/26111100.TXT" || bad "code 26: 83746 differs"

# A directory chosen as the telegram file is refused like a file that cannot be opened.
new_workspace
mkdir "$ws/TLG/DIR.TXT"
run DIR.TXT
check "directory: exit" 2 $rc
check "directory: message" "zontal-batch: cannot open DIR.TXT in TLG: Is a directory" "$err"

# A pipe or a device would never end: refused too.
mkfifo "$ws/TLG/PIPE.TXT"
run PIPE.TXT
check "pipe: exit" 2 $rc
check "pipe: message" "zontal-batch: cannot open PIPE.TXT in TLG: Invalid argument" "$err"
run /dev/zero
check "device: exit" 2 $rc

# Catalogue faults end the program before TLG is entered: the exact bytes on standard error
# (the locale's codeset, each line ended), nothing on standard output, no result file.
catalogue_case() {  # description exit expected-stderr
  run BULLETIN.TXT
  check "$1: exit" "$2" $rc
  if [ "$3" = "" ]; then
    check "$1: standard error" "" "$(od -An -c "$work/err")"
  else
    printf '%s\n' "$3" | cmp -s - "$work/err" && ok "$1: standard error" ||
      bad "$1: standard error was: $(od -c <"$work/err" | head -5)"
  fi
  check "$1: standard output" "" "$(cat "$work/out")"
  no_results "$1"
}
new_workspace
rm "$ws/STATION.CAT"
catalogue_case "no catalogue" 77 "Не могу открыть каталог STATION.CAT"
mkdir "$ws/STATION.CAT"
catalogue_case "catalogue is a directory" 77 "Не могу открыть каталог STATION.CAT"
rmdir "$ws/STATION.CAT"
mkfifo "$ws/STATION.CAT"
catalogue_case "catalogue is a pipe" 77 "Не могу открыть каталог STATION.CAT"
rm "$ws/STATION.CAT"
ln -s /dev/zero "$ws/STATION.CAT"
catalogue_case "catalogue is a device" 77 "Не могу открыть каталог STATION.CAT"
new_workspace
read -r counts1 counts2 counts3 counts4 sum < <(head -n 1 "$ws/STATION.CAT" | tr -d '\r')
LC_ALL=C sed -i "1s/^.*\r\$/$counts1 $counts2 $counts3 $counts4 $((sum + 1))\r/" "$ws/STATION.CAT"
catalogue_case "checksum one off" 77 "Ошибка контрольной суммы
Ошибка формата STATION.CAT"
new_workspace
LC_ALL=C sed -i '250s/|.*\r$/\r/' "$ws/STATION.CAT"
catalogue_case "description without |" 103 ""
new_workspace
head -c 5000 "$data/STATION.CAT" >"$ws/STATION.CAT"
catalogue_case "catalogue cut short" 77 "Ошибка формата STATION.CAT"

# Output devices on a full disk: the run ends with exit 1 and says so; the result files are
# still written whole.
new_workspace
run BULLETIN.TXT --observations /dev/full
output_lost "observations on a full disk"

# Standard output a pipe whose reader is gone (as with `| head -1` once head has its line): the
# same, not an end by SIGPIPE with no result file written.
new_workspace
mkfifo "$work/closed"
exec 3<>"$work/closed" 4>"$work/closed" 3<&-
(cd "$ws" && timeout 60 "$batch" $today BULLETIN.TXT >&4 2>"$work/err")
rc=$?
exec 4>&-
err=$(messages)
output_lost "standard output a closed pipe"

# A result file in the way of a station directory: "write error! Continue?" for that station,
# the others written, exit 1.
new_workspace
echo "not a directory" >"$ws/83612"
run BULLETIN.TXT
check "station directory in the way: exit" 1 $rc
check "station directory in the way: messages" "BULLETIN.TXT Файл весь! 
../83612/26113012.TXT: Not a directory  write error! Continue?
$(summary 6 5 1 1 2 1 2 0 2 2 1 3 4)
zontal-batch: result files not written: 1" "$err"
check "station directory in the way: the file left alone" "not a directory" "$(cat "$ws/83612")"
cmp -s "$ws/83746/26111100.TXT" "$expected/83746/26111100.TXT" || bad "directory in the way: 83746"

# An existing result file that is no regular file (a pipe, a device behind a link, a
# directory, a socket) is a write error: never opened for good, never waited on, never
# replaced; the other station's file is written. (/dev/null stands for the devices: /dev/zero
# would fill the disk where the check is missing.)
irregular_kinds="pipe device directory"
command -v python3 >/dev/null && irregular_kinds="$irregular_kinds socket"
for kind in $irregular_kinds; do
  for answer in append replace; do
    new_workspace
    mkdir "$ws/83746"
    in_the_way=$ws/83746/26111100.TXT
    case $kind in
      pipe) mkfifo "$in_the_way" ;;
      device) ln -s /dev/null "$in_the_way" ;;
      directory) mkdir "$in_the_way" ;;
      socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$in_the_way" ;;
    esac
    run BULLETIN.TXT --existing=$answer
    check "$kind as a result file, $answer: exit" 1 $rc
    reason="Invalid argument"
    [ $kind = directory ] && reason="Is a directory"
    [ $kind = socket ] && reason="No such device or address"  # what opening one gives
    if grep -qxF "../83746/26111100.TXT: $reason  write error! Continue?" <<<"$err"; then
      ok "$kind as a result file, $answer: write error"
    else
      bad "$kind as a result file, $answer: no write error with its reason in: $err"
    fi
    case $kind in
      pipe) test -p "$in_the_way" ;;
      device) test -L "$in_the_way" ;;
      directory) test -d "$in_the_way" && [ -z "$(ls -A "$in_the_way")" ] ;;
      socket) test -S "$in_the_way" ;;
    esac
    check "$kind as a result file, $answer: left as it was" 0 $?
    cmp -s "$ws/83612/26113012.TXT" "$expected/83612/26113012.TXT" ||
      bad "$kind as a result file, $answer: 83612 not written"
  done
done

# A bigger workspace for the cases below: some 1,800 result files of eight terms.
big_workspace() {
  ws=$work/big$((++workspaces))
  mkdir -p "$ws/TLG"
  cp "$repo/sample/STATION.CAT" "$ws/"
  if [ -f "$work/BIG.TXT" ]; then
    ln "$work/BIG.TXT" "$ws/TLG/BIG.TXT"
  else
    "$repo/bench/bulletin" "$ws/STATION.CAT" "$repo/tests/data/SBGL-2026111100.txt" 3000000 \
      >"$work/BIG.TXT" && ln "$work/BIG.TXT" "$ws/TLG/BIG.TXT"
  fi
}
temporary_files() { (cd "$ws" && find . -mindepth 2 -regex '.*/[0-9]+\.TXT\.[A-Za-z0-9]+' | wc -l); }
big_run() { (cd "$ws" && "$batch" $today --protocol /dev/null "$@" BIG.TXT >/dev/null 2>&1); }
repo=$(realpath "$data/../../..")
big_workspace
reference=$ws
big_run
check "big bulletin: written" 1807 "$(result_files | wc -w)"

# Killed while it writes its result files: no temporary file is left, and every result file
# there is whole.
for delay in 0 0.05 0.1 0.2 0.3; do
  big_workspace
  (cd "$ws" && exec "$batch" $today --protocol /dev/null BIG.TXT >/dev/null 2>&1) &
  pid=$!
  # Wait for the first station directory: the run has come to its result files.
  for ((i = 0; i < 2000; i++)); do
    [ -n "$(find "$ws" -mindepth 1 -maxdepth 1 -name '[0-9]*' -print -quit)" ] && break
    sleep 0.005
  done
  sleep $delay
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  check "killed $delay s into its result files: no temporary file" 0 "$(temporary_files)"
  torn=0
  for f in $(result_files); do cmp -s "$ws/$f" "$reference/$f" || torn=$((torn + 1)); done
  check "killed $delay s into its result files: no file torn" 0 $torn
done

# Temporary files that a killed run left behind (named, as where the file system has no
# unnamed ones, or just before a rename) are removed by the next run that writes into their
# directory: a station's, the export directory's and the diagrams'. The operator's files stay,
# whatever their names.
new_workspace
mkdir -p "$ws/83746" "$ws/EXP/83746" "$ws/SVG"
echo "left" >"$ws/83746/26111100.TXT.zontal-a1B2c3"
echo "left" >"$ws/EXP/83746/26111100.csv.zontal-Zz09Aa"
echo "left" >"$ws/SVG/83746-26111100.svg.zontal-000000"
for f in 26111100.TXT.backup 26111100.csv.before 26111200.TXT.orig00 26111100.TXT.bak \
  NOTES.TXT.a1B2c3; do
  echo "note" >"$ws/83746/$f"
done
echo "note" >"$ws/EXP/83746/26111100.csv.before"
run BULLETIN.TXT --export=csv --export-dir EXP --diagrams SVG
listing() { (cd "$ws/$1" && ls | sort | tr '\n' ' ' | sed 's/ $//'); }
check "dead temporary files: exit" 0 $rc
check "dead temporary files: removed from a station, the operator's kept" \
  "26111100.TXT 26111100.TXT.backup 26111100.TXT.bak 26111100.csv.before 26111200.TXT.orig00 NOTES.TXT.a1B2c3" \
  "$(listing 83746)"
check "  from the export directory" "26111100.csv 26111100.csv.before" "$(listing EXP/83746)"
check "  from the diagrams" "83612-26113012.svg 83746-26111100.svg" "$(listing SVG)"

# Several runs appending to one workspace at once: every record is there, and a run that had
# to wait says so once.
big_workspace
runs=4
for ((i = 1; i <= runs; i++)); do
  (cd "$ws" && exec "$batch" $today --protocol /dev/null --existing=append BIG.TXT \
    >/dev/null 2>"$work/concurrent$i.err") &
done
wait
records=0
for f in $(result_files); do records=$((records + $(grep -c '^[0-9][0-9]/[0-9][0-9]/[0-9][0-9]-[0-9][0-9]' "$ws/$f"))); done
check "$runs concurrent appending runs: every record there" $((runs * 1807)) $records
told=0
for ((i = 1; i <= runs; i++)); do
  n=$(grep -c "Результаты пишет другая программа: жду её окончания" "$work/concurrent$i.err")
  [ "$n" -gt 1 ] && bad "concurrent run $i said it waits $n times"
  told=$((told + n))
done
[ $told -ge 1 ] && ok "concurrent runs: a waiting run says so" || bad "concurrent runs: no run said it waits"

# Permissions: a read-only TLG changes nothing (nothing is written there); a read-only start
# directory means no station directory can be made.
as_user() {
  if [ "$(id -u)" != 0 ]; then "$@"; else setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; fi
}
if [ "$(id -u)" = 0 ] && ! command -v setpriv >/dev/null; then
  skip "permissions: root without setpriv"
elif ! as_user test -x "$batch"; then
  skip "permissions: zontal-batch is out of reach of an ordinary user"
else
  chmod 755 "$work"
  permission_run() {
    [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$ws"
    (cd "$ws" && as_user "$batch" $today "$@" BULLETIN.TXT >"$work/out" 2>"$work/err")
    rc=$?
    err=$(messages)
  }
  new_workspace
  chmod 555 "$ws/TLG"
  permission_run
  check "read-only TLG: exit" 0 $rc
  good_results "read-only TLG"
  new_workspace
  chmod 555 "$ws"
  permission_run --write-error=stop
  check "read-only start directory: exit" 1 $rc
  check "read-only start directory: messages" "BULLETIN.TXT Файл весь! 
../83746/26111100.TXT: Permission denied  write error! Continue?
../83612/26113012.TXT: Permission denied  write error! Continue?
$(summary 6 5 1 1 2 0 2 0 2 2 1 3 5)
zontal-batch: result files not written: 2" "$err"
  no_results "read-only start directory"
  chmod 755 "$ws"
fi

# A full disk while the result files are written: the old files stay as they were, no temporary
# file is left, exit 1; once there is room again the same run writes them.
disk=$work/disk
if [ "$(id -u)" = 0 ] && command -v mke2fs >/dev/null &&
  dd if=/dev/zero of="$work/disk.img" bs=1k count=1024 2>/dev/null &&
  mke2fs -q -F -m 0 "$work/disk.img" >/dev/null 2>&1 && mkdir "$disk" &&
  mount -o loop "$work/disk.img" "$disk" 2>/dev/null; then
  mounted=$disk
  ws=$disk/ws
  mkdir -p "$ws/TLG"
  cp "$data/STATION.CAT" "$ws/"
  cp "$data/TLG/BULLETIN.TXT" "$ws/TLG/"
  run BULLETIN.TXT
  check "full disk: a first run writes" 0 $rc
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
  for answer in append replace; do
    run BULLETIN.TXT --existing=$answer
    check "full disk, $answer: exit" 1 $rc
    check "full disk, $answer: messages" "BULLETIN.TXT Файл весь! 
../83746/26111100.TXT: No space left on device  write error! Continue?
../83612/26113012.TXT: No space left on device  write error! Continue?
$(summary 6 5 1 1 2 0 2 0 2 2 1 3 7)
zontal-batch: result files not written: 2" "$err"
    good_results "full disk, $answer: the old files"
  done
  rm "$disk/filler"
  rm "$ws/83612/26113012.TXT"
  run BULLETIN.TXT --existing=replace
  check "full disk, room again: exit" 0 $rc
  good_results "full disk, room again"
else
  skip "full disk: no loop-mounted file system here"
fi

exit $fail
