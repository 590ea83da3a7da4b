#!/usr/bin/env bash
# `make run`'s date and the write-error box in a real terminal: zontal started in a copy of the
# sample workspace with the date that the Makefile gives it, over FAULTS.TXT and MOSKVA.TXT.
# Arguments: zontal, the sample workspace, the Makefile.
set -u
export LC_ALL=C.UTF-8
zontal=$(realpath "$1")
sample=$(realpath "$2")
makefile=$(realpath "$3")
socket="zontal-date-$$-$RANDOM"
work=$(mktemp -d)
. "$(dirname "$0")/../tmux_lib.sh"
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail=0

date=$(sed -n 's/^SAMPLE_DATE := //p' "$makefile")
check "make run passes the sample's date" grep -q -- '--today=$(SAMPLE_DATE)' "$makefile"

# start NAME ARGS...: a fresh copy of the sample workspace in $ws, zontal ARGS in it, with the
# settings file holding $settings (none when empty).
settings=
start() {
  ws=$work/$1
  shift
  cp -r "$sample" "$ws"
  rm -rf "$ws"/[0-9]*/
  if [ -n "$settings" ]; then
    mkdir -p "$ws/.config/zontal"
    printf '%s\n' "$settings" >"$ws/.config/zontal/settings.conf"
  fi
  tm -f /dev/null new-session -d -x 80 -y 25 -s t -c "$ws" \
    "env LANG=C.UTF-8 ESCDELAY=25 TERM=tmux-256color XDG_CONFIG_HOME=$ws/.config $zontal $*; echo \$? >rc"
  check "starts" wait_for "Исходный текст"
}
open_file() {
  keys F3
  wait_for "Открыть телеграмму"
  text "$1"
  keys Enter
  check "$1 is opened" wait_for "$ws/TLG/$1"
}
# MOSKVA.TXT opened, read to its end and its term saved, every proposal taken.
save_moscow() {
  open_file MOSKVA.TXT
  keys F9
  wait_for "11/11/2026"
  keys Enter
  wait_for "Файл весь!"
  keys Enter
  wait_for "Сохранить срок?"
  keys Enter
}
ended() { ! tm has-session -t t 2>/dev/null && [ -s "$ws/rc" ]; }

# FAULTS.TXT as the README walks through it, every proposal taken as it stands: the result
# file is 22845/26111100.TXT.
start faults "--today=$date"
open_file FAULTS.TXT
keys F9
check "the new term proposes the sample's date" wait_for "11/11/2026"
keys Enter
check "the faulty part A goes to the editor" wait_for "Правка КН-04 22845"
keys M-F9 Escape
check "  still faulty: Принять как есть?" wait_for "Принять как есть?"
text "д"
check "part B goes to the editor" wait_for "║TTBB 11008 22845"
keys M-F9 Escape
wait_for "Принять как есть?"
text "д"
check "the file is finished" wait_for "Файл весь!"
keys Enter
check "the save question" wait_for "Сохранить срок?"
keys Enter
check "the README's result file" wait_until test -f "$ws/22845/26111100.TXT"
keys M-x
check "Alt-X ends the program" wait_until ended

# The sample's station table gives make run's exports their coordinates: MOSKVA.TXT saved with
# the JSON export on (as the settings file keeps it).
settings=export=json start coordinates "--today=$date"
save_moscow
json=$ws/27612/26111100.json
check "the JSON export is written" wait_until test -s "$json"
check "  with the table's coordinates" grep -q '"latitude": 55.93, "longitude": 37.5183, "elevation_m": 187' "$json"
keys M-x
check "Alt-X ends the program" wait_until ended

# A file where the station directory should be: the box says why and names the file.
start write-error "--today=$date"
echo "not a directory" >"$ws/27612"
save_moscow
check "the write-error box" wait_for "write error! Continue?"
check "  with the system's reason" wait_for "Not a directory"
check "  and the file's name" wait_for "26111100.TXT"
keys Enter
check "  Yes goes on" wait_gone "write error! Continue?"
check "  the file in the way left alone" [ "$(cat "$ws/27612")" = "not a directory" ]
keys M-x
check "Alt-X ends the program" wait_until ended

exit $fail
