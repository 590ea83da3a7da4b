# Shared by the tmux end-to-end tests: sourced after `socket` is set. Every step waits for a text
# on the screen (with a time limit, `limit` seconds, 5 unless set), never for a fixed time.
tm() { tmux -L "$socket" "$@"; }
screen() { tm capture-pane -p -t t; }
# The screen with its colours, for telling dimmed keys from live ones.
colours() { tm capture-pane -e -p -t t; }
# Waits until `command...` succeeds (it may read the screen), for at most `limit` seconds.
wait_until() {
  local deadline=$((SECONDS + ${limit:-5}))
  while [ $SECONDS -lt $deadline ]; do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
shows() { screen | grep -qF -- "$1"; }
wait_for() { wait_until shows "$1"; }
gone() { ! shows "$1"; }
wait_gone() { wait_until gone "$1"; }
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    screen | sed 's/^/  | /'
    fail=1
  fi
}
keys() { tm send-keys -t t "$@"; }
text() { tm send-keys -t t -l "$1"; }
# A left click at a 0-based column and row, as an SGR report (press, then release).
click() {
  local x=$(($1 + 1)) y=$(($2 + 1))
  text "$(printf '\033[<0;%d;%dM' $x $y)"
  text "$(printf '\033[<0;%d;%dm' $x $y)"
}
