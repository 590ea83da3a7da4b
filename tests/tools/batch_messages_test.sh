#!/usr/bin/env bash
# What zontal-batch tells and in which encoding: standard output and error in the locale's
# codeset, terminal or pipe alike (nothing made for the null device), and files named by the
# options in code page 866 (--encoding), a line on standard error for each doubt passed over, and the summary's count of
# those and of telegrams kept in no term; fatal messages. Arguments: zontal-batch, tests/data/batch, the sample workspace.
set -u
batch=$(realpath "$1")
data=$(realpath "$2")
sample=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }
check() {  # description expected actual
  if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: expected '$2', got '$3'"; fi
}
same() {  # description file1 file2
  if cmp -s "$2" "$3"; then ok "$1"; else bad "$1: $2 and $3 differ"; fi
}
today=--today=2026-11-10
ws=$work/ws
mkdir -p "$ws"
cp -r "$data/STATION.CAT" "$data/TLG" "$ws/"  # the sample's catalogue
cd "$ws"

# --- The protocol's encoding: by option, by where it goes and by the locale ---
cp866=$data/expected/run1/protocol.txt
iconv -f CP866 -t UTF-8 "$cp866" >"$work/utf8.txt"
# protocol OPTION WHERE LOCALE: runs over BULLETIN.TXT, the protocol in $work/got.txt.
protocol() {
  local option=$1 where=$2
  export LC_ALL=$3
  rm -f "$work/got.txt"
  case $where in
    pipe) "$batch" $today $option BULLETIN.TXT 2>/dev/null | cat >"$work/got.txt" ;;
    file) "$batch" $today $option --protocol "$work/got.txt" BULLETIN.TXT 2>/dev/null ;;
    tty)
      # The terminal ends its lines with CR LF.
      script -qec "$batch $today $option BULLETIN.TXT 2>/dev/null" /dev/null </dev/null |
        tr -d '\r' >"$work/got.txt"
      ;;
  esac
  unset LC_ALL
}
while read -r option where locale expected; do
  [ "$option" = - ] && option=
  protocol "$option" "$where" "$locale"
  if [ "$expected" = cp866 ]; then want=$cp866; else want=$work/utf8.txt; fi
  same "protocol ${option:-(auto)} to a $where, $locale: $expected" "$work/got.txt" "$want"
done <<'CASES'
-                pipe C.UTF-8 utf8
-                pipe C       utf8
-                file C.UTF-8 cp866
-                tty  C.UTF-8 utf8
-                tty  C       utf8
--encoding=auto  tty  C.UTF-8 utf8
--encoding=auto  file C.UTF-8 cp866
--encoding=cp866 tty  C.UTF-8 cp866
--encoding=cp866 pipe C.UTF-8 cp866
--encoding=utf8  pipe C       utf8
--encoding=utf8  file C       utf8
--utf8           pipe C.UTF-8 utf8
CASES
# Standard output to the null device makes no protocol, and nothing else changes: the same
# standard error, exit and result files as with the protocol into a pipe.
for where in pipe null; do
  rm -rf "$work/$where" && mkdir -p "$work/$where"
  cp -r "$data/STATION.CAT" "$data/TLG" "$work/$where/"
  (
    cd "$work/$where" || exit 1
    if [ $where = pipe ]; then
      "$batch" $today --save=all BULLETIN.TXT 2>stderr.txt | cat >/dev/null
    else
      "$batch" $today --save=all BULLETIN.TXT 2>stderr.txt >/dev/null
    fi
    echo "${PIPESTATUS[0]}" >exit.txt
  )
done
diff -r "$work/pipe" "$work/null" >/dev/null && ok "standard output to /dev/null: all else the same" ||
  bad "standard output to /dev/null: $(diff -r "$work/pipe" "$work/null" | head -5)"
check "  result files written" 1 \
  "$(find "$work/null" -path "$work/null/TLG" -prune -o -name '*.TXT' -print | grep -c . | awk '{print ($1 > 0)}')"
"$batch" --encoding=koi8 BULLETIN.TXT >/dev/null 2>&1
check "an unknown encoding is a usage error" 2 $?
# Both streams into one pipe: one encoding, so that the whole reads as UTF-8.
cp "$sample/TLG/DOUBTS.TXT" "$ws/TLG/"
LC_ALL=C.UTF-8 "$batch" --today=2026-11-11 DOUBTS.TXT 2>&1 | cat >"$work/both.txt"
check "protocol and questions in one pipe: all UTF-8" 0 "$(iconv -f UTF-8 -t UTF-8 "$work/both.txt" >/dev/null 2>&1; echo $?)"
check "  the protocol's Cyrillic among it" 1 "$(grep -c 'DOUBTS.TXT Файл весь!' "$work/both.txt")"

# --- Doubts passed over, each told with its title and its line ---
export LC_ALL=C.UTF-8
cp "$sample/TLG/DOUBTS.TXT" "$ws/TLG/"
doubt_lines() { grep -aE '^(Сомнительн|Не могу определить)' "$work/err"; }
summary_of() { tail -n 1 "$work/err"; }
"$batch" --today=2026-11-11 DOUBTS.TXT >/dev/null 2>"$work/err"
check "doubts: exit" 0 $?
check "doubts: one line each, title and line" \
  "Не могу определить или сомнительно YY: TTAA 32001 26477 99011 02114 19004 00184 01916 18008 92800 04320
Не могу определить или неизвестный индекс: TTAA 11001 27999 99009 02512 17003 00221 02316 18008 92836 04720
Сомнительная строка: 20012# 85500 05340 22015 70000 12956 24021 50549 28558 25030 40705
Сомнительная строка: 44660 18A57 55480 33559 66280 54362 77180 56965 88110 59967 21212" "$(doubt_lines)"
check "doubts: counted" "doubts ignored 4," "$(summary_of | grep -o 'doubts ignored [0-9]*,')"
"$batch" --today=2026-11-11 --doubt=accept DOUBTS.TXT >/dev/null 2>"$work/err"
check "doubts accepted: only the headings told" 2 "$(doubt_lines | wc -l)"
check "doubts accepted: counted" "doubts ignored 2," "$(summary_of | grep -o 'doubts ignored [0-9]*,')"

# --- Telegrams kept in no term ---
without_term() { summary_of | grep -o 'telegrams without a term [0-9]*'; }
while read -r option expected; do
  "$batch" $today $option BULLETIN.TXT >/dev/null 2>"$work/err"
  check "BULLETIN.TXT $option: exit unchanged" 0 $?
  check "BULLETIN.TXT $option: counted" "telegrams without a term $expected" "$(without_term)"
done <<'CASES'
--term=accept  0
--term=ignore  6
--term=decline 6
CASES
# Eleven terms of Moscow's part A: the eleventh is beyond the term store.
moskva=$(head -n 4 "$sample/TLG/MOSKVA.TXT")
for day in 01 02 03 04 05 06 07 08 09 10 11; do
  printf '%s\r\n\r\n' "${moskva/TTAA 11001/TTAA ${day}001}"
done >"$ws/TLG/ELEVEN.TXT"
"$batch" --today=2026-11-01 --save=none ELEVEN.TXT >/dev/null 2>"$work/err"
check "eleven terms: exit unchanged" 0 $?
check "eleven terms: the eleventh told" 1 "$(grep -c 'Много сроков' "$work/err")"
check "eleven terms: its telegram counted" "telegrams without a term 1" "$(without_term)"
check "eleven terms: ten kept" "terms 10," "$(summary_of | grep -o 'terms [0-9]*, result' | grep -o 'terms [0-9]*,')"

# --- The error file: the locale's encoding and a line end, on a terminal, to a file or a pipe ---
mkdir -p "$work/nocat/TLG"
cd "$work/nocat"
# In the C locale the terminal is taken for UTF-8, as the screen takes it.
printf 'Не могу открыть каталог STATION.CAT\r\n' >"$work/want.txt"
for locale in C.UTF-8 C; do
  LC_ALL=$locale script -qec "$batch BULLETIN.TXT" /dev/null </dev/null >"$work/got.txt"
  check "no catalogue on a terminal, $locale: exit" 77 $?
  same "  the message in UTF-8 with its line end" "$work/got.txt" "$work/want.txt"
done
LC_ALL=C.UTF-8 "$batch" BULLETIN.TXT 2>&1 >/dev/null | cat >"$work/err.txt"
check "no catalogue to a pipe: the catalogue named, the line ended" \
  "$(printf 'Не могу открыть каталог STATION.CAT\nx')" "$(cat "$work/err.txt"; echo x)"
LC_ALL=C.UTF-8 "$batch" BULLETIN.TXT 2>"$work/err.txt" >/dev/null
check "no catalogue to a file: exit" 77 $?
check "  the same message" "Не могу открыть каталог STATION.CAT" "$(cat "$work/err.txt")"

exit $fail
