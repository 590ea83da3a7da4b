#!/usr/bin/env bash
# The program's start-up and shut-down as the shell sees them.
set -u
zontal=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description expected actual
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected $2, got $3"; fail=1; else echo "ok: $1"; fi
}
cd "$work"
"$zontal" >out.txt 2>err.txt </dev/null
check "no TLG ends with 3" 3 $?
grep -q TLG out.txt && check "one line names TLG" yes yes || check "one line names TLG" yes no
mkdir TLG
"$zontal" >out.txt 2>err.txt </dev/null
check "with TLG ends with 0" 0 $?
"$zontal" 2>&- >out.txt </dev/null
check "standard error closed ends with 77" 77 $?
exit $fail
