#!/bin/bash
# vamop on a copy of the sample: it opens the sample's compiled nodelist, and
# without it ends at start with the message and exit code 0.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$source/examples" "$work/sample"
run() { (cd "$work/sample" && BINKLEY="$work/sample" "$build/vamop" VIEW PACK </dev/null >"$work/out.txt" 2>&1); code=$?; }

run
[ "$code" -eq 0 ] || fail "sample: exit code $code"
grep -q "Can't open Version 7 nodelist" "$work/out.txt" && fail "sample: nodelist not opened"
[ "$(tail -n 1 "$work/out.txt")" = "Thanx using VAMO for OS/2...." ] || fail "sample: no closing line"

rm "$work/sample/NODELIST/NODEX.NDX"
run
[ "$code" -eq 0 ] || fail "missing index: exit code $code"
[ "$(tail -n 1 "$work/out.txt")" = "Can't open Version 7 nodelist in NODELIST\\" ] ||
  fail "missing index: last line '$(tail -n 1 "$work/out.txt")'"

[ "$failures" -eq 0 ] && echo "nodelist open: all checks passed"
exit "$failures"
