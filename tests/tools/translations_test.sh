#!/usr/bin/env bash
# The message catalogues hold together with the sources: every text the programs give to
# Message, UserMessage or Utf8Message is in po/zontal.pot and translated in every po/<language>.po, no
# catalogue keeps a text the sources dropped, and each compiles cleanly. Argument: the
# source tree.
set -u
cd "$1" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

# Every source that calls them is listed in po/POTFILES.
for file in $(grep -rlE '\b(User|Utf8)?Message\("' src tools | sort); do
  grep -qxF "$file" po/POTFILES && ok "$file in POTFILES" || bad "$file is missing from po/POTFILES"
done
po/update-pot "$work/fresh.pot" || bad "po/update-pot failed"
msgcmp --use-untranslated po/zontal.pot "$work/fresh.pot" >/dev/null 2>&1 &&
  msgcmp --use-untranslated "$work/fresh.pot" po/zontal.pot >/dev/null 2>&1 &&
  ok "po/zontal.pot is the sources' texts" || bad "po/zontal.pot is stale: run po/update-pot"
for po in po/*.po; do
  msgcmp "$po" "$work/fresh.pot" >/dev/null 2>&1 && ok "$po translates every text" ||
    bad "$po: $(msgcmp "$po" "$work/fresh.pot" 2>&1 | head -3)"
  msgcmp --use-untranslated "$work/fresh.pot" "$po" >/dev/null 2>&1 && ok "$po holds no dropped text" ||
    bad "$po keeps texts the sources no longer have"
  msgfmt --check -o /dev/null "$po" 2>"$work/err" && ok "$po compiles" || bad "$po: $(cat "$work/err")"
done
exit $fail
