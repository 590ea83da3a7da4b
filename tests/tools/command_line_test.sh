#!/usr/bin/env bash
# The command lines of zontal, zontal-batch and zontal-catalog as the shell sees them: --help
# and --version on standard output with exit 0 and nothing else started, an unknown option the
# usage on standard error with exit 2; zontal's --today. Arguments: the three programs and the
# version the About box shows.
set -u
export LC_ALL=C.UTF-8
zontal=$(realpath "$1")
batch=$(realpath "$2")
catalog=$(realpath "$3")
version=$4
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
check "  with the dates taken" 1 "$(grep -c 'с 1979-01-01 по 2078-12-31' err)"
# zontal-batch refuses the same dates with the usage exit code, before anything is read.
for wrong in 0000-01-01 1978-12-31 2026-02-30; do
  run "$batch" --today=$wrong ANY.TXT
  check "zontal-batch --today=$wrong: exit" 2 $rc
  check "  the message" 1 "$(grep -c "bad date for --today: $wrong (YYYY-MM-DD, 1979-01-01 to 2078-12-31)" err)"
done

exit $fail
