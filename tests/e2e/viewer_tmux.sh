#!/bin/bash
# Runs the built vamop VIEW on the sample inside a detached tmux session of
# 80x25 (no tty needed): the viewer's first screen, its keys, the node
# window, the swap to the inbound history, and the way out with exit code 0
# and the closing line on the terminal as it was. Also: no viewer without a
# terminal, and a clear message on a terminal that is too small.
source "$(dirname "$0")/harness.bash"

fresh
# The sample's call history comes from its status log.
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
source "$(dirname "$0")/tmux.bash"

start 80 25 VIEW
wait_for " VAMO SAVEOUT.HIS " || { finish "viewer in tmux"; }
first=$(screen)
grep -qF "T# Day      Time     Address        Inbound   Outbound  FIn FOut  CPS  Costs" <<<"$first" ||
  fail "no column header"
grep -qE "^│ +[0-9]+ [0-9]{2}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2} [0-9]+:[0-9]+/[0-9]+\.[0-9]+ " <<<"$first" ||
  fail "no list row"
grep -qF "Alt-S=Swap-History  ↑=Prev  ↓=Next" <<<"$first" || fail "no key line"
grep -qF "Compiled" <<<"$first" && fail "the banner shows through the viewer"

$T send-keys -t app Down
$T send-keys -t app End
$T send-keys -t app Enter
wait_for " Node Information "
screen | grep -qF "Record    :" || fail "node window without its record line"
$T send-keys -t app Escape
wait_gone " Node Information "

# The usage graph, the summary and today at a glance open over the viewer
# and leave it as it was, highlight and colours included.
viewer=$(settled)
$T send-keys -t app M-g
wait_for "Average systemusage by mailtraffic for the last "
graph=$(screen)
grep -qF "     00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23" <<<"$graph" ||
  fail "graph without its hour labels"
grep -qE "^│ 20│" <<<"$graph" || fail "outbound graph not on its scale of 20"
grep -qF "▒▒" <<<"$graph" || fail "the sample's graph shows no filled cell"
$T send-keys -t app x
wait_gone "Average systemusage"
wait_picture "$viewer" "the viewer changed after the graph"

$T send-keys -t app M-t
wait_for " Summary "
summary=$(screen)
grep -qE "Total entrys   : +[0-9]+ +Total days     : +[0-9]+" <<<"$summary" || fail "summary without its counts"
grep -qE "Report starts  : +[0-9]{2}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2}" <<<"$summary" ||
  fail "summary without its first call"
grep -qE "online time    : +[0-9]+:[0-9]{2}:[0-9]{2}" <<<"$summary" || fail "summary without online time"
$T send-keys -t app x
wait_gone " Summary "
wait_picture "$viewer" "the viewer changed after the summary"

$T send-keys -t app M-d
wait_for " Today at Glance "
newest=$(screen | grep -oE "Date : +[0-9]{2}\.[0-9]{2}\.[0-9]{2}")
screen | grep -qE "Weekday : (Sun|Mon|Tue|Wed|Thu|Fri|Sat) " || fail "today at a glance without a weekday"
[ -n "$newest" ] || fail "today at a glance without a date"
$T send-keys -t app Home
wait_gone "$newest"
$T send-keys -t app End
wait_for "$newest"
$T send-keys -t app M-s
wait_for "Summary for the last "
screen | grep -qE "Inbound mail calls +[0-9.]+" || fail "totals without inbound calls"
$T send-keys -t app x
wait_for "$newest"
$T send-keys -t app M-a
wait_for "Average for the last "
$T send-keys -t app x
wait_for "$newest"
$T send-keys -t app Enter
wait_gone " Today at Glance "
wait_picture "$viewer" "the viewer changed after today at a glance"

$T send-keys -t app M-s
wait_for " VAMO SAVEIN.HIS "
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "exit code $status after Esc"
last=$(screen)
grep -qF "Thanx using VAMO for OS/2...." <<<"$last" || fail "no closing line"
grep -qF "VAMO SAVEIN.HIS" <<<"$last" && fail "the viewer stayed on the terminal"
grep -qF "Compiled" <<<"$last" || fail "the terminal did not come back as it was"

# Too small: a clear line, not a broken screen; growing brings the viewer.
start 60 20 VIEW
wait_for "Terminal too small"
$T resize-window -t app -x 80 -y 25 2>/dev/null
wait_for " VAMO SAVEOUT.HIS "
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "exit code $status after the small terminal"

# No terminal to drive: one line, and the run goes on to its end.
start 80 25 VIEW "</dev/null"
wait_for "Thanx using VAMO for OS/2...."
screen | grep -qF "History viewer not started: standard input or output is not a terminal" ||
  fail "no line about the missing terminal"
ended
[ "$status" = 0 ] || fail "exit code $status without a terminal"

run "$work/sample" VIEW
[ "$code" -eq 0 ] || fail "VIEW into a pipe: exit code $code"
grep -qF "History viewer not started" "$work/err.txt" || fail "VIEW into a pipe: no line about it"
grep -q $'\x1b' "$work/out.txt" && fail "VIEW into a pipe: escape sequences"

finish "viewer in tmux"
