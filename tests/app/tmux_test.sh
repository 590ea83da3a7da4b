#!/usr/bin/env bash
# The real program in a real terminal: each scenario copies the sample workspace, starts
# zontal there in tmux, types keys and clicks, and reads the screen and the files it writes.
# Arguments: zontal, zontal-batch, the sample workspace, the test build with fault keys.
set -u
export LC_ALL=C.UTF-8
zontal=$(realpath "$1")
batch=$(realpath "$2")
sample=$(realpath "$3")
faulty=$(realpath "$4")
socket="zontal-app-$$-$RANDOM"
work=$(mktemp -d)
. "$(dirname "$0")/../tmux_lib.sh"
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail=0

# A line of the screen matching the extended regular expression.
matches() { screen | grep -qE -- "$1"; }
wait_match() { wait_until matches "$1"; }
# A hot key drawn red is live; dimmed it is dark grey.
live() { colours | grep -qF -- $'\e[31m'"$1"; }
dimmed() {
  local k
  for k in "$@"; do live "$k" && return 1; done
  return 0
}
# count_is TEXT N: the screen shows TEXT on exactly N lines.
count_is() { [ "$(screen | grep -cF -- "$1")" = "$2" ]; }

# start NAME: a fresh copy of the sample workspace in $ws and the program in it (under the
# terminal type $term, tmux-256color unless set); its exit code goes to $ws/rc.
start() {
  ws=$work/$1
  cp -r "$sample" "$ws"
  rm -rf "$ws"/[0-9]*/
  tm -f /dev/null new-session -d -x 80 -y 25 -s t -c "$ws" \
    "env LANG=C.UTF-8 ESCDELAY=25 TERM=${term:-tmux-256color} XDG_CONFIG_HOME=$ws/.config $zontal; echo \$? >rc"
  check "$1: starts with the three windows" wait_for "Исходный текст"
}
# alive: the program still runs.
alive() { tm has-session -t t 2>/dev/null && [ ! -s "$ws/rc" ]; }
ended() { ! tm has-session -t t 2>/dev/null && [ -s "$ws/rc" ]; }
# quit: Alt-X (and OK to the data-loss question when `held` is given); the exit code is 0.
quit() {
  keys M-x
  if [ "${1:-}" = held ]; then
    check "the data-loss question" wait_for "будут потеряны!"
    keys Enter
  fi
  check "Alt-X ends the program" wait_until ended
  check "  with exit code 0" [ "$(cat "$ws/rc" 2>/dev/null)" = 0 ]
}
# open NAME: F3, the name typed over "*.*", Enter.
open_file() {
  keys F3
  check "F3 opens the file dialog" wait_for "Открыть телеграмму"
  text "$1"
  keys Enter
  check "  and the file is opened" wait_for "$ws/TLG/$1"
}
# The new term, confirmed with the date of the sample telegrams.
new_term() {
  check "the new-term dialog" wait_for "Новый срок 00 ?"
  text "11/11/2026"
  keys Enter
  wait_gone "Новый срок 00 ?"
}
# The end of a run, saving every term.
save_all() {
  check "the file is finished" wait_for "Файл весь!"
  keys Enter
  check "the save question" wait_for "Сохранить срок?"
  keys Enter
  wait_gone "Сохранить срок?"
}
# The protocol window's lines end with a memory line: number, "/ ", number, "/FALSE".
memory_line='^[│║][0-9]+/ [0-9]+/FALSE'

# --- Start-up, the settings, the windows, the file dialog, a resize ---
start startup
check "the status line" wait_for "F9 Выборка телеграмм  F4 Правка телеграммы  AltF9 Раскодирование телеграммы"
check "F9, F4 and AltF9 are dimmed" dimmed F9 F4 AltF9 "В"
check "  and Файл is live" live "Ф"
keys F9 F4 M-F9 F2
check "F2 writes the memory line" wait_match "$memory_line"
check "  and F9, F4, Alt-F9 did nothing" gone "Правка КН-04"

keys M-e
check "Alt-У opens the settings" wait_for "Директория DBR"
text "п"
check "  the pauses question" wait_for "Паузы?"
text "н"
check "  No gives Паузы FALSE" wait_for "Паузы FALSE"
keys M-e 3
check "31313" wait_for "31313?"
keys Enter
check "  Yes gives 31313 - ошибка?TRUE" wait_for "31313 - ошибка?TRUE"
keys M-e
wait_for "Директория DBR"
text "в"
check "the results question" wait_for "Выводить результаты?"
keys Escape
check "  Esc gives Вывод результатов FALSE" wait_for "Вывод результатов FALSE"
keys M-e
wait_for "Директория DBR"
text "а"
check "the auto-edit question" wait_for "Авторедактирование?"
keys Enter
check "  Yes gives Авторедактирование TRUE" wait_for "Авторедактирование TRUE"

keys M-g
wait_for "О программке..."
keys Enter
check "the About box" wait_for "ZONTAL, версия"
keys Enter
wait_gone "ZONTAL, версия"

keys M-2
check "Alt-2 selects the protocol window" wait_for "═ Протокол: ═"
keys M-F3 M-3
check "  Alt-F3 leaves it; Alt-3 selects the observations" wait_for "═ Наблюдения ═"
keys M-F3 M-2
check "  the protocol window is still there" wait_for "═ Протокол: ═"
keys M-1
check "Alt-1 selects the source text" wait_for "═ Исходный текст ═"
keys M-F3 F2
wait_until count_is "/FALSE" 2
check "  Alt-F3 does not close it either" wait_for "═ Исходный текст ═"

keys F3
check "F3 opens the file dialog" wait_for "Открыть телеграмму"
keys Escape
check "  Esc cancels it" wait_gone "Открыть телеграмму"

tm resize-window -t t -x 100 -y 30
status_at() { [ "$(screen | grep -nF 'F9 Выборка' | cut -d: -f1)" = "$1" ]; }
# The observations window's corner at the right edge, the source text's title halfway down.
places() {
  local top
  top=$(screen | sed -n 2p)
  [ "${#top}" = 100 ] && [ "${top: -1}" = "┐" ] &&
    [ "$(screen | grep -nF 'Исходный текст' | cut -d: -f1)" = 15 ]
}
check "a resize moves the status line" wait_until status_at 30
check "  and the windows keep their places" wait_until places
quit

# --- Settings kept between runs: "Бюллетени ГСТ" answered Yes, then a bulletin asks nothing
# but its term; a damaged settings file gives one protocol line and the defaults ---
start settings
keys M-e
wait_for "Директория DBR"
text "б"
check "the bulletins question" wait_for "Бюллетени ГСТ?"
keys Enter
check "  Yes gives Бюллетени ГСТ TRUE" wait_for "Бюллетени ГСТ TRUE"
check "  kept in the settings file" wait_until grep -qx "bulletins=yes" "$ws/.config/zontal/settings.conf"
quit
# restart: the program once more in $ws, with its settings file.
restart() {
  rm -f "$ws/rc"
  tm -f /dev/null new-session -d -x 80 -y 25 -s t -c "$ws" \
    "env LANG=C.UTF-8 ESCDELAY=25 TERM=tmux-256color XDG_CONFIG_HOME=$ws/.config $zontal; echo \$? >rc"
  check "$1: starts again" wait_for "Исходный текст"
}
restart settings
{ printf 'ZCZC 001\r\nUSRS01 RUMS 110000\r\n'; cat "$ws/TLG/MOSKVA.TXT"; printf 'NNNN\r\n'; } \
  >"$ws/TLG/GTS.TXT"
open_file GTS.TXT
keys F9
new_term
save_all
check "  the bulletin's framing asked nothing" gone "Сомнительный заголовок"
check "  and its result file" wait_until test -f "$ws/27612/26111100.TXT"
quit
echo "bulletins=perhaps" >"$ws/.config/zontal/settings.conf"
restart damaged
check "a damaged settings file is told" wait_for "Файл установок испорчен"
# The line, with the file's whole path, is longer than the window: End brings in its end.
check "  with its path beyond the window's width" gone "settings.conf"
keys M-2 End
check "  End in the protocol shows the end of the line" wait_for "zontal/settings.conf"
keys Home
check "  Home its beginning again" wait_for "║Файл установок испорчен"
quit
# A settings file that is a link: written through, the link stays. One that cannot be read (a
# pipe, which would also hang the start): told with its reason, never written over.
conf=$ws/.config/zontal/settings.conf
mv "$conf" "$ws/kept.conf"
ln -s ../../kept.conf "$conf"
restart linked
keys M-e
wait_for "Директория DBR"
text "б"
wait_for "Бюллетени ГСТ?"
keys Enter
check "a linked settings file is written through" wait_until grep -qx "bulletins=yes" "$ws/kept.conf"
check "  and stays a link" test -L "$conf"
quit
rm "$conf"
mkfifo "$conf"
restart unreadable
check "a settings file that cannot be read is told" wait_for "Не могу прочесть файл установок"
check "  with its reason" wait_for "это канал или устройство, а не файл"
keys M-e
wait_for "Директория DBR"
text "б"
wait_for "Бюллетени ГСТ?"
keys Enter
wait_for "Бюллетени ГСТ TRUE"
quit
check "  and it is not written over" test -p "$conf"

# --- A whole run over MOSKVA.TXT, then the data of a second run guarded against Alt-X ---
start moskva
open_file MOSKVA.TXT
keys F9
new_term
save_all
check "the result file" wait_until test -f "$ws/27612/26111100.TXT"
cp -r "$sample" "$work/batch"
rm -rf "$work/batch"/[0-9]*/
(cd "$work/batch" && "$batch" --today=2026-11-10 MOSKVA.TXT >/dev/null 2>&1)
check "  is the one zontal-batch writes" cmp -s "$ws/27612/26111100.TXT" "$work/batch/27612/26111100.TXT"
check "F9 is dimmed after the run" dimmed F9 F4
# The diagram of the last sounding decoded: braille cells (U+2800 to U+28FF); Esc closes it.
braille() { screen | grep -qP '[\x{2801}-\x{28FF}]'; }
no_braille() { ! braille; }
check "no braille before the diagram" no_braille
keys F8
check "F8 opens the diagram" wait_for "Диаграмма 27612"
check "  drawn in braille cells" wait_until braille
check "  with the values of the surface level" wait_for "1008.0 гПа"
check "  and the surface's wind on the marker's row, though 1000 hPa shares it" wait_for "◄160/04"
keys Up
check "  Up marks the next level" wait_for "1000.0 гПа  H 254 м"
keys Escape
check "  Esc closes it" wait_gone "Диаграмма 27612"
check "  and the braille is gone" wait_until no_braille
keys M-e
wait_for "Директория DBR"
text "п"
wait_for "Паузы?"
keys Enter
check "pauses on" wait_for "Паузы TRUE"
open_file MOSKVA.TXT
keys M-2  # the protocol in front, whole lines
wait_for "═ Протокол:"
keys F9
new_term
check "the run pauses after the first telegram" wait_until count_is "TTAA 11/11/2026- 00:1" 2
check "  with its data held" wait_until live F9
keys M-x
check "Alt-X asks first" wait_for "будут потеряны!"
check "  the path in the box breaks behind a slash, not inside the name" wait_match '/TLG/ +║'
check "  the name whole on the next line" wait_match '║ +MOSKVA\.TXT +║'
keys Escape
check "  Esc keeps the program" wait_gone "будут потеряны!"
keys F9
check "F9 goes on with the next telegram" wait_until count_is "TTBB 11/11/2026- 00:1" 2
quit held

# --- Export: the station table beside STATION.CAT, "Экспорт" CSV, BUFR and SVG, a run saved ---
start export
quit
cp "$sample/../data/stations.tsv" "$ws/stations.tsv"
restart export
keys M-e
wait_for "Директория DBR"
text "к"
check "the export questions" wait_for "Экспорт CSV?"
keys Enter
wait_for "Экспорт JSON?"
text "н"
wait_for "Экспорт BUFR?"
keys Enter
wait_for "Экспорт SVG?"
keys Enter
check "  echoed" wait_for "Экспорт SVG TRUE"
check "  and kept" wait_until grep -qx "export=csv,bufr,svg" "$ws/.config/zontal/settings.conf"
open_file MOSKVA.TXT
keys F9
new_term
save_all
check "the export files beside the result file" wait_until test -f "$ws/27612/26111100.bufr"
check "  no JSON" test ! -e "$ws/27612/26111100.json"
check "  the diagram" test -f "$ws/27612/26111100.svg"
rm -rf "$work/batch-export"
cp -r "$sample" "$work/batch-export"
rm -rf "$work/batch-export"/[0-9]*/
(cd "$work/batch-export" && "$batch" --today=2026-11-10 --export=csv,bufr,svg \
  --stations "$ws/stations.tsv" MOSKVA.TXT >/dev/null 2>&1)
for e in csv bufr svg; do
  check "  $e as zontal-batch writes it" cmp -s "$ws/27612/26111100.$e" "$work/batch-export/27612/26111100.$e"
done
quit

# --- FAULTS.TXT: the editing window ---
start faults
open_file FAULTS.TXT
keys F9
new_term
check "a faulty telegram opens the editing window" wait_for "Правка КН-04 22845"
check "  on its text" wait_for "║TTAA 11001 22845 99007"
check "  F9 and F4 dimmed, AltF9 live" wait_until live AltF9
check "  F9 and F4 dimmed" dimmed F9 F4
keys Escape
check "Esc at once: the run's own decoding found faults" wait_for "Принять как есть?"
check "  not a text left undecoded" gone "Телеграмма не раскодирована"
keys Escape
check "  Esc to the question edits on" wait_gone "Принять как есть?"
# 08753 at line 2, column 13 should read 08740.
keys Down Home
for _ in $(seq 15); do keys Right; done
text "40"
check "typing overwrites" wait_for "║20012 85451 08740 22015"
keys M-F9
check "Alt-F9 decodes it" wait_until dimmed F4
keys Escape
check "without a fault Esc closes, and the run goes on to part B" wait_for "║TTBB 11008 22845 00007"
check "  whose fault the run found" wait_until count_is "Нарушен порядок давлений" 1
keys M-F9
check "Alt-F9 finds it again" wait_until count_is "Нарушен порядок давлений" 2
text "T"
keys Escape
check "a change after decoding must be decoded" wait_for "Телеграмма не раскодирована"
keys Enter
wait_gone "Телеграмма не раскодирована"
keys M-F9
wait_until count_is "Нарушен порядок давлений" 3
keys Escape
check "after faults: Принять как есть?" wait_for "Принять как есть?"
text "д"
save_all
check "the result file" wait_until test -f "$ws/22845/26111100.TXT"
check "  with the corrected 850 hPa" grep -q "850.0  -8.7  4.0" "$ws/22845/26111100.TXT"
check "  and part B kept as it is" grep -q "830.0" "$ws/22845/26111100.TXT"
quit

# --- DOUBTS.TXT: a key typed ahead stops the run; a doubtful heading corrected ---
start doubts
open_file DOUBTS.TXT
keys F9 x
check "a key during the run stops it" wait_for "Выборка остановлена"
keys Enter
check "  Enter goes on: the doubtful heading" wait_for "сомнительно YY:"
check "  with its line" wait_for "║ TTAA 32001 26477 99011"
keys Right Right Right Right Right
text "11"
check "the line is corrected" wait_for "║ TTAA 11001 26477 99011"
click 58 5 # "ОК"
new_term
check "the next heading is doubted" wait_for "неизвестный индекс:"
keys Tab Enter # "Прекратить"
check "  Прекратить ends the run for now" wait_gone "неизвестный индекс:"
check "the corrected heading was taken" wait_for "1 26477 VELIKIE LUKI TTAA"
quit held

# --- An input line's selection kept through Ins: Shift and an arrow grow it from its start, and
# typing replaces it (the start was lost and the program ended) ---
start selection
open_file VARIANTS.TXT
keys F9
check "the first new term" wait_for "Новый срок 00 ?"
keys Enter
check "the second new term" wait_for "Новый срок 12 ?"
keys End S-Left IC S-Left
text 1
check "  the selection is replaced by the typing" wait_for "◄1/01/201 "
check "  and the program goes on" alive
keys Escape
save_all
quit

# --- Presses on the status line with no release between: one loop follows them to the release
# (each press began a loop of its own, and one release never ended them) ---
start presses
press=$(printf '\033[<0;5;25M')
text "$(for i in $(seq 300); do printf '%s' "$press"; done)"
text "$(printf '\033[<0;5;25m')"
keys F3
check "  after one release the keys work" wait_for "Открыть телеграмму"
keys Escape
wait_gone "Открыть телеграмму"
quit


# --- Tiny terminals and storms of resizes: nothing breaks, and everything comes back ---
line_has() { screen | sed -n "$1p" | grep -qF -- "$2"; }
# The layout of 80 by 25: the observations window's title on line 2, the source window's top
# on line 13 (its number at the right), the status line on line 25; a dialog's title on line 3.
whole_again() {
  line_has 2 "Наблюдения ───────────3─┐" && line_has 13 "─1─┐" && line_has 25 "F9 Выборка" &&
    line_has 3 "$1"
}
storm() {
  local i
  RANDOM=8
  for i in $(seq 80); do
    tm resize-window -t t -x $((RANDOM % 160 + 1)) -y $((RANDOM % 60 + 1))
  done
  tm resize-window -t t -x 80 -y 25
}
start tiny
keys F3
check "the file dialog" wait_for "Открыть телеграмму"
for size in "20 5" "10 3" "1 1" "2 1" "19 4"; do
  read -r x y <<<"$size"
  tm resize-window -t t -x "$x" -y "$y"
  sleep 0.1
  check "at $x by $y the program goes on" alive
done
tm resize-window -t t -x 20 -y 5
check "  at 20 by 5 the menu bar and the dialog clip" wait_until line_has 1 "  Файл  Выборка  Тел"
check "  the dialog shows its upper left" wait_until line_has 2 "Отк"
storm
check "after a storm the layout is whole again" wait_until whole_again "Открыть телеграмму"
keys Escape
check "  and the program answers keys" wait_gone "Открыть телеграмму"
keys F2
check "  F2 writes the memory line" wait_match "$memory_line"
quit

# A storm while a run works through a long file.
start storm-run
awk '{ line[NR] = $0 } END { for (i = 0; i < 8000; i++) for (j = 1; j <= NR; j++) print line[j] }' \
  "$ws/TLG/MOSKVA.TXT" >"$ws/TLG/LONG.TXT"
open_file LONG.TXT
keys F9
new_term
storm
# The sanitizers' build takes many seconds over these 6 MB.
limit=120 check "the run ends after the storm" wait_for "Файл весь!"
check "  with the layout whole" wait_until whole_again ""
keys Enter
check "  the save question" wait_for "Сохранить срок?"
keys Escape
quit

# --- The text cursor, the menus' keys, the dimmed close command, the file dialog's name ---
cursor_is() { [ "$(tm display -p -t t '#{cursor_flag}')" = "$1" ]; }
# The file dialog's name field, the line below its label.
name_field_is() { screen | grep -A1 -F "Имя файла" | tail -n 1 | grep -qE "║   $1 +▐"; }
for term in tmux-256color screen screen-256color xterm-256color; do
  start "cursor-$term"
  check "$term: no cursor on the desktop" wait_until cursor_is 0
  keys F3
  wait_for "Открыть телеграмму"
  check "  the file dialog's name field shows it" wait_until cursor_is 1
  text FAULTS.TXT
  keys Enter
  wait_for "$ws/TLG/FAULTS.TXT"
  check "  hidden again on the desktop" wait_until cursor_is 0
  keys F9
  wait_for "Новый срок 00 ?"
  check "  the new-term dialog shows it (overwrite mode)" wait_until cursor_is 1
  text "11/11/2026"
  keys Enter
  wait_for "Правка КН-04 22845"
  check "  the editing window shows it" wait_until cursor_is 1
  keys Escape
  wait_for "Телеграмма не раскодирована"
  check "  a message box hides it" wait_until cursor_is 0
  tm kill-server
done
unset term

start newcomer
keys F3
check "the file dialog" wait_for "Открыть телеграмму"
text "Z"
check "  the first character typed replaces *.* whole" wait_until name_field_is Z
keys BSpace
text FAULTS.TXT
keys Enter
check "  and the file is opened" wait_for "$ws/TLG/FAULTS.TXT"
keys M-a
check "Alt-A pulls down Файл" wait_for "Выход"
keys Escape
check "  Esc closes it" wait_gone "Выход"
keys F3
check "  and leaves the bar: F3 opens the file dialog" wait_for "Открыть телеграмму"
keys Escape
wait_gone "Открыть телеграмму"
keys M-a
wait_for "Выход"
keys F3
check "F3 with Файл pulled down opens the file dialog" wait_for "Открыть телеграмму"
check "  and the menu is closed" gone "Выход"
keys Escape
wait_gone "Открыть телеграмму"
keys F10 F2
check "F2 from the bar writes the memory line" wait_match "$memory_line"
keys M-e
wait_for "Директория DBR"
keys F9
check "F9 from the settings menu starts the run" wait_for "Новый срок 00 ?"
check "  and the menu is closed" gone "Директория DBR"
text "11/11/2026"
keys Enter
check "the editing window" wait_for "Правка КН-04 22845"
keys M-n
check "  selected, Закрыть is live" wait_until live "З"
keys Escape
wait_gone "Раскодировать"
keys M-2
wait_for "═ Протокол:"
keys M-n
wait_for "Раскодировать"
check "the protocol window selected: Закрыть is dimmed" wait_until dimmed "З"
check "  Сохранить beside it live" live "о"
tm kill-server

# --- The terminal put back: SIGTERM and SIGHUP end the program, a crash leaves a usable tty ---
# start_kept NAME PROGRAM [PREFIX]: as start, but the pane outlives the program (its exit code
# in rc, the tty attributes from before and after in stty.before and stty.after, the directory
# the test build ends in in end.txt, standard error in stderr.txt). PREFIX goes before it in
# the pane's shell. The sanitizers leave the crash signals to the program. The pane then reads
# its terminal until it is gone, so that nothing outlives the test (a hang-up ignored included).
start_kept() {
  ws=$work/$1
  cp -r "$sample" "$ws"
  rm -rf "$ws"/[0-9]*/
  tm -f /dev/null new-session -d -x 80 -y 25 -s t -c "$ws" \
    "${3:-} stty -g >stty.before; env LANG=C.UTF-8 ESCDELAY=25 TERM=tmux-256color XDG_CONFIG_HOME=$ws/.config \
     ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0 ZONTAL_END_DIRECTORY=$ws/end.txt \
     $2 2>stderr.txt; echo \$? >rc; stty -g >stty.after; exec cat >/dev/null"
  check "$1: starts" wait_for "Исходный текст"
}
# The pane's alternate screen, mouse (any, SGR), keypad, cursor-key and cursor-shown flags.
modes() { tm display -p -t t '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}#{keypad_flag}#{keypad_cursor_flag}#{cursor_flag}'; }
modes_are() { [ "$(modes)" = "$1" ]; }
program_pid() { pgrep -P "$(tm display -p -t t '#{pane_pid}')" | head -n 1; }
finished() { [ -s "$ws/rc" ]; }
# put_back CODE: the program ended with CODE, the pane is out of every mode it set, the tty
# attributes are the ones from before.
put_back() {
  check "  it ends with $1" wait_until finished
  check "  exit code $1" [ "$(cat "$ws/rc")" = "$1" ]
  check "  the main screen, mouse, keypad and cursor modes back" modes_are 000001
  check "  the tty attributes back" cmp -s "$ws/stty.before" "$ws/stty.after"
  tm kill-server 2>/dev/null
}

# SIGTERM with data held and the data-loss question open: no question, no result file, code 0,
# back in the start directory.
start_kept sigterm "$faulty"
check "the program's modes are on" modes_are 111110
keys M-e
wait_for "Директория DBR"
text "п"
wait_for "Паузы?"
keys Enter
open_file MOSKVA.TXT
keys F9
new_term
check "paused with data held" wait_until live F9
keys M-x
check "the data-loss question" wait_for "будут потеряны!"
kill -TERM "$(program_pid)"
put_back 0
check "  in the start directory" [ "$(cat "$ws/end.txt" 2>/dev/null)" = "$ws" ]
check "  and nothing saved" [ ! -e "$ws/27612" ]

# Another program writing results holds the workspace's lock: the run says it waits, a key
# brings the stop question, and SIGTERM still ends the program (a blocking wait was deaf to both).
start_kept lockwait "$zontal"
flock --no-fork "$ws" sleep 120 </dev/null >/dev/null 2>&1 &
holder=$!
open_file MOSKVA.TXT
keys F9
new_term
save_all
check "the wait for the other writer is told" wait_for "жду её окончания"
keys Enter
wait_gone "жду её окончания"
keys x
check "  a key while waiting asks to stop" wait_for "Выборка остановлена"
kill -TERM "$(program_pid)"
put_back 0
check "  and nothing was written" [ ! -e "$ws/27612/26111100.TXT" ]
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# SIGHUP while a run works through a long file; then once more while it waits for a key.
start_kept sighup "$faulty"
awk '{ line[NR] = $0 } END { for (i = 0; i < 4000; i++) for (j = 1; j <= NR; j++) print line[j] }' \
  "$ws/TLG/MOSKVA.TXT" >"$ws/TLG/LONG.TXT"
open_file LONG.TXT
keys F9
new_term
kill -HUP "$(program_pid)"
put_back 0
check "  in the start directory" [ "$(cat "$ws/end.txt" 2>/dev/null)" = "$ws" ]
start_kept sighup-idle "$zontal"
kill -HUP "$(program_pid)"
put_back 0

# The terminal gone while SIGHUP is ignored (nohup): the program ends instead of reading
# nothing for ever.
start_kept hangup "$zontal" "trap '' HUP;"
pid=$(program_pid)
pane=$(tm display -p -t t '#{pane_pid}')
tm kill-server
gone_pid() { ! kill -0 "$pid" 2>/dev/null; }
check "hang-up with SIGHUP ignored: the program ends" wait_until gone_pid
check "  with exit code 0" wait_until finished
check "  exit code 0" [ "$(cat "$ws/rc")" = 0 ]
pane_gone() { ! kill -0 "$pane" 2>/dev/null; }
check "  and the pane's shell ends too" wait_until pane_gone

# Crashes: the signal from outside, then a real fault and a fatal error with the screen up in
# the test build.
# The other signals that would end the program: as SIGTERM does, or, asking for a core dump,
# as a crash. SIGPIPE is ignored.
for sig in USR1 USR2 ALRM VTALRM PROF XCPU; do
  start_kept "end-$sig" "$zontal"
  kill -"$sig" "$(program_pid)"
  put_back 0
done
start_kept sigpipe "$zontal"
kill -PIPE "$(program_pid)"
keys F2
check "SIGPIPE is ignored: the program goes on" wait_match "$memory_line"
keys M-x
put_back 0
for sig in SEGV BUS FPE ILL ABRT TRAP SYS; do
  start_kept "crash-$sig" "$zontal"
  kill -"$sig" "$(program_pid)"
  put_back $((128 + $(kill -l "$sig")))
done
start_kept crash-trap "$faulty"
keys F12
put_back $((128 + $(kill -l ILL)))
start_kept fatal "$faulty"
keys F11
put_back 77
check "  the fatal message on standard error" [ "$(cat "$ws/stderr.txt")" = F11 ]

exit $fail
