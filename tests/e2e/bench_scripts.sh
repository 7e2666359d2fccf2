#!/bin/bash
# The export, reports and page benchmarks as the README shows them, on small
# call files: each ends with 0 and prints every figure line it promises,
# each time with its ratio to cat. Never timed.
source "$(dirname "$0")/harness.bash"
number='[0-9][0-9]*\.[0-9]*'
ratio="$number s = *$number x cat"

# bench <script> <line pattern...>: bench/<script> on 2,000 calls must end
# with 0 and print a line like each pattern.
bench() {
  local script=$1 line
  shift
  bash "$source/bench/$script" "$build" 2000 >"$work/bench.out" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || fail "$script: exit code $code: $(tail -3 "$work/bench.out")"
  for line in "$@"; do
    grep -q -- "$line" "$work/bench.out" || fail "$script: no line like '$line' in $(cat "$work/bench.out")"
  done
}

bench export_bench.sh \
  "^SAVEOUT.HIS: 2000 calls, [0-9]* MB; cat $number s; best of five each\$" \
  "^vamocsv into /dev/null  *$ratio (goal <= 3)\$" \
  "^vamocsv -o file (CSV [0-9]* MB)  *$ratio\$"

bench reports_bench.sh \
  '^history: 2 x 2000 calls, [0-9]* MB; best of five each$' \
  "^cat of both files: $number s\$" \
  "^start-up (VIEW PACK, no action)  *$ratio\$" \
  "^SUMMARY  *$ratio (goal <= 3)\$" \
  "^REPORT : -M12 -P13  *$ratio (goal <= 3)\$" \
  "^BULLETIN  *$ratio (goal <= 3)\$" \
  "^REPORT : -M12 -P13 -D  *$ratio (a line per call, [0-9]* MB written)\$"

bench html_bench.sh \
  "^SAVEOUT.HIS + SAVEIN.HIS: 2 x 2000 calls, [0-9]* MB; cat $number s; best of five each\$" \
  "^vamohtml -o - into /dev/null  *$ratio (goal <= 3)\$" \
  "^vamohtml -o page.html  *$ratio\$" \
  '^page of 2 x 2000 calls over a year: [1-9][0-9]* KB$' \
  '^page of 2 x 20000 calls over a year (a busy system): [1-9][0-9]* KB (goal < 300)$'

finish "bench scripts"
