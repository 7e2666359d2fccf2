#!/bin/bash
# vamop on a copy of the sample: it opens the sample's compiled nodelist;
# an index whose blocks cannot be read ends the scan's run with exit code 1
# and no message; without the nodelist the run ends at start with the
# message, the file and the reason, and exit code 1; a NODELIST line
# without its trailing separator finds the files all the same.
source "$(dirname "$0")/harness.bash"

fresh

run "$work/sample" VIEW PACK
[ "$code" -eq 0 ] || fail "sample: exit code $code"
grep -q "Can't open Version 7 nodelist" "$work/out.txt" "$work/err.txt" && fail "sample: nodelist not opened"
[ "$(tail -n 1 "$work/out.txt")" = "Thanx using VAMO for OS/2...." ] || fail "sample: no closing line"

cp "$work/sample/NODELIST/NODEX.NDX" "$work/index"
head -c 600 "$work/index" >"$work/sample/NODELIST/NODEX.NDX"
run "$work/sample" PACK
[ "$code" -eq 1 ] || fail "unreadable index block: exit code $code"
grep -q "Thanx using VAMO" "$work/out.txt" "$work/err.txt" && fail "unreadable index block: closing line written"

cp "$work/index" "$work/sample/NODELIST/NODEX.NDX"
sed -i 's/^Nodelist .*/Nodelist nodelist/' "$work/sample/BINKLEY.CFG"
run "$work/sample" VIEW PACK
[ "$code" -eq 0 ] || fail "NODELIST without separator: exit code $code, '$(cat "$work/err.txt")'"

rm "$work/sample/NODELIST/NODEX.NDX"
run "$work/sample" VIEW PACK
[ "$code" -eq 1 ] || fail "missing index: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't open Version 7 nodelist in $work/sample/NODELIST/
$work/sample/NODELIST/NODEX.NDX: No such file or directory" ] ||
  fail "missing index: errors '$(cat "$work/err.txt")'"

# A nodelist that is there but unreadable says why (not as root, who reads
# everything).
if [ "$(id -u)" -ne 0 ]; then
  cp "$work/index" "$work/sample/NODELIST/NODEX.NDX"
  chmod 000 "$work/sample/NODELIST/NODEX.NDX"
  run "$work/sample" VIEW PACK
  [ "$code" -eq 1 ] || fail "unreadable index: exit code $code"
  grep -q "NODEX.NDX: Permission denied" "$work/err.txt" || fail "unreadable index: '$(cat "$work/err.txt")'"
fi

finish "nodelist open"
