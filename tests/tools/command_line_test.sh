#!/usr/bin/env bash
# The command lines of zontal, zontal-batch and zontal-catalog as the shell sees them: --help
# and --version on standard output with exit 0 and nothing else started, an unknown option the
# usage on standard error with exit 2; zontal's --today; the four programs' texts in Russian
# under a Russian locale (in its codeset), in English otherwise. Arguments: the three programs,
# the version the About box shows, zontal-export.
set -u
export LC_ALL=C.UTF-8
zontal=$(realpath "$1")
batch=$(realpath "$2")
catalog=$(realpath "$3")
version=$4
export_tool=$(realpath "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no STATION.CAT, no TLG: a program that went on would end with 77 or 2
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }
check() {  # description expected actual
  if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: expected '$2', got '$3'"; fi
}
# Runs PROGRAM ARGS...; leaves rc, out and err.
run() {
  "$@" >out 2>err </dev/null
  rc=$?
  out=$(cat out)
  err=$(cat err)
}

for program in "$zontal" "$batch" "$catalog"; do
  name=$(basename "$program")
  run "$program" --help
  check "$name --help: exit" 0 $rc
  check "$name --help: where the manual is" 1 "$(grep -c "man $name\$" out)"
  grep -q -- '--version' out && ok "$name --help: the options" || bad "$name --help: no options"
  check "$name --help: standard error empty" "" "$err"
  run "$program" --version
  check "$name --version: exit" 0 $rc
  check "$name --version: name and version" "$name (ZONTAL) $version" "$out"
  check "$name --version: standard error empty" "" "$err"
  for wrong in --no-such-option --help=yes -x; do
    run "$program" $wrong
    check "$name $wrong: exit" 2 $rc
    check "$name $wrong: standard output empty" "" "$out"
    check "$name $wrong: the usage on standard error" 1 "$(grep -c "man $name\$" err)"
  done
done

# zontal: the screen is never started for --help (no alternate screen, no terminal modes).
script -qec "$zontal --help" /dev/null </dev/null >tty.txt
check "zontal --help in a terminal: exit" 0 $?
check "  the usage" 1 "$(grep -c 'man zontal' tty.txt)"
check "  no screen" 0 "$(grep -c $'\e' tty.txt)"

# zontal --today: a valid date goes on to the start-up (no STATION.CAT here: 77); a wrong one
# is a usage error before anything starts. Without arguments it runs as it always did.
while IFS='|' read -r args expected; do
  [ "$args" = none ] && args=
  run "$zontal" $args
  check "zontal $args: exit" "$expected" $rc
done <<'CASES'
--today=2026-11-11|77
--today 2026-11-11|77
--today|2
--today=2026-02-29|2
--today=2026-1-11|2
--today=|2
--today=11/11/2026|2
--today=0000-01-01|2
--today=1978-12-31|2
--today=1979-01-01|77
--today=2078-12-31|77
2026-11-11|2
none|77
CASES
run "$zontal" --today=2026-13-01
check "a wrong date: named on standard error" 1 "$(grep -c '2026-13-01' err)"
check "  with the dates taken" 1 "$(grep -c 'from 1979-01-01 to 2078-12-31' err)"
# zontal-batch refuses the same dates with the usage exit code, before anything is read.
for wrong in 0000-01-01 1978-12-31 2026-02-30; do
  run "$batch" --today=$wrong ANY.TXT
  check "zontal-batch --today=$wrong: exit" 2 $rc
  check "  the message" 1 "$(grep -c "bad date for --today: $wrong (YYYY-MM-DD, 1979-01-01 to 2078-12-31)" err)"
done

# --- The language: Russian under ru_*, English otherwise ---
first_line() { "$@" 2>&1 </dev/null | head -n 1; }
while IFS='|' read -r locale program args expected; do
  check "$program $args, $locale" "$expected" "$(LC_ALL=$locale first_line "${!program}" $args)"
done <<'CASES'
C.UTF-8|zontal|--help|Usage: zontal [--today=YYYY-MM-DD]
C|batch|--help|usage: zontal-batch [OPTIONS] TELEGRAM_FILE
C.UTF-8|catalog|--help|usage: zontal-catalog [-o FILE] STATIONS.TSV
C.UTF-8|export_tool|--help|usage: zontal-export [--format csv|json|bufr|svg] [--stations FILE] [-o DIR]
C.UTF-8|zontal|--no-such|zontal: unknown option --no-such
C.UTF-8|batch|--encoding=x B.TXT|zontal-batch: bad value for --encoding: x
CASES
# A Russian locale made here, so that the test needs none installed.
locales=$work/locales
mkdir -p "$locales"
if localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" >/dev/null 2>&1 &&
  localedef -i ru_RU -f KOI8-R "$locales/ru_RU.KOI8-R" >/dev/null 2>&1; then
  export LOCPATH=$locales
  while IFS='|' read -r program args expected; do
    check "$program $args, ru_RU.UTF-8" "$expected" "$(LC_ALL=ru_RU.UTF-8 first_line "${!program}" $args)"
  done <<'CASES'
zontal|--help|Вызов: zontal [--today=ГГГГ-ММ-ДД]
batch|--help|вызов: zontal-batch [ПАРАМЕТРЫ] ФАЙЛ_ТЕЛЕГРАММ
catalog|--help|вызов: zontal-catalog [-o ФАЙЛ] СТАНЦИИ.TSV
export_tool|--help|вызов: zontal-export [--format csv|json|bufr|svg] [--stations ФАЙЛ] [-o КАТАЛОГ]
zontal|--no-such|zontal: неизвестный параметр --no-such
zontal|--today=2026-13-01|zontal: неверная дата: 2026-13-01 (ГГГГ-ММ-ДД, с 1979-01-01 до 2078-12-31)
batch|--encoding=x B.TXT|zontal-batch: неверное значение --encoding: x
catalog|/no/such.tsv|zontal-catalog: /no/such.tsv: не могу прочесть: Нет такого файла или каталога
CASES
  # zontal's own Russian usage, whole, as it always was.
  LC_ALL=ru_RU.UTF-8 "$zontal" --help >ru.txt
  cat >want.txt <<'TEXT'
Вызов: zontal [--today=ГГГГ-ММ-ДД]
       zontal --help | --version
Полноэкранная обработка телеграмм TEMP (КН-04, части TTAA, TTBB, TTCC, TTDD): находит
телеграммы в файле, раскодирует и проверяет их, сообщает каждую ошибку с группой,
строкой и колонкой, даёт исправить телеграмму и пишет по файлу результатов на станцию
и срок. Запускается в каталоге, где лежат STATION.CAT и каталог телеграмм TLG.
  --today=ГГГГ-ММ-ДД  считать сегодняшним этот день (дата первого срока выборки)
  --help              эта справка
  --version           название и версия
Руководство: man zontal
TEXT
  cmp -s ru.txt want.txt && ok "zontal --help in Russian, byte for byte" ||
    bad "zontal --help in Russian: $(diff ru.txt want.txt | head -5)"
  # In the locale's codeset: KOI8-R bytes under a KOI8-R locale.
  LC_ALL=ru_RU.KOI8-R "$batch" --help >koi8.txt
  LC_ALL=ru_RU.UTF-8 "$batch" --help >utf8.txt
  iconv -f KOI8-R -t UTF-8 koi8.txt | cmp -s - utf8.txt && ok "zontal-batch --help in KOI8-R" ||
    bad "zontal-batch --help in KOI8-R differs"
  unset LOCPATH
else
  echo "skipped: no Russian locale could be made (localedef, the locales package)"
fi

exit $fail
