#!/bin/bash
# The viewer under the ways sysops start and end it, in tmux: Ctrl-Z and fg
# twenty times in a row when another program started it (sh -c, make), the
# mouse reports given back to the shell meanwhile; Ctrl-C and SIGTERM on
# terminals without an alternate screen, which must not keep the picture,
# and where the mouse is reported, which must end the reports; rxvt's
# Shift-Up and Shift-Down; the position in the key line at 80 columns with
# 1,000,000 calls; a change of size while a search is typed.
source "$(dirname "$0")/harness.bash"

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
source "$(dirname "$0")/tmux.bash"

calls=$(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29))
at() { echo "record $1 of $calls"; }

# An interactive shell whose prompt counts its commands: "[n]$ ".
shell() {
  new_server 80 25 \
    "cd '$work/sample' && env -i PATH=/usr/bin:/bin HOME='$work' TERM=tmux-256color LC_ALL=C.UTF-8 BINKLEY='$work/sample' PS1='[\\#]\$ ' bash --norc --noprofile -i"
  wait_for '[1]$'
}

# shell_has_terminal: every process of the pane's terminal but the shell
# is stopped, and the shell has the terminal again (its foreground group).
# Where the shell's prompt lands (the viewer's alternate screen or not)
# depends on who was quicker, the shell or the viewer giving it back.
shell_has_terminal() {
  local shell tty
  shell=$($T display-message -p -t app '#{pane_pid}')
  tty=$($T display-message -p -t app '#{pane_tty}')
  ps -o pid=,stat=,tpgid= -t "$tty" | awk -v shell="$shell" '
    $1 == shell { owner = ($3 == shell) } $1 != shell && $2 !~ /^T/ { running = 1 }
    END { exit !(owner && !running) }'
}

# stop_and_go <what> <command>: the command started at the prompt, then
# Ctrl-Z and fg twenty times, and each time a key that moves the viewer.
stop_and_go() {
  local what=$1 command=$2 round record=$calls
  shell
  $T send-keys -t app "$command" Enter
  wait_for "$(at "$calls")" || return
  for round in $(seq 20); do
    $T send-keys -t app C-z
    within_patience shell_has_terminal || { fail "$what: not stopped after Ctrl-Z $round"; return; }
    within_patience not_reporting || fail "$what: the mouse reports stayed for the shell after Ctrl-Z $round"
    $T send-keys -t app fg Enter
    wait_for " VAMO SAVEOUT.HIS " || { fail "$what: the viewer did not come back after fg $round"; return; }
    within_patience reporting || fail "$what: no mouse reports after fg $round"
    record=$((record - 1))
    $T send-keys -t app Up
    wait_for "$(at "$record")" || { fail "$what: keys do not work after fg $round"; return; }
  done
  $T send-keys -t app Escape
  wait_for "Thanx using VAMO" || fail "$what: the run did not go on to its end"
}

stop_and_go "under sh -c" "sh -c \"'$bin' VIEW; echo sh-ended\""
wait_for "sh-ended"
printf 'view:\n\t%s VIEW\n' "'$bin'" >"$work/Makefile"
stop_and_go "under make" "make -s -f '$work/Makefile' view"

# vamop_pid: the viewer's process in the pane (the shell's child).
vamop_pid() { ps -o pid= --ppid "$($T display-message -p -t app '#{pane_pid}')" | tr -d ' '; }

# Ctrl-C and SIGTERM on terminals without an alternate screen: the run ends
# by the signal, and nothing of the viewer stays on the terminal.
for term in linux vt100; do
  for ending in Ctrl-C SIGTERM; do
    start 80 25 VIEW
    wait_for "$(at "$calls")" || continue
    if [ "$ending" = Ctrl-C ]; then
      $T send-keys -t app C-c
    else
      kill -TERM "$(vamop_pid)"
    fi
    ended
    last=$(screen)
    # Ctrl-C ends the shell behind it as well, SIGTERM only the viewer.
    [ "$ending" = Ctrl-C ] || [ "$status" = 143 ] || fail "TERM=$term, $ending: exit code $status"
    grep -qE "VAMO SAVEOUT.HIS|ESC=End|T# Day" <<<"$last" &&
      { fail "TERM=$term, $ending: the viewer's picture stayed"; echo "$last"; }
  done
done
unset term

# Ctrl-C and SIGTERM where the mouse is reported: the reports end with it.
for ending in Ctrl-C SIGTERM; do
  start 80 25 VIEW
  wait_for "$(at "$calls")" || continue
  within_patience reporting || fail "$ending: no mouse reports"
  if [ "$ending" = Ctrl-C ]; then
    $T send-keys -t app C-c
  else
    kill -TERM "$(vamop_pid)"
  fi
  ended
  not_reporting || fail "$ending: the mouse reports stayed"
done

# rxvt's Shift-Up and Shift-Down move as Up and Down.
term=rxvt-unicode-256color start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app -H 1b 5b 61
wait_for "$(at $((calls - 1)))"
$T send-keys -t app -H 1b 5b 61 1b 5b 61 1b 5b 62
wait_for "$(at $((calls - 2)))"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "rxvt: exit code $status"

# A change of size while an address is typed: the prompt keeps the text.
start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app / BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace 2 : 2
wait_for " Find address or name: 2:2"
$T resize-window -t app -x 100 -y 40
wait_for "Costs System"
wait_for " Find address or name: 2:2"
$T send-keys -t app 4
wait_for " Find address or name: 2:24"
$T send-keys -t app Escape Escape
ended

# 1,000,000 calls at 80 columns: the position shows on the last, the first
# and a middle record.
one=$(head -c 29 "$work/sample/SAVEOUT.HIS" | od -An -v -tx1 | tr -d ' \n')
printf "$(sed 's/../\\x&/g' <<<"$one")" >"$work/one"
cp "$work/one" "$work/many"
while [ "$(stat -c %s "$work/many")" -lt $((1000000 * 29)) ]; do
  cat "$work/many" "$work/many" >"$work/twice" && mv "$work/twice" "$work/many"
done
head -c $((1000000 * 29)) "$work/many" >"$work/sample/SAVEOUT.HIS"
rm -f "$work/many"
for rows in 25 24; do
  start 80 "$rows" VIEW
  wait_for "record 1000000 of 1000000  ESC=End"
  $T send-keys -t app Home
  wait_for "record 1 of 1000000  ESC=End"
  $T send-keys -t app End PPage
  wait_for "record $((1000000 - rows + 6)) of 1000000  ESC=End"
  $T send-keys -t app Escape
  ended
  [ "$status" = 0 ] || fail "1,000,000 calls at 80x$rows: exit code $status"
done

finish "viewer under parents, signals and terminals"
