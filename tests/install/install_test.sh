#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed zontal-batch over a copy
# of the installed sample: the programs find everything they need outside the build tree.
set -u
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

if ! DESTDIR="$work/root" cmake --install "$build" --prefix /opt/zontal >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  bad "cmake --install"
  exit 1
fi
root=$work/root/opt/zontal
for f in bin/zontal bin/zontal-batch bin/zontal-catalog share/zontal/stations.tsv \
         share/zontal/sample/STATION.CAT share/zontal/sample/stations.tsv \
         share/zontal/sample/TLG/MOSKVA.TXT \
         share/man/man1/zontal.1.gz share/man/ru/man1/zontal.1.gz \
         share/man/man1/zontal-batch.1.gz share/man/ru/man1/zontal-catalog.1.gz \
         share/doc/zontal/README.md share/doc/zontal/ru/guide.md share/doc/zontal/copyright \
         share/locale/ru/LC_MESSAGES/zontal.mo; do
  if [ -e "$root/$f" ]; then ok "installed $f"; else bad "missing $f"; fi
done
if [ -e "$build/zontal-export" ]; then
  for f in bin/zontal-export share/man/man1/zontal-export.1.gz share/man/ru/man1/zontal-export.1.gz; do
    if [ -e "$root/$f" ]; then ok "installed $f"; else bad "missing $f"; fi
  done
fi

# No path into the build tree is left in the installed programs (no run path, no data path).
for p in "$root"/bin/*; do
  if readelf -d "$p" 2>/dev/null | grep -Eq 'RPATH|RUNPATH'; then
    bad "$(basename "$p") keeps a run path"
  else
    ok "$(basename "$p") has no run path"
  fi
done

# The installed batch tool on a copy of the installed sample, with the build tree out of reach.
cp -r "$root/share/zontal/sample" "$work/ws"
chmod -R u+w "$work/ws"
out=$(cd "$work/ws" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$root/bin/zontal-batch" \
        --today=2026-11-11 --term=accept --save=all MOSKVA.TXT 2>"$work/stderr")
rc=$?
if [ $rc = 0 ]; then ok "installed zontal-batch ran"; else bad "installed zontal-batch: exit $rc"; cat "$work/stderr"; fi
if [ -s "$work/ws/27612/26111100.TXT" ]; then ok "result file written"; else bad "no result file"; fi
if [ -n "$out" ]; then ok "protocol written"; else bad "no protocol"; fi
v=$("$root/bin/zontal-batch" --version 2>&1)
case $v in *"$version"*) ok "--version: $v" ;; *) bad "--version says: $v" ;; esac

# The installed programs find their Russian messages under share/locale beside bin.
mkdir -p "$work/locales"
if localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1; then
  usage=$(env -i LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 "$root/bin/zontal-batch" --help | head -n 1)
  case $usage in "вызов: zontal-batch"*) ok "installed zontal-batch --help in Russian" ;;
    *) bad "installed zontal-batch --help under ru_RU.UTF-8: $usage" ;; esac
else
  echo "skipped: no Russian locale could be made"
fi

# zontal-catalog makes the installed catalogue again from the installed table.
if (cd "$work" && "$root/bin/zontal-catalog" -o STATION.CAT "$root/share/zontal/stations.tsv") &&
   cmp -s "$work/STATION.CAT" "$root/share/zontal/sample/STATION.CAT"; then
  ok "installed zontal-catalog rebuilds the sample catalogue"
else
  bad "installed zontal-catalog"
fi
exit $fail
