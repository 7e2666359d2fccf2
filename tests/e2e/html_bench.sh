#!/bin/bash
# bench/html_bench.sh as the README shows it, on small call files: it ends
# with 0, gives vamohtml as ratios to cat and the sizes of both pages;
# never timed.
source "$(dirname "$0")/harness.bash"

bash "$source/bench/html_bench.sh" "$build" 2000 >"$work/bench.out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "exit code $code: $(tail -3 "$work/bench.out")"
number='[0-9][0-9]*\.[0-9]*'
for line in "^SAVEOUT.HIS + SAVEIN.HIS: 2 x 2000 calls, [0-9]* MB; cat $number s; best of five each\$" \
  "^vamohtml -o - into /dev/null  *$number s = *$number x cat (goal <= 3)\$" \
  "^vamohtml -o page.html  *$number s = *$number x cat\$" \
  '^page of 2 x 2000 calls over a year: [1-9][0-9]* KB$' \
  '^page of 2 x 20000 calls over a year (a busy system): [1-9][0-9]* KB (goal < 300)$'; do
  grep -q -- "$line" "$work/bench.out" || fail "no line like '$line' in $(cat "$work/bench.out")"
done

finish "page benchmark"
