#!/bin/bash
# The sample mailer directory as the demo makes it, on dates a year apart
# (under faketime): the calls lie in the three weeks before the date, the
# day file runs day by day without a jump of a year up to the day before,
# and GLANCE shows that day beside the mailer's own figures of it. The
# dates put the turn of a year, and once 29 February, into the log.
source "$(dirname "$0")/harness.bash"
command -v faketime >/dev/null || { echo "faketime is missing (tools/ensure-deps.sh)"; exit 1; }

ymd() { date -u -d "$1" +%Y%m%d; }

for today in 2027-01-10 2028-01-10 2028-03-05; do
  dir=$work/$today
  at() { faketime "$today 12:00:00" "$@"; }
  at "$build/vamosample" "$dir" >/dev/null || { fail "$today: vamosample failed"; continue; }
  (cd "$dir" && BINKLEY="$dir" at "$bin" PACK GLANCE </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
  [ "$code" -eq 0 ] || fail "$today: exit code $code"

  first_call=$(ymd "$today - 21 days")
  yesterday=$(ymd "$today - 1 day")
  for file in SAVEIN.HIS SAVEOUT.HIS; do
    outside=$(record_dates "$dir/$file" 29 | awk -v a="$first_call" -v b="$yesterday" '$1 < a || $1 > b' | head -n 1)
    [ -z "$outside" ] || fail "$today: $file holds a call of $outside"
  done

  # Two weeks before the log, then one record per day of the log.
  record_dates "$dir/TRANSFER.HIS" 24 >"$work/days.txt"
  expected=$(for n in $(seq 35 -1 1); do ymd "$today - $n days"; done)
  [ "$(cat "$work/days.txt")" = "$expected" ] ||
    fail "$today: the day file holds $(tr '\n' ' ' <"$work/days.txt")"

  grep -qxF "Day in Month : $((10#$(date -u -d "$today - 1 day" +%d)))" "$work/out.txt" ||
    fail "$today: GLANCE shows $(grep 'Day in Month' "$work/out.txt")"
  read -r calls good < <(sed -n 's|^Calls/Good   : \([0-9]*\)/\([0-9]*\)$|\1 \2|p' "$work/out.txt")
  [ -n "$calls" ] && [ "$good" -le "$calls" ] || fail "$today: Calls/Good $calls/$good"
done

finish "the demo on any day"
