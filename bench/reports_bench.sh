#!/usr/bin/env bash
# Speed of the summary report, the traffic report and the bulletins over
# history files of a million calls each way.
#
#   bench/reports_bench.sh [build-dir] [records]
#
# Writes SAVEIN.HIS and SAVEOUT.HIS of RECORDS calls each (default
# 1,000,000, about 29 MB each) over the year that ends yesterday, then times
# "vamop VIEW SUMMARY", "vamop REPORT : VIEW -M12 -P13" (every call of the
# year), the same with -D (a line per call) and "vamop VIEW BULLETIN". Each
# time is the best of five and is given as a ratio to "cat" of both files
# into /dev/null, measured in the same run. Every action reads both files.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RECORDS=${2:-1000000}
DAYS=365

work=$(mktemp -d "${TMPDIR:-/tmp}/reports_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r examples/. "$work/"
read -r year month day < <(date -d yesterday '+%Y %-m %-d')
"$BUILD/call_history_generator" "$work/SAVEIN.HIS" "$RECORDS" "$DAYS" "$year" "$month" "$day"
"$BUILD/call_history_generator" "$work/SAVEOUT.HIS" "$RECORDS" "$DAYS" "$year" "$month" "$day"

source bench/best_time.sh

vamop() { (cd "$work" && BINKLEY="$work" "$BUILD/vamop" "$@"); }

cat "$work/SAVEIN.HIS" "$work/SAVEOUT.HIS" >/dev/null  # into the page cache
base=$(best cat "$work/SAVEIN.HIS" "$work/SAVEOUT.HIS")
startup=$(best vamop VIEW PACK)
summary=$(best vamop VIEW SUMMARY)
report=$(best vamop REPORT : VIEW -M12 -P13)
details=$(best vamop REPORT : VIEW -M12 -P13 -D)
bulletin=$(best vamop VIEW BULLETIN)

grep -q "Records                 : *$RECORDS" "$work/ALLNODES.REP" ||
  { echo "the traffic report did not count all $RECORDS calls" >&2; exit 1; }

echo "history: 2 x $RECORDS calls, $(( $(stat -c %s "$work/SAVEIN.HIS") * 2 / 1000000 )) MB; best of five each"
echo "cat of both files: ${base} s"
line() {
  awk -v name="$1" -v t="$2" -v b="$base" -v goal="$3" \
    'BEGIN { printf "%-32s %s s = %5.2f x cat%s\n", name, t, t / b, goal }'
}
line "start-up (VIEW PACK, no action)" "$startup" ""
line "SUMMARY" "$summary" " (goal <= 3)"
line "REPORT : -M12 -P13" "$report" " (goal <= 3)"
line "BULLETIN" "$bulletin" " (goal <= 3)"
line "REPORT : -M12 -P13 -D" "$details" " (a line per call, $(( $(stat -c %s "$work/ALLNODES.REP") / 1000000 )) MB written)"
