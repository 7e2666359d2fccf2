#!/bin/bash
# The demo shows every chart working: after a scan of the sample mailer's
# three weeks, both bulletins and both usage graphs of the viewer have bars
# in at least four hours; the calls take minutes, a few systems are called
# most, and some callers are people for the BBS.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/tmux.bash"

fresh
run "$work/sample" PACK BULLETIN
[ "$code" -eq 0 ] || fail "PACK BULLETIN: exit code $code"

# hours_with_bars <line>: the hours whose cell in the lowest row of a chart
# is filled (plain bulletin " ##", viewer graph " ▒▒").
hours_with_bars() { grep -o -- "$2" <<<"$1" | wc -l; }
for chart in "MAILI.ASC  3!" "MAILO.ASC  2!"; do
  file=${chart%% *}
  row=$(tr -d '\r' <"$work/sample/$file" | grep -m1 "^${chart#* }")
  hours=$(hours_with_bars "$row" " ##")
  [ "$hours" -ge 4 ] || fail "$file has bars in $hours hours: $row"
done

# The calls: their median length, the share of the three systems called
# most, the people among the callers.
"$build/vamocsv" "$work/sample/SAVEOUT.HIS" >"$work/out.csv" || fail "vamocsv SAVEOUT.HIS"
median=$(tail -n +2 "$work/out.csv" | cut -d, -f3 | sort -n | awk '{ s[NR] = $1 } END { print s[int((NR + 1) / 2)] }')
[ "${median:-0}" -ge 120 ] || fail "the median outbound call takes $median seconds"
read -r calls top < <(tail -n +2 "$work/out.csv" | cut -d, -f2 | sort | uniq -c | sort -rn |
  awk '{ all += $1; if (NR <= 3) top += $1 } END { print all, top }')
[ $((top * 2)) -ge "$calls" ] || fail "the three systems called most have $top of $calls calls"
"$build/vamocsv" "$work/sample/TRANSFER.HIS" >"$work/days.csv" || fail "vamocsv TRANSFER.HIS"
people=$(tail -n 21 "$work/days.csv" | awk -F, '{ n += $4 } END { print n + 0 }')
[ "$people" -ge 5 ] || fail "$people people called in the three weeks"

# Both usage graphs of the viewer, on the terminal as tmux shows it.
start 80 25 VIEW
for history in SAVEOUT.HIS SAVEIN.HIS; do
  wait_for " VAMO $history " || break
  $T send-keys -t app M-g
  wait_for "Average systemusage" || break
  row=$(screen | grep -m1 "^│  2│")
  hours=$(hours_with_bars "$row" " ▒▒")
  [ "$hours" -ge 4 ] || fail "the usage graph of $history has bars in $hours hours: $row"
  $T send-keys -t app Space
  $T send-keys -t app M-s
done
$T send-keys -t app Escape

finish "the demo's charts"
