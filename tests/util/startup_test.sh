#!/usr/bin/env bash
# The program's start-up and shut-down as the shell sees them. Arguments: the program and a
# valid STATION.CAT.
set -u
zontal=$1
catalogue=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description expected actual
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected $2, got $3"; fail=1; else echo "ok: $1"; fi
}
cd "$work"
# Never the user's own settings file.
export XDG_CONFIG_HOME=$work/.config
# "Не могу открыть каталог" in code page 866, no line end.
printf '\x8d\xa5\x20\xac\xae\xa3\xe3\x20\xae\xe2\xaa\xe0\xeb\xe2\xec\x20\xaa\xa0\xe2\xa0\xab\xae\xa3' \
  >expected.txt
"$zontal" >out.txt 2>err.txt </dev/null
check "no STATION.CAT ends with 77" 77 $?
cmp -s err.txt expected.txt && check "no STATION.CAT message" yes yes ||
  check "no STATION.CAT message" yes no
# On a terminal the message is in the locale's encoding (UTF-8 also for the C locale, as the
# screen takes it), its line ended; so is the checksum's line before it.
on_terminal() {  # description expected-text
  local locale
  printf "$2" >want.txt
  for locale in C.UTF-8 C; do
    LC_ALL=$locale script -qec "$zontal" /dev/null </dev/null >tty.txt
    check "$1 on a terminal, $locale, ends with 77" 77 $?
    cmp -s tty.txt want.txt && check "  its message" yes yes || check "  its message" yes no
  done
}
on_terminal "no STATION.CAT" 'Не могу открыть каталог\r\n'
read -r counts1 counts2 counts3 counts4 sum < <(head -n 1 "$catalogue" | tr -d '\r')
LC_ALL=C sed "1s/^.*\r\$/$counts1 $counts2 $counts3 $counts4 $((sum + 1))\r/" "$catalogue" >STATION.CAT
on_terminal "a checksum fault" 'Ошибка контрольной суммы\r\nОшибка формата STATION.CAT\r\n'
rm STATION.CAT
mkdir TLG
"$zontal" >out.txt 2>err.txt </dev/null
check "no STATION.CAT, TLG present, ends with 77" 77 $?
rmdir TLG
cp "$catalogue" STATION.CAT
"$zontal" >out.txt 2>err.txt </dev/null
check "catalogue without TLG ends with 3" 3 $?
grep -q TLG out.txt && check "one line names TLG" yes yes || check "one line names TLG" yes no
check "catalogue read silently" 0 "$(stat -c %s err.txt)"
mkdir TLG
# Without a terminal the application cannot start: one line on standard error, ENOTTY (25).
# The normal end with 0 is tried in a terminal by tests/app/tmux_test.sh.
"$zontal" >out.txt 2>err.txt </dev/null
check "catalogue and TLG but no terminal end with 25" 25 $?
check "one line says so" 1 "$(grep -c 'terminal' err.txt)"
"$zontal" 2>&- >out.txt </dev/null
check "standard error closed ends with 77" 77 $?
exit $fail
