#!/bin/bash
# Runs the built vamop with GLANCE on copies of the sample mailer directory:
# after the scan of the sample log the newest day's figures go into
# BINKLEY.SCD beside the mailer's own figures of that day; nothing else of the
# block changes; and the ends without a day file or without BINKLEY.SCD.
source "$(dirname "$0")/harness.bash"

fresh
cp "$work/sample/BINKLEY.SCD" "$work/before.scd"
run "$work/sample" GLANCE
[ "$code" -eq 0 ] || fail "GLANCE: exit code $code"
grep -qxF -- "Thanx using VAMO for OS/2...." "$work/out.txt" || fail "GLANCE: no closing line"

days=$work/sample/TRANSFER.HIS
newest=$(( ($(stat -c %s "$days") / 24 - 1) * 24 ))
day_of_month=$(( ($(u32 "$days" "$newest") >> 16) & 31 ))
inbound=$(u16 "$days" $((newest + 4)))
outbound=$(u16 "$days" $((newest + 6)))
human=$(u16 "$days" $((newest + 8)))
files_in=$(u16 "$days" $((newest + 10)))
files_out=$(u16 "$days" $((newest + 12)))
good=$(u16 "$work/before.scd" 24)
[ "$(u16 "$work/before.scd" 16)" -eq "$day_of_month" ] ||
  fail "the sample's BINKLEY.SCD is not of the newest day ($day_of_month)"
[ "$good" -le "$outbound" ] || fail "the sample has more good calls ($good) than calls ($outbound)"
lastnode="$(u16 "$work/before.scd" 32):$(u16 "$work/before.scd" 34)/$(u16 "$work/before.scd" 36).$(u16 "$work/before.scd" 38)"
expected="New Settings now:

Day in Month : $day_of_month
BBS/Mail     : $human/$inbound
Calls/Good   : $outbound/$good
FilesIn/out  : $files_in/$files_out
Lastnode     : $lastnode"
diff <(printf '%s\n' "$expected") <(sed -n '/^New Settings now:$/,/^Lastnode/p' "$work/out.txt") >/dev/null ||
  fail "GLANCE: block lines differ: $(cat "$work/out.txt")"
scd=$work/sample/BINKLEY.SCD
for field in "18 $human" "20 $inbound" "22 $outbound" "26 $files_in" "28 $files_out"; do
  set -- $field
  [ "$(u16 "$scd" "$1")" -eq "$2" ] || fail "GLANCE: BINKLEY.SCD offset $1 is $(u16 "$scd" "$1"), not $2"
done
for range in "0 18" "24 2" "30 10"; do
  set -- $range
  cmp -s <(tail -c +$(($1 + 1)) "$scd" | head -c "$2") <(tail -c +$(($1 + 1)) "$work/before.scd" | head -c "$2") ||
    fail "GLANCE: bytes $1 to $(($1 + $2 - 1)) of BINKLEY.SCD changed"
done

cp "$scd" "$work/once.scd"
run "$work/sample" VIEW GLANCE
cmp -s "$scd" "$work/once.scd" || fail "GLANCE twice differs from once"

fresh
cp "$work/sample/BINKLEY.SCD" "$work/before.scd"
rm "$work/sample/TRANSFER.HIS"
run "$work/sample" VIEW GLANCE
[ "$code" -eq 0 ] || fail "no day file: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't find TRANSFER.HIS" ] ||
  fail "no day file: errors are '$(cat "$work/err.txt")'"
cmp -s "$work/sample/BINKLEY.SCD" "$work/before.scd" || fail "no day file: BINKLEY.SCD changed"

fresh
rm "$work/sample/BINKLEY.SCD"
run "$work/sample" VIEW GLANCE
[ "$code" -eq 0 ] || fail "no BINKLEY.SCD: exit code $code"
grep -q "BINKLEY.SCD" "$work/err.txt" || fail "no BINKLEY.SCD: no error line names the file"
[ -e "$work/sample/BINKLEY.SCD" ] && fail "no BINKLEY.SCD: the file was created"

finish "GLANCE end-to-end"
