#!/bin/bash
# Finding calls in the viewer, in tmux, on the sample and on a history of
# 1,000,000 calls: d goes to a day, / finds an address or a name and N goes
# back, f lists one node's calls with their totals and f again all of them,
# a click highlights a call and the wheel moves; the terminal reports the
# mouse only while the viewer asks (m gives it back), never on TERM=linux.
# Each answer is waited for with a generous limit, never timed.
source "$(dirname "$0")/harness.bash"

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
source "$(dirname "$0")/tmux.bash"

calls=$(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29))
at() { echo "record $1 of $calls"; }
# highlighted: the highlighted list row, without its colours.
highlighted() { picture | grep -a '^│' | grep -aF $'\e[46m' | sed 's/\x1b\[[0-9;]*m//g'; }
# position: X of the key line's "record X of N".
position() { screen | sed -n 's/.*record \([0-9]*\) of [0-9]*  ESC=End.*/\1/p'; }
# answer <key>: the key, then the key line's position once it has changed.
moved_from() { [ -n "$(position)" ] && [ "$(position)" != "$1" ]; }
answer() {
  local before
  before=$(position)
  $T send-keys -t app "$@"
  within_patience moved_from "$before" || fail "no move after $*"
}

# The sample: the date of a call on the second page.
start 80 25 VIEW
wait_for "$(at "$calls")"
answer Home
answer NPage
middle=$(highlighted)
day=$(awk '{ print $3 }' <<<"$middle")
[ -n "$day" ] || fail "sample: no call on the second page: $middle"

# d: the first call of that day, whose row before is of an earlier day.
$T send-keys -t app End
wait_for "$(at "$calls")"
$T send-keys -t app d
wait_for " Go to day (dd.mm.yy, yyyy-mm-dd, today):"
$T send-keys -t app "$day" Enter
wait_gone " Go to day"
within_patience eval '[ "$(highlighted | awk "{ print \$3 }")" = "$day" ]' ||
  fail "sample: d $day did not go to that day: $(highlighted)"
dayat=$(position)
answer Up
[ "$(highlighted | awk '{ print $3 }')" != "$day" ] || fail "sample: d $day is not its first call"

# f on the last call: only the calls of its node, their number in the rule
# and the key line, every row its address; f again: all calls, the same call.
$T send-keys -t app End
wait_for "$(at "$calls")"
$T send-keys -t app f
wait_for "f=All-Calls"
node=$(highlighted | awk '{ print $5 }')
count=$(screen | sed -n "s|^│ -- $node[ a-z]*: \([0-9.]*\) calls*, .*|\1|p" | tr -d .)
[ -n "$count" ] && [ "$count" -gt 1 ] || fail "sample: f shows $count calls for $node: $(screen | sed -n 3p)"
wait_for "record $count of $count  ESC=End"
others=$(screen | sed -n '4,23p' | grep -v '^│ *│$' | grep -cvF " $node ")
[ "$others" = 0 ] || fail "sample: f lists $others calls of other nodes"
$T send-keys -t app f
wait_for "Alt-S=Swap-History"
wait_for "$(at "$calls")"

# / with its address, then N: the call before to it, and back round.
$T send-keys -t app / BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace \
  "$node" Enter
within_patience moved_from "$calls" || fail "sample: / $node did not move"
[ "$(highlighted | awk '{ print $5 }')" = "$node" ] || fail "sample: / $node found $(highlighted)"
$T send-keys -t app N
wait_for "$(at "$calls")"
$T send-keys -t app N
within_patience moved_from "$calls" || fail "sample: N did not move"
[ "$(highlighted | awk '{ print $5 }')" = "$node" ] || fail "sample: N found $(highlighted)"

# The mouse: a click on list row 4 (the terminal's row 7) highlights its
# call, the wheel moves three calls, clicks on the key line and the frame do
# nothing; m leaves the mouse to the terminal, and m again takes it back;
# the reports end with the viewer.
within_patience reporting || fail "sample: no mouse reports asked for"
$T send-keys -t app End
wait_for "$(at "$calls")"
mouse 0 10 7
wait_for "$(at $((calls - 16)))"
[ "$(highlighted)" = "$(screen | sed -n 7p)" ] || fail "sample: the click highlighted $(highlighted)"
mouse 65 10 7
wait_for "$(at $((calls - 13)))"
mouse 64 40 20
wait_for "$(at $((calls - 16)))"
mouse 0 10 25
mouse 0 1 9
mouse 64 10 7
wait_for "$(at $((calls - 19)))"
$T send-keys -t app m
wait_for "Mouse off: dragging selects text"
within_patience not_reporting || fail "sample: m did not end the mouse reports"
$T send-keys -t app m
wait_for "Mouse on: wheel and click"
within_patience reporting || fail "sample: m again did not ask for the mouse"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "sample: exit code $status"
not_reporting || fail "sample: the mouse reports stayed after the viewer"

# The keys on the terminals the tests cover. TERM=linux and vt100 know no
# mouse: the terminal is never asked, dragging selects text as always, and
# m says so; the others report a click.
for term in linux vt100 xterm screen rxvt-unicode-256color; do
  start 80 25 VIEW
  wait_for "$(at "$calls")"
  $T send-keys -t app f
  wait_for "f=All-Calls"
  $T send-keys -t app f
  wait_for "Alt-S=Swap-History"
  $T send-keys -t app d BSpace today Enter
  wait_for " No call on or after today"
  if [ "$term" = linux ] || [ "$term" = vt100 ]; then
    $T send-keys -t app m
    wait_for "The terminal reports no mouse"
    not_reporting || fail "TERM=$term: mouse reports asked for"
  else
    within_patience reporting || fail "TERM=$term: no mouse reports"
    mouse 0 10 7
    wait_for "$(at $((calls - 16)))"
  fi
  $T send-keys -t app Escape
  ended
  [ "$status" = 0 ] || fail "TERM=$term: exit code $status"
done
unset term

# / with a name, at 130 columns, where the list shows each call's system:
# the system of a call on the last page, typed in lower case, is found and
# shown with its address; N finds it again going back.
start 130 30 VIEW
wait_for "Online System"
column=$(screen | sed -n 2p | sed 's/^│//' | grep -bo "System" | cut -d: -f1)
system=$(screen | sed -n '4,27p' | sed 's/^│//' | cut -c$((column + 1))-$((column + 14)) |
  sed 's/ *$//' | grep -m1 -E '^[A-Z][a-z]+ [A-Z]')
if [ -n "$system" ]; then
  $T send-keys -t app / BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace \
    "$(tr '[:upper:]' '[:lower:]' <<<"$system")" Enter
  wait_for " Found "
  screen | grep -q " Found [0-9:/.]* $system" || fail "sample: / $system: $(screen | tail -n 1)"
  found=$(highlighted)
  $T send-keys -t app N
  within_patience eval '[ "$(highlighted)" != "$found" ]' || fail "sample: N $system did not move"
  screen | grep -q " Found [0-9:/.]* $system" || fail "sample: N $system: $(screen | tail -n 1)"
else
  fail "sample: no system name at 130 columns"
fi
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "sample at 130 columns: exit code $status"

# 1,000,000 calls over 3,650 days up to yesterday: the middle call is the
# first of day 1,826, the list opens on the last call.
read -r year month mday < <(date -d yesterday '+%Y %-m %-d')
"$build/call_history_generator" "$work/sample/SAVEOUT.HIS" 1000000 3650 "$year" "$month" "$mday" ||
  fail "no history of a million calls"
calls=1000000
start 80 25 VIEW
wait_for "$(at 1000000)"
$T send-keys -t app d
wait_for " Go to day"
$T send-keys -t app "$(date -d "yesterday - 1824 days" +%Y-%m-%d)" Enter
wait_for "$(at 500001)"
[ "$(highlighted | awk '{ print $3 }')" = "$(date -d "yesterday - 1824 days" +%d.%m.%y)" ] ||
  fail "1,000,000 calls: d found $(highlighted)"
address=$(highlighted | awk '{ print $5 }')
$T send-keys -t app / BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace \
  "$address" Enter
within_patience moved_from 500001 || fail "1,000,000 calls: / $address did not move"
next=$(position)
[ "$(highlighted | awk '{ print $5 }')" = "$address" ] || fail "1,000,000 calls: / found $(highlighted)"
$T send-keys -t app N
wait_for "$(at 500001)"
$T send-keys -t app f
wait_for "f=All-Calls"
count=$(screen | sed -n "s|^│ -- $address[ a-z]*: \([0-9.]*\) calls*, .*|\1|p" | tr -d .)
[ -n "$count" ] && [ "$count" -gt 1000 ] || fail "1,000,000 calls: f counts $count calls to $address"
others=$(screen | sed -n '4,23p' | grep -v '^│ *│$' | grep -cvF " $address ")
[ "$others" = 0 ] || fail "1,000,000 calls: f lists $others calls of other nodes"
answer PPage
answer NPage
$T send-keys -t app f
wait_for "$(at 500001)"
mouse 65 10 7
wait_for "$(at 500004)"
mouse 0 10 7
within_patience eval '[ "$(highlighted)" = "$(screen | sed -n 7p)" ]' ||
  fail "1,000,000 calls: the click highlighted $(highlighted)"
$T send-keys -t app Escape
ended
[ "$status" = 0 ] || fail "1,000,000 calls: exit code $status"

finish "finding calls in the viewer"
