#!/usr/bin/env bash
# Speed of vamohtml on a history of two call files of a million calls each.
#
#   bench/html_bench.sh [build-dir] [records]
#
# Writes SAVEOUT.HIS and SAVEIN.HIS of RECORDS calls each (default
# 1,000,000, about 29 MB each) over the year that ended yesterday, then
# times vamohtml writing its page, as a ratio to "cat" of the two call files
# into /dev/null measured in the same run (best of five each). Also writes
# the page of a busy year of a real system (20,000 calls each way) and gives
# the sizes of both pages.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RECORDS=${2:-1000000}

work=$(mktemp -d "${TMPDIR:-/tmp}/html_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
read -r year month day < <(date -d yesterday '+%Y %-m %-d')
mkdir "$work/big" "$work/busy"
for dir in big busy; do
  printf 'Address 2:2426/1510\n' >"$work/$dir/BINKLEY.CFG"
  count=$RECORDS; [ "$dir" = busy ] && count=20000
  "$BUILD/call_history_generator" "$work/$dir/SAVEOUT.HIS" "$count" 365 "$year" "$month" "$day"
  "$BUILD/call_history_generator" "$work/$dir/SAVEIN.HIS" "$count" 365 "$year" "$month" "$day"
done

source bench/best_time.sh

page() { (cd "$1" && BINKLEY=$1 "$BUILD/vamohtml" -o page.html 2>/dev/null); }
to_stdout() { (cd "$1" && BINKLEY=$1 "$BUILD/vamohtml" -o - 2>/dev/null >/dev/null); }
page "$work/busy"
page "$work/big"

cat "$work/big/SAVEOUT.HIS" "$work/big/SAVEIN.HIS" >/dev/null  # into the page cache
base=$(best cat "$work/big/SAVEOUT.HIS" "$work/big/SAVEIN.HIS")
echo "SAVEOUT.HIS + SAVEIN.HIS: 2 x $RECORDS calls, $(( $(stat -c %s "$work/big/SAVEOUT.HIS") * 2 / 1000000 )) MB; cat ${base} s; best of five each"
line() {
  awk -v name="$1" -v t="$2" -v b="$base" -v goal="$3" \
    'BEGIN { printf "%-36s %s s = %5.2f x cat%s\n", name, t, t / b, goal }'
}
line "vamohtml -o - into /dev/null" "$(best to_stdout "$work/big")" " (goal <= 3)"
# The page file is synced before it takes its name: the disk's flush counts.
line "vamohtml -o page.html" "$(best page "$work/big")" ""
echo "page of 2 x $RECORDS calls over a year: $(( $(stat -c %s "$work/big/page.html") / 1000 )) KB"
echo "page of 2 x 20000 calls over a year (a busy system): $(( $(stat -c %s "$work/busy/page.html") / 1000 )) KB (goal < 300)"
