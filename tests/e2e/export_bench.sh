#!/bin/bash
# bench/export_bench.sh as the README shows it, on a small call file: it
# ends with 0 and gives both of its lines as ratios to cat; never timed.
source "$(dirname "$0")/harness.bash"

bash "$source/bench/export_bench.sh" "$build" 2000 >"$work/bench.out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "exit code $code: $(tail -3 "$work/bench.out")"
number='[0-9][0-9]*\.[0-9]*'
for line in "^SAVEOUT.HIS: 2000 calls, [0-9]* MB; cat $number s; best of five each\$" \
  "^vamocsv into /dev/null  *$number s = *$number x cat (goal <= 3)\$" \
  "^vamocsv -o file (CSV [0-9]* MB)  *$number s = *$number x cat\$"; do
  grep -q -- "$line" "$work/bench.out" || fail "no line like '$line' in $(cat "$work/bench.out")"
done

finish "export benchmark"
