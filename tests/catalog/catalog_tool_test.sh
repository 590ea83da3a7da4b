#!/usr/bin/env bash
# zontal-catalog as the shell sees it: the sample catalogue is what the tool makes of
# data/stations.tsv, and every bad table ends with exit code 2, a message naming the file and
# the line, and no output file.
set -u
export LC_ALL=C.UTF-8
tool=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() {  # description expected actual
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected $2, got $3"; fail=1; else echo "ok: $1"; fi
}

"$tool" -o STATION.CAT "$source_dir/data/stations.tsv"
check "data/stations.tsv is written" 0 $?
cmp -s STATION.CAT "$source_dir/sample/STATION.CAT"
check "sample/STATION.CAT is up to date" 0 $?
cmp -s "$source_dir/data/stations.tsv" "$source_dir/sample/stations.tsv"
check "sample/stations.tsv is the table the catalogue is built from" 0 $?

# A table of `count` stations after one comment line: station n is on line n + 1.
table() {  # count
  echo "# index	latitude	longitude	elevation_m	name	group"
  for ((n = 1; n <= $1; n++)); do
    printf '%05d\t50.5\t40.25\t%d\tSTATION %d\tРоссия\n' $((10000 + n)) "$n" "$n"
  done
}
# `table 231` with line `line` replaced by `text`.
table_with() {  # line text
  table 231 | awk -v line="$1" -v text="$2" 'NR == line { print text; next } { print }'
}

table 231 >good.tsv
"$tool" -o good.cat good.tsv
check "231 stations are written" 0 $?
{ printf '\357\273\277'; table 231; } >marked.tsv
"$tool" -o marked.cat marked.tsv
check "a table behind a UTF-8 byte-order mark is written" 0 $?
cmp -s marked.cat good.cat
check "  as the same table without it" 0 $?
table 255 >most.tsv
"$tool" -o most.cat most.tsv
check "255 stations are written" 0 $?
"$tool" -o long.cat <(table_with 5 "10004,20004	1	2	3	$(printf 'N%.0s' {1..40})	Россия	0	ТЕКСТ	3210")
check "several indices, a long name, mark, text and code are written" 0 $?

bad() {  # description expected-message-part input-file [more arguments]
  local what=$1 message=$2 input=$3
  shift 3
  echo "old" >out.cat
  "$tool" -o out.cat "$@" "$input" >stdout.txt 2>stderr.txt
  local code=$?
  check "$what: exit code" 2 $code
  if grep -qF -- "$message" stderr.txt; then
    echo "ok: $what: message"
  else
    echo "FAIL: $what: message should hold '$message', was: $(cat stderr.txt)"
    fail=1
  fi
  check "$what: output untouched" old "$(cat out.cat)"
  check "$what: no temporary file left" "out.cat" "$(ls out.cat* | tr '\n' ' ' | sed 's/ $//')"
}

case_file() {  # name line text
  table_with "$2" "$3" >"$1"
}
case_file four.tsv 3 "1002	1	2	3	X	Россия"
bad "four-figure index" "four.tsv:3: index \"1002\" is not five figures" four.tsv
case_file six.tsv 3 "100020	1	2	3	X	Россия"
bad "six-figure index" "six.tsv:3:" six.tsv
case_file letter.tsv 3 "1000a	1	2	3	X	Россия"
bad "letter in an index" "letter.tsv:3:" letter.tsv
case_file repeat.tsv 9 "10003	1	2	3	X	Россия"
bad "repeated index" "repeat.tsv:9: index 10003 is already in line 4" repeat.tsv
case_file repeat2.tsv 9 "10008,10008	1	2	3	X	Россия"
bad "index repeated within a station" "repeat2.tsv:9: index 10008 is already in line 9" repeat2.tsv
case_file cp866.tsv 7 "10006	1	2	3	ŁÓDŹ	Польша"
bad "name without a code page 866 form" "cp866.tsv:7: column \"name\"" cp866.tsv
case_file bar.tsv 7 "10006	1	2	3	A|B	Россия"
bad "| in a name" "bar.tsv:7: column \"name\"" bar.tsv
case_file column.tsv 12 "10011	1	2	3	X"
bad "missing column" "column.tsv:12: column \"group\": no such column" column.tsv
case_file empty.tsv 12 "10011	1	2	3		Россия"
bad "empty name" "empty.tsv:12: column \"name\": empty" empty.tsv
case_file extra.tsv 12 "10011	1	2	3	X	Россия	0	T	0	more"
bad "too many columns" "extra.tsv:12:" extra.tsv
case_file latitude.tsv 12 "10011	north	2	3	X	Россия"
bad "latitude not a number" "latitude.tsv:12: column \"latitude\"" latitude.tsv
case_file elevation.tsv 12 "10011	1	2	40000	X	Россия"
bad "elevation out of range" "elevation.tsv:12: column \"elevation\"" elevation.tsv
case_file mark.tsv 12 "10011	1	2	3	X	Россия	2"
bad "mark not 0 or 1" "mark.tsv:12: column \"mark\"" mark.tsv
case_file marks.tsv 12 "10011	1	2	3	X	Россия	1"
bad "marks differ within a group" "marks.tsv:12: column \"mark\": not the one of the group in line 2" marks.tsv
case_file text.tsv 12 "10011	1	2	3	X	Россия	0	ELEVEN CHARS"
bad "short text too long" "text.tsv:12: column \"text\"" text.tsv
case_file code.tsv 12 "10011	1	2	3	X	Россия	0		4000"
bad "digit above 3 in the code" "code.tsv:12: column \"code\"" code.tsv
case_file group.tsv 12 "10011	1	2	3	X	$(printf 'G%.0s' {1..26})"
bad "group name too long" "group.tsv:12: column \"group\"" group.tsv
printf '10001\t1\t2\t3\t\xff\tX\n' | cat - <(table 231 | tail -n +3) >utf8.tsv
bad "not UTF-8" "utf8.tsv:1: the line is not UTF-8" utf8.tsv
table 230 >few.tsv
bad "230 stations" "few.tsv:231: only 230 stations" few.tsv
table 256 >many.tsv
bad "256 stations" "many.tsv:257:" many.tsv
case_file indices.tsv 12 "$(seq -s, 20000 20025)	1	2	3	X	Россия"
bad "256 indices" "indices.tsv:232: an index beyond 255" indices.tsv
bad "missing table" "missing.tsv" missing.tsv

"$tool" >stdout.txt 2>stderr.txt
check "no arguments: exit code" 2 $?
"$tool" -x good.tsv >stdout.txt 2>stderr.txt
check "unknown option: exit code" 2 $?
"$tool" -o /nonexistent-directory/out.cat good.tsv >stdout.txt 2>stderr.txt
check "unwritable output: exit code" 1 $?

# Inputs that are no table: refused with their reason, exit 2, the output untouched.
mkdir table.dir
bad "a directory as input" "table.dir: cannot read: Is a directory" table.dir
bad "/dev/zero as input" "/dev/zero: larger than 64 MB, not a station table" /dev/zero
# A file-size limit is a write error: exit 1, the old output as it was, no temporary file.
echo "old" >limited.cat
(ulimit -f 4 && exec "$tool" -o limited.cat most.tsv) >stdout.txt 2>stderr.txt
check "file-size limit: exit code" 1 $?
grep -qF "limited.cat: cannot write: File too large" stderr.txt
check "file-size limit: message" 0 $?
check "file-size limit: output untouched" old "$(cat limited.cat)"
check "file-size limit: no temporary file left" "limited.cat" "$(ls limited.cat* | tr '\n' ' ' | sed 's/ $//')"
exit $fail
