#!/usr/bin/env bash
# The interactive program under load: a selection run over a bulletin of about 20 MB in tmux
# (80 by 25), its questions answered with keys, timed from F9 to the end-of-file message and
# compared with zontal-batch on the same file.
#
# The bulletin comes from bench/bulletin, as batch_bench's does, but from the Moscow parts A to
# D and only for the stations of the sample catalogue for which they decode cleanly (below
# 250 m, with a slot in a term): a faulty telegram opens the editing window, which is the
# operator's work, not the program's. Each station is sent REPEAT times (8) in every term, as
# repeated telegrams on a line are, so that a term block is some 1.5 MB and the run writes to
# its windows for a good while between questions. The questions: a new term at every term
# block and a doubtful heading at its bulletin lines (ZCZC, the heading), answered with Enter
# and with "Игнорировать" (Shift-Tab twice, Enter).
#
# Figures:
# - the wall time from F9 to the end-of-file message on the screen;
# - the program's own time: the time it ran or was ready to run (/proc/PID/schedstat); the rest
#   of the wall time it slept, waiting for the operator's keys or for the terminal to take its
#   output; it went to sleep as often as the count of voluntary context switches says, which
#   is the count of questions when it never waited for the terminal;
# - screen updates per second while the run works: bursts of output on their way to the pane
#   (gaps of 8 ms or more between them) in the stretches between two questions, less the one
#   that shows the next question;
# - zontal-batch on the same file, its devices written to files.
# Targets: the own time at most 2 times zontal-batch's; at most about 30 updates a second.
set -euo pipefail
build=$(realpath "${1:?usage: bench/term_bench.sh BUILD_DIR}")
repo=$(realpath "$(dirname "$0")/..")
zontal=$build/zontal
batch=$build/zontal-batch
[ -x "$zontal" ] && [ -x "$batch" ] || { echo "term_bench: no $zontal or $batch"; exit 0; }
if ! command -v tmux >/dev/null || ! command -v perl >/dev/null; then
  echo "term_bench: needs tmux and perl"
  exit 0
fi
export LC_ALL=C.UTF-8
# BENCH_DIR keeps the workspace (bulletin, outputs, output timings) for a closer look.
if [ -n "${BENCH_DIR:-}" ]; then
  work=$(realpath "$BENCH_DIR")
else
  work=$(mktemp -d)
fi
socket="zontal-bench-$$"
tm() { tmux -L "$socket" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  [ -n "${BENCH_DIR:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/TLG"
rm -f "$work/rc"
cp "$repo/sample/STATION.CAT" "$work/"
target_bytes=${BULLETIN_BYTES:-20000000}
repeat=${REPEAT:-8}

# The stations below 250 m among the first 231, each `repeat` times, in catalogue order.
tr -d '\r' <"$work/STATION.CAT" | awk -v repeat="$repeat" '
  NR == 1 { count = $2; next }
  NR <= count + 1 && NR - 1 <= 231 && $5 + 0 < 250 { rows[++n] = $1 }
  END {
    print n * repeat, n * repeat
    for (i = 1; i <= n; i++) for (k = 1; k <= repeat; k++) print rows[i]
  }' >"$work/stations.txt"
"$repo/bench/bulletin" "$work/stations.txt" "$repo/sample/TLG/MOSKVA.TXT" "$target_bytes" \
  >"$work/TLG/BULLETIN.TXT"
bytes=$(stat -c %s "$work/TLG/BULLETIN.TXT")

# zontal-batch on the same file, its devices written to files as batch_bench does.
cd "$work"
batch_start=$EPOCHREALTIME
"$batch" --today=2026-11-10 --save=none --protocol protocol.txt --observations observations.txt \
  --source source.txt BULLETIN.TXT >/dev/null 2>"$work/batch.txt"
batch_end=$EPOCHREALTIME
summary=$(tail -n 1 "$work/batch.txt")

screen() { tm capture-pane -p -t t; }
wait_for() {
  local deadline=$((SECONDS + 10))
  until screen | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "term_bench: no \"$1\" on the screen"; screen; exit 1; }
    sleep 0.02
  done
}
tm -f /dev/null new-session -d -x 80 -y 25 -s t -c "$work" \
  "env LANG=C.UTF-8 ESCDELAY=25 TERM=tmux-256color $zontal; echo \$? >rc"
wait_for "Исходный текст"
tm send-keys -t t F3
wait_for "Открыть телеграмму"
tm send-keys -t t -l BULLETIN.TXT
tm send-keys -t t Enter
wait_for "$work/TLG/BULLETIN.TXT"
# Every chunk of the program's output is timed on its way to the pane.
cat >"$work/stamp.pl" <<'PERL'
use Time::HiRes qw(time);
binmode STDIN;
$| = 1;
while (my $n = sysread(STDIN, my $bytes, 65536)) { printf "%.6f %d\n", time, $n }
PERL
tm pipe-pane -t t -o "perl $work/stamp.pl >$work/output.txt"
sleep 0.2
pid=$(tm list-panes -t t -F '#{pane_pid}')
zpid=$(pgrep -P "$pid" -x zontal || echo "$pid")
# Nanoseconds run and waited for a processor; voluntary context switches.
runtime() { awk '{ print $1 + $2 }' "/proc/$zpid/schedstat"; }
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$zpid/status"; }
runtime_before=$(runtime)
sleeps_before=$(sleeps)

start=$EPOCHREALTIME
tm send-keys -t t F9
# A question is answered when two looks at the screen agree (the frame is whole) and it is not
# the screen of the last answer.
previous="" answered="" terms=0 doubts=0 sent=()
deadline=$((SECONDS + 300))
while :; do
  s=$(screen)
  if [[ $s == *"Файл весь!"* ]]; then
    seen=$EPOCHREALTIME
    break
  fi
  [ $SECONDS -lt $deadline ] || { echo "term_bench: the run did not end"; echo "$s"; exit 1; }
  if [[ $s == "$previous" && $s != "$answered" ]]; then
    if [[ $s == *"Новый срок"* ]]; then
      tm send-keys -t t Enter
      terms=$((terms + 1))
      sent+=("$EPOCHREALTIME")
      answered=$s
    elif [[ $s == *"Сомнительный заголовок"* ]]; then
      tm send-keys -t t BTab BTab Enter
      doubts=$((doubts + 1))
      sent+=("$EPOCHREALTIME")
      answered=$s
    elif [[ $s == *"Выборка остановлена"* || $s == *"Правка КН-04"* ]]; then
      echo "term_bench: unexpected stop"
      echo "$s"
      exit 1
    fi
  fi
  previous=$s
done
runtime_after=$(runtime)
sleeps_after=$(sleeps)
tm pipe-pane -t t
printf '%s\n' "${sent[@]}" >"$work/answers.txt"

# The end: the message box, no saving (Cancel at the first question), Alt-X.
tm send-keys -t t Enter
wait_for "Сохранить срок?"
tm send-keys -t t Escape
sleep 0.1
tm send-keys -t t M-x
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.05; done

# Updates while the run works: the bursts of output in each stretch from an answer (or F9) to
# the next answer (or the end), but the last, which shows the question; over the length of the
# stretches up to their last output.
read -r updates stretches <<<"$(awk -v start="$start" -v seen="$seen" '
  FNR == NR { answers[++na] = $1; next }
  $1 >= start && $1 <= seen { t[++nt] = $1 }
  END {
    answers[++na] = seen
    from = start; i = 1
    for (a = 1; a <= na; a++) {
      last = from; bursts = 0
      while (i <= nt && t[i] <= answers[a]) {
        if (bursts == 0 || t[i] - previous >= 0.008) bursts++
        previous = t[i]; last = t[i++]
      }
      if (bursts > 1) updates += bursts - 1
      length_s += last - from
      from = answers[a]
    }
    printf "%d %.3f\n", updates, length_s
  }' "$work/answers.txt" "$work/output.txt")"
figures() { awk "BEGIN { printf \"$1\", $2 }"; }
wall=$(figures "%.2f" "$seen - $start")
own=$(figures "%.2f" "($runtime_after - $runtime_before) / 1e9")
batch_s=$(figures "%.2f" "$batch_end - $batch_start")
echo "== term_bench: bulletin of $bytes bytes ($(( ($(wc -l <"$work/stations.txt") - 1) / repeat )) stations $repeat times a term)"
echo "   $summary"
echo "   zontal-batch:                        ${batch_s} s"
echo "   zontal in tmux, F9 to \"Файл весь!\":  ${wall} s; $terms new terms and $doubts doubtful" \
  "lines answered"
echo "   its own time:                        ${own} s, $(figures "%.2f" "$own / $batch_s")x" \
  "zontal-batch; it slept $((sleeps_after - sleeps_before)) times"
echo "   screen updates while it works:       $updates in $stretches s," \
  "$(figures "%.1f" "$updates / $stretches") a second"
echo "   exit code $(cat "$work/rc" 2>/dev/null || echo '?')"
