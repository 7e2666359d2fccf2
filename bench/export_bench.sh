#!/usr/bin/env bash
# Speed of vamocsv on a call file of a million calls.
#
#   bench/export_bench.sh [build-dir] [records]
#
# Writes SAVEOUT.HIS of RECORDS calls (default 1,000,000, about 29 MB), then
# times vamocsv into /dev/null and into a file. Each time is the best of five
# and is given as a ratio to "cat" of the call file into /dev/null, measured
# in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
RECORDS=${2:-1000000}

work=$(mktemp -d "${TMPDIR:-/tmp}/export_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
read -r year month day < <(date -d yesterday '+%Y %-m %-d')
"$BUILD/call_history_generator" "$work/SAVEOUT.HIS" "$RECORDS" 365 "$year" "$month" "$day"

source bench/best_time.sh

line() {
  awk -v name="$1" -v t="$2" -v b="$3" -v goal="$4" \
    'BEGIN { printf "%-36s %s s = %5.2f x cat%s\n", name, t, t / b, goal }'
}

"$BUILD/vamocsv" "$work/SAVEOUT.HIS" >"$work/calls.csv"
rows=$(($(wc -l <"$work/calls.csv") - 1))
[ "$rows" -eq "$RECORDS" ] || { echo "vamocsv wrote $rows rows for $RECORDS calls" >&2; exit 1; }

calls=$work/SAVEOUT.HIS
cat "$calls" >/dev/null  # into the page cache
base=$(best cat "$calls")
echo "SAVEOUT.HIS: $RECORDS calls, $(( $(stat -c %s "$calls") / 1000000 )) MB; cat ${base} s; best of five each"
line "vamocsv into /dev/null" "$(best "$BUILD/vamocsv" "$calls")" "$base" " (goal <= 3)"
line "vamocsv -o file (CSV $(( $(stat -c %s "$work/calls.csv") / 1000000 )) MB)" \
  "$(best "$BUILD/vamocsv" -o "$work/out.csv" "$calls")" "$base" ""
