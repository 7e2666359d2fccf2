#!/bin/bash
# bench/reports_bench.sh as the README shows it, on small histories: it ends
# with 0 and gives SUMMARY, REPORT and BULLETIN as ratios to cat; never timed.
source "$(dirname "$0")/harness.bash"

bash "$source/bench/reports_bench.sh" "$build" 2000 >"$work/bench.out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "exit code $code: $(tail -3 "$work/bench.out")"
number='[0-9][0-9]*\.[0-9]*'
for line in '^history: 2 x 2000 calls, [0-9]* MB; best of five each$' \
  "^cat of both files: $number s\$" \
  "^start-up (VIEW PACK, no action)  *$number s = *$number x cat\$" \
  "^SUMMARY  *$number s = *$number x cat (goal <= 3)\$" \
  "^REPORT : -M12 -P13  *$number s = *$number x cat (goal <= 3)\$" \
  "^BULLETIN  *$number s = *$number x cat (goal <= 3)\$" \
  "^REPORT : -M12 -P13 -D  *$number s = *$number x cat (a line per call, [0-9]* MB written)\$"; do
  grep -q -- "$line" "$work/bench.out" || fail "no line like '$line' in $(cat "$work/bench.out")"
done

finish "reports benchmark"
