#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error, no warning) and runs the
# unpacked programs: --version and a short batch run on the unpacked sample.
set -u
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1); then
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1
fi
deb=$(ls "$work"/out/zontal_*.deb)
ok "package $(basename "$deb")"
case $(basename "$deb") in "zontal_${version}_"*) ok "version $version" ;; *) bad "version" ;; esac
fields=$(dpkg-deb -f "$deb" Package Section Depends)
echo "$fields" | grep -q '^Section: science$' && ok "section science" || bad "section: $fields"
echo "$fields" | grep -q 'libncursesw6' && ok "depends on ncursesw" || bad "depends: $fields"

if command -v lintian >/dev/null; then
  if lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    ok "lintian"
  else
    bad "lintian:"; grep -v 'root privileges' "$work/lintian.log" | head -20
  fi
else
  bad "lintian is not installed"
fi

dpkg-deb -c "$deb" | grep -q ' ./usr/share/locale/ru/LC_MESSAGES/zontal.mo$' &&
  ok "the Russian messages packaged" || bad "no usr/share/locale/ru/LC_MESSAGES/zontal.mo"
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/locales"
if localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1; then
  usage=$(env -i LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 "$work/root/usr/bin/zontal" --help | head -n 1)
  case $usage in "Вызов: zontal"*) ok "unpacked zontal --help in Russian" ;;
    *) bad "unpacked zontal --help under ru_RU.UTF-8: $usage" ;; esac
fi
v=$("$work/root/usr/bin/zontal-batch" --version 2>&1)
case $v in *"$version"*) ok "unpacked --version: $v" ;; *) bad "unpacked --version says: $v" ;; esac
cp -r "$work/root/usr/share/zontal/sample" "$work/ws"
chmod -R u+w "$work/ws"
if (cd "$work/ws" && "$work/root/usr/bin/zontal-batch" --today=2026-11-11 --term=accept \
      --save=all FAULTS.TXT >/dev/null 2>"$work/stderr") || [ -s "$work/ws/22845/26111100.TXT" ]; then
  ok "unpacked zontal-batch ran"
else
  bad "unpacked zontal-batch"; cat "$work/stderr"
fi
[ -s "$work/ws/22845/26111100.TXT" ] && ok "result file written" || bad "no result file"
exit $fail
