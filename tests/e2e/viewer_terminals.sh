#!/bin/bash
# The viewer as users meet it on the terminals they have, in tmux: keys
# the viewer does not use (Shift-Up on TERM=screen, PgDn on TERM=vt100),
# Ctrl-Z and fg, Ctrl-S, the sizes 80x24, 60x20 and 100x40, Alt-A then Esc,
# Alt-S without SAVEIN.HIS, Alt-D without TRANSFER.HIS, the way out on a
# terminal without an alternate screen, a terminal that vanishes, the header
# on 8 colours.
source "$(dirname "$0")/harness.bash"

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
source "$(dirname "$0")/tmux.bash"

calls=$(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29))
[ "$calls" -gt 40 ] || fail "the sample has only $calls outbound calls"
at() { echo "record $1 of $calls"; }

# A key the viewer does not use is dropped whole: nothing of it is typed,
# the viewer goes on, and the known keys still work.
term=screen start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app S-Up
wait_for "$(at $((calls - 1)))"
$T send-keys -t app C-Left M-Up F5 F12 IC DC Up
wait_for "$(at $((calls - 2)))"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "TERM=screen: exit code $status"
screen | grep -qE '2A|5D|3A|~' && fail "TERM=screen: a part of a key reached the shell"

# TERM=vt100 knows no PgUp or PgDn, the terminal sends them all the same.
term=vt100 start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app Home NPage
wait_for "$(at 20)"
$T send-keys -t app NPage
wait_for "$(at 39)"
$T send-keys -t app PPage
wait_for "$(at 20)"
# Leaving a terminal without an alternate screen: no picture stays behind,
# the closing line stands on a line of its own.
$T send-keys -t app q
ended
[ "$status" = 0 ] || fail "TERM=vt100: exit code $status"
last=$(screen)
grep -qF "VAMO SAVEOUT.HIS" <<<"$last" && fail "TERM=vt100: the viewer's picture stayed"
grep -qF "ESC=End" <<<"$last" && fail "TERM=vt100: the key line stayed"
grep -qx "Thanx using VAMO for OS/2.... *" <<<"$last" ||
  { fail "TERM=vt100: the closing line is not on its own line"; echo "$last"; }

# Ctrl-Z, fg, then a cursor key: the viewer is back as it was and the key
# moves it. Ctrl-S then freezes nothing, and Ctrl-Q does nothing either.
new_server 80 25 \
  "cd '$work/sample' && env -i PATH=/usr/bin:/bin HOME='$work' TERM=tmux-256color LC_ALL=C.UTF-8 BINKLEY='$work/sample' PS1='shell\$ ' bash --norc --noprofile -i"
wait_for 'shell$'
$T send-keys -t app "'$bin' VIEW" Enter
wait_for "$(at "$calls")"
$T send-keys -t app C-z
wait_for "Stopped"
$T send-keys -t app "fg" Enter
wait_for " VAMO SAVEOUT.HIS "
$T send-keys -t app Up
wait_for "$(at $((calls - 1)))"
$T send-keys -t app C-s Up
wait_for "$(at $((calls - 2)))"
$T send-keys -t app C-q Up
wait_for "$(at $((calls - 3)))"
$T send-keys -t app Escape
wait_for "Thanx using VAMO"
$T send-keys -t app 'echo vamop-exit=$?' Enter
wait_for "vamop-exit=0"

# 80x24, the usual size: every key works; the key line is the last row.
start 80 24 VIEW
wait_for "$(at "$calls")"
screen | tail -n 1 | grep -qF "F1=Help" || fail "80x24: no key line on the last row"
$T send-keys -t app PPage
wait_for "$(at $((calls - 18)))"
$T send-keys -t app F1
wait_for "Keys of the history viewer"
$T send-keys -t app x
wait_gone "Keys of the history viewer"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "80x24: exit code $status"

# Too small: Esc leaves the viewer there, and the run goes on to its end.
start 60 20 VIEW
wait_for "Terminal too small"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "60x20: exit code $status after Esc"
screen | grep -qF "Thanx using VAMO for OS/2...." || fail "60x20: the run did not go on to its end"

# Alt-A, then Esc: the field opens with the address, nothing is written.
cp "$work/sample/SAVEOUT.HIS" "$work/before.HIS"
start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app Enter
wait_for " Node Information "
$T send-keys -t app M-a
wait_for "Enter takes the address"
$T send-keys -t app BSpace BSpace x Escape
wait_gone "Enter takes the address"
$T send-keys -t app Escape
wait_gone " Node Information "
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "Alt-A, Esc: exit code $status"
cmp -s "$work/before.HIS" "$work/sample/SAVEOUT.HIS" || fail "Alt-A, Esc: the history changed"

# Alt-S after a scan that deleted SAVEIN.HIS (no call came in): an empty
# inbound list, and the run goes on.
mv "$work/sample/SAVEIN.HIS" "$work/SAVEIN.HIS"
start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app M-s
wait_for " VAMO SAVEIN.HIS "
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "Alt-S without SAVEIN.HIS: exit code $status"
mv "$work/SAVEIN.HIS" "$work/sample/SAVEIN.HIS"

# Alt-D without TRANSFER.HIS: today at a glance says so.
mv "$work/sample/TRANSFER.HIS" "$work/TRANSFER.HIS"
start 80 25 VIEW
wait_for "$(at "$calls")"
$T send-keys -t app M-d
wait_for "Can't find TRANSFER.HIS"
$T send-keys -t app Escape
wait_gone " Today at Glance "
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "Alt-D without TRANSFER.HIS: exit code $status"
mv "$work/TRANSFER.HIS" "$work/sample/TRANSFER.HIS"

# 100x40: a longer list, the whole address and the system's name.
start 100 40 VIEW
wait_for "$(at "$calls")"
screen | grep -qF "Costs System" || fail "100x40: no system column"
rows=$(screen | grep -cE "^│ +[0-9]+ [0-9]{2}\.[0-9]{2}\.[0-9]{2} ")
[ "$rows" -eq 35 ] || fail "100x40: $rows list rows, not 35"
$T send-keys -t app PPage
wait_for "$(at $((calls - 34)))"
$T send-keys -t app Escape
ended

# 8 colours: the column header does not take the colour of its background.
term=xterm start 80 25 VIEW
wait_for "$(at "$calls")"
header=$($T capture-pane -p -e -t app | sed -n 2p)
# tmux writes each colour in its own SGR: black on light grey, then bold.
grep -qF $'\e[30m\e[47m \e[1mT# Day' <<<"$header" ||
  fail "8 colours: the header is not black on light grey: $(cat -v <<<"$header")"
$T send-keys -t app Escape
ended

# A terminal that vanishes without a SIGHUP (the run ignores it, as under
# nohup) while the Alt-A field is open: the viewer ends as on Esc, at once,
# and the run goes on to its end with exit code 0.
rm -f "$work/pid" "$work/code"
new_server 80 25 \
  "exec 3<&0; cd '$work/sample'; trap '' HUP; env TERM=tmux-256color LC_ALL=C.UTF-8 BINKLEY='$work/sample' '$bin' VIEW <&3 3<&- & echo \$! >'$work/pid'; wait \$!; echo \$? >'$work/code'"
wait_for "$(at "$calls")"
$T send-keys -t app Enter
wait_for " Node Information "
$T send-keys -t app M-a
wait_for "Enter takes the address"
pid=$(cat "$work/pid")
$T kill-server
code_written() { [ -s "$work/code" ]; }
within_patience code_written
if kill -0 "$pid" 2>/dev/null; then
  fail "vanished terminal: vamop still runs ($(ps -o time= -p "$pid") of CPU)"
  kill -9 "$pid"
fi
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "vanished terminal: exit code $(cat "$work/code" 2>/dev/null)"
cmp -s "$work/before.HIS" "$work/sample/SAVEOUT.HIS" || fail "vanished terminal: the history changed"

finish "viewer on real terminals"
