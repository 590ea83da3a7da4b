#!/usr/bin/env bash
# The demo program in a real terminal: tmux types keys, clicks and resizes, and reads the screen.
set -u
export LC_ALL=C.UTF-8
demo=$1
socket="zontal-tui-$$-$RANDOM"
. "$(dirname "$0")/../tmux_lib.sh"
trap 'tm kill-server 2>/dev/null' EXIT
fail=0
# The row (0-based) where TEXT first appears.
row_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1 | awk '{print $1 - 1}'; }
row_of_cmd="tmux -L $socket capture-pane -p -t t | grep -nF 'Исходный текст' | head -1 | cut -d: -f1 | awk '{print \$1 - 1}'"
# The protocol window's lines (its left part).
screen_lines() { tmux -L "$socket" capture-pane -p -t t | sed -n '3,11p' | cut -c4-30 | grep -v '^ *$'; }
export -f screen_lines
export socket

tm -f /dev/null new-session -d -x 80 -y 25 -s t "env LANG=C.UTF-8 ESCDELAY=25 TERM=tmux-256color $demo"
check "starts with the three windows" wait_for "Исходный текст"
check "status line" wait_for "F9 Выборка телеграмм"

keys F2
check "F2 is a menu key" wait_for "cmd 32"
keys S-DC
check "Shift-Del gives Cut" wait_for "cmd 20"
keys C-IC
check "Ctrl-Ins gives Copy" wait_for "cmd 21"
keys C-DC
check "Ctrl-Del gives Clear" wait_for "cmd 24"
keys M-BSpace
check "Alt-Backspace gives Undo" wait_for "cmd 23"

keys M-2
check "Alt-2 makes the protocol window active" wait_for "═ Протокол: ═"
keys M-1
check "Alt-1 makes the source window active" wait_for "═ Исходный текст ═"
keys F6
check "F6 brings the next window" wait_gone "═ Исходный текст ═"
keys S-F6
check "Shift-F6 goes back" wait_for "═ Исходный текст ═"
keys M-F3 F2 F2
check "Alt-F3 is disabled on a window without close icon" timeout 5 bash -c "until screen_lines | tail -2 | grep -q 'cmd 32'; do sleep 0.05; done; ! screen_lines | tail -3 | grep -q 'cmd 4 *\$'"
check "  and the window stays" wait_for "═ Исходный текст ═"

before=$(row_of "Исходный текст")
keys F5
check "F5 zooms the window" timeout 5 bash -c "until [ \"\$($row_of_cmd)\" = 1 ]; do sleep 0.05; done"
keys F5
check "F5 again puts it back" timeout 5 bash -c "until [ \"\$($row_of_cmd)\" = $before ]; do sleep 0.05; done"
keys C-F5
keys Up Up Enter
check "Ctrl-F5 and the arrows move the window" timeout 5 bash -c "until [ \"\$($row_of_cmd)\" = $((before - 2)) ]; do sleep 0.05; done"

status=$(screen | tail -1)
prefix=${status%%F4 Правка*}
click ${#prefix} 24
check "a click on a status key opens the editing window" wait_for "Правка КН-04"
check "  with the position indicator" wait_for " 1:1 "
keys -l "ПРИВЕТ"
check "Cyrillic typed overwrites the text (Ins came first)" wait_for "ПРИВЕТ612/ 34122"
check "  and the indicator follows" wait_for " 1:7 "
keys Escape
check "Esc asks about the undecoded telegram" wait_for "Телеграмма не раскодирована"
keys Enter
check "  and the box goes" wait_gone "Телеграмма не раскодирована"
keys M-F9
check "Alt-F9 decodes" wait_for "text ПРИВЕТ612/"
keys Escape
check "Esc now closes the window" wait_gone "Правка КН-04"
keys M-F9 F2 F2
check "Alt-F9 is disabled once the window is gone" timeout 5 bash -c "until screen_lines | tail -2 | grep -q 'cmd 32'; do sleep 0.05; done; ! screen_lines | tail -3 | grep -q 'cmd 102'"

keys Escape ф
check "Alt-Ф opens the file menu" wait_for "Открыть  F3"
keys Escape
check "Esc closes it" wait_gone "Открыть  F3"
keys F10 Right Right Enter
check "F10, arrows and Enter open a menu" wait_for "Раскодировать"
keys Escape
check "Esc closes the menu box" wait_gone "Раскодировать"
keys Escape
click 3 0
check "a click on the bar opens the menu" wait_for "Открыть  F3"
click 5 2
check "a click on an item chooses it" wait_for "Открыть телеграмму"
keys Escape
check "Esc cancels the file dialog" wait_gone "Открыть телеграмму"

keys Escape у
check "Alt-У opens the settings menu" wait_for "Директория DBR"
keys д
check "a plain hot letter chooses the item" wait_for "Директория для файлов DBR"
keys -l "abc"
keys Enter
check "the dialog gives its text back" wait_for "dbr abc"
keys Escape у
wait_for "Директория DBR"
keys д
wait_for "Директория для файлов DBR"
keys -l "X"
keys Enter
check "typing right after it opens overwrites" wait_for "dbr Xbc"

keys F9
check "F9 starts the long operation" wait_for "line 1"
keys x
check "a key press stops it" wait_for "Выборка остановлена"
keys Enter
check "  and Yes ends it" wait_for "stopped at"

tm resize-window -t t -x 100 -y 30
check "a resize moves the status line" timeout 5 bash -c "until [ \"\$(tmux -L $socket capture-pane -p -t t | grep -nF 'F9 Выборка' | cut -d: -f1)\" = 30 ]; do sleep 0.05; done"
top=$(screen | sed -n 2p)
check "  and the windows follow" [ "${#top}" = 100 ]

keys M-x
check "Alt-X ends the program" timeout 5 bash -c "while tmux -L $socket has-session -t t 2>/dev/null; do sleep 0.05; done"

# A monochrome terminal that knows none of the modified keys: still usable.
tm -f /dev/null new-session -d -x 80 -y 25 -s t "env LANG=C.UTF-8 ESCDELAY=25 TERM=vt220 $demo"
check "monochrome: starts" wait_for "Исходный текст"
keys F3
check "monochrome: F3 from our own key table" wait_for "Открыть телеграмму"
keys Escape
check "monochrome: Esc" wait_gone "Открыть телеграмму"
keys M-2
check "monochrome: Alt-2" wait_for "═ Протокол: ═"
keys M-x
check "monochrome: Alt-X ends it" timeout 5 bash -c "while tmux -L $socket has-session -t t 2>/dev/null; do sleep 0.05; done"
exit $fail
