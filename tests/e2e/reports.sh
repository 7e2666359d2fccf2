#!/bin/bash
# Runs the built vamop with SUMMARY, REPORT, BULLETIN and GLANCE in one call
# on a copy of the sample mailer directory, then the traffic report over the
# whole history, the bulletins into another directory, and a report file
# that cannot be created.
source "$(dirname "$0")/harness.bash"

records() { echo $(( $(stat -c %s "$1") / 29 )); }
crlf_only() { ! tr -d '\r' <"$1" | cmp -s - "$1" && [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ]; }

fresh
run "$work/sample" SUMMARY REPORT BULLETIN GLANCE
[ "$code" -eq 0 ] || fail "all four: exit code $code"
grep -qxF -- "Thanx using VAMO for OS/2...." "$work/out.txt" || fail "all four: no closing line"
tr -d '\r' <"$work/out.txt" >"$work/plain.txt"
# The actions in their order, after the scan.
order=$(grep -nE '^(Creating summary report|VAMO, creating report for|Files will be written in|New Settings now:)' \
  "$work/plain.txt" | cut -d: -f2- | cut -c1-12 | tr '\n' '|')
[ "$order" = "Creating sum|VAMO, creati|Files will b|New Settings|" ] || fail "all four: order $order"
# REPORT is the second word, so it is the traffic report's target.
grep -qxF -- "VAMO, creating report for REPORT.... wait..." "$work/plain.txt" ||
  fail "all four: progress line of the traffic report"
for file in SUMMARY.REP REPORT.REP MAILI.ASC MAILI.ANS MAILO.ASC MAILO.ANS; do
  [ -s "$work/sample/$file" ] || { fail "all four: $file not written"; continue; }
  crlf_only "$work/sample/$file" || fail "all four: $file has lines without CR LF"
done
out_calls=$(records "$work/sample/SAVEOUT.HIS")
in_calls=$(records "$work/sample/SAVEIN.HIS")
summary=$(tr -d '\r' <"$work/sample/SUMMARY.REP")
grep -qE "^Records +: +$out_calls\$" <<<"$summary" || fail "SUMMARY.REP: outgoing records are not $out_calls"
grep -qE "^Records +: +$in_calls\$" <<<"$summary" || fail "SUMMARY.REP: incoming records are not $in_calls"
[ "$(grep -c '^Report from : [0-9]*/[0-9]*/20[0-9][0-9] to: ' <<<"$summary")" -eq 2 ] ||
  fail "SUMMARY.REP: two 'Report from' lines with full years expected"
[ "$(grep -c '^ no activities ! $' < <(tr -d '\r' <"$work/sample/REPORT.REP"))" -eq 2 ] ||
  fail "REPORT.REP: the target REPORT selects nothing"
[ "$(wc -l <"$work/sample/MAILO.ASC")" -eq 22 ] || fail "MAILO.ASC: 22 lines expected"
head -c 5 "$work/sample/MAILI.ANS" | cmp -s - <(printf '\033[1;3') || fail "MAILI.ANS: no colour first"

# Every call of the history: a period from 100 years back to 100 years on.
run "$work/sample" REPORT : VIEW -M1200 -P2400 -D
[ "$code" -eq 0 ] || fail "REPORT :: exit code $code"
report=$(tr -d '\r' <"$work/sample/ALLNODES.REP")
grep -qE "^Records +: +$out_calls\$" <<<"$report" || fail "ALLNODES.REP: outgoing records are not $out_calls"
details=$(grep -cE '^[0-9]{2}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2}  ' <<<"$report")
[ "$details" -eq $((out_calls + in_calls)) ] || fail "ALLNODES.REP: $details detail lines"

mkdir "$work/bbs"
run "$work/sample" VIEW BULLETIN "/D$work/bbs" /opus
[ "$code" -eq 0 ] || fail "BULLETIN /D /OPUS: exit code $code"
grep -qxF -- "Files will be written in $work/bbs/" "$work/out.txt" || fail "BULLETIN /D: screen line"
for file in MAILI.BBS MAILI.GBS MAILO.BBS MAILO.GBS; do
  [ -s "$work/bbs/$file" ] || fail "BULLETIN /D /OPUS: $work/bbs/$file not written"
done

run "$work/sample" REPORT : VIEW -Fnowhere/my.rep BULLETIN
[ "$code" -eq 1 ] || fail "report not written: exit code $code"
grep -qxF -- "Can't create nowhere/my.rep: No such file or directory" "$work/err.txt" ||
  fail "report not written: no line naming the file"
grep -qxF -- "Thanx using VAMO for OS/2...." "$work/out.txt" || fail "report not written: the run stopped"

rm "$work/sample/SAVEOUT.HIS"
run "$work/sample" VIEW BULLETIN GLANCE
[ "$code" -eq 255 ] || fail "no SAVEOUT.HIS: exit code $code"
[ "$(tail -n 1 "$work/err.txt" | tr -d '\r')" = "Can't find SAVEOUT.HIS" ] || fail "no SAVEOUT.HIS: last error line"

finish "reports and bulletins end-to-end"
