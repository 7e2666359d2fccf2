#!/bin/bash
# Runs the built vamop with GLANCE (and VIEW, so that no scan changes the day
# file) on copies of the sample mailer directory: the printout, the bytes of
# BINKLEY.SCD, and the ends without a day file or without BINKLEY.SCD.
source "$(dirname "$0")/harness.bash"

# The newest day of the sample TRANSFER.HIS (23.11.2026): 8 inbound calls,
# 8 outbound, 2 human callers, 33 files in, 23 files out.
block=$'New Settings now:\n\nDay in Month : 23\nBBS/Mail     : 2/8\nCalls/Good   : 8/7\nFilesIn/out  : 33/23\nLastnode     : 2:2426/1500.0'
zeros16='\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
printf "$zeros16\x17\x00\x02\x00\x08\x00\x08\x00\x07\x00\x21\x00\x17\x00\x00\x00\x02\x00\x7a\x09\xdc\x05\x00\x00" >"$work/expected.scd"

fresh
run "$work/sample" VIEW GLANCE
[ "$code" -eq 0 ] || fail "GLANCE: exit code $code"
grep -qxF -- "Thanx using VAMO for OS/2...." "$work/out.txt" || fail "GLANCE: no closing line"
tr -d '\r' <"$work/out.txt" >"$work/plain.txt"
diff <(printf '%s\n' "$block") <(sed -n '/^New Settings now:$/,/^Lastnode/p' "$work/plain.txt") >/dev/null ||
  fail "GLANCE: block lines differ: $(cat "$work/plain.txt")"
cmp -s "$work/sample/BINKLEY.SCD" "$work/expected.scd" || fail "GLANCE: BINKLEY.SCD bytes differ"

run "$work/sample" VIEW GLANCE
cmp -s "$work/sample/BINKLEY.SCD" "$work/expected.scd" || fail "GLANCE twice differs from once"

fresh
rm "$work/sample/TRANSFER.HIS"
run "$work/sample" VIEW GLANCE
[ "$code" -eq 0 ] || fail "no day file: exit code $code"
[ "$(tail -n 1 "$work/out.txt")" = "Can't find TRANSFER.HIS" ] ||
  fail "no day file: last line is '$(tail -n 1 "$work/out.txt")'"
cmp -s "$work/sample/BINKLEY.SCD" "$source/examples/BINKLEY.SCD" || fail "no day file: BINKLEY.SCD changed"

fresh
rm "$work/sample/BINKLEY.SCD"
run "$work/sample" VIEW GLANCE
[ "$code" -eq 0 ] || fail "no BINKLEY.SCD: exit code $code"
tail -n 1 "$work/out.txt" | grep -q "BINKLEY.SCD" || fail "no BINKLEY.SCD: last line does not name the file"
[ -e "$work/sample/BINKLEY.SCD" ] && fail "no BINKLEY.SCD: the file was created"

finish "GLANCE end-to-end"
