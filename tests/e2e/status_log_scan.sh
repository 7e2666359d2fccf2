#!/bin/bash
# Runs the built vamop with PACK on copies of the sample mailer directory:
# the sample status log becomes call records and day totals, a second run
# over the unchanged log adds nothing, and a missing log ends the run with
# exit code 1.
source "$(dirname "$0")/harness.bash"

size() { stat -c %s "$1"; }

fresh
days_before=$(( $(size "$work/sample/TRANSFER.HIS") / 24 ))
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK: exit code $code"
grep -qxF -- "Thanx using VAMO for OS/2...." "$work/out.txt" || fail "PACK: no closing line"
grep -qxF -- "Can't find entry in Phonetable of VAMO.CFG!" "$work/err.txt" ||
  fail "PACK: the sample's nodes in New Zealand give no cost warning"
grep -q -- "-Unpublished-" "$work/out.txt" && fail "PACK: the sample log calls an unpublished node"
grep -q "Dialing" "$work/sample/BINKLEY.LOG" || fail "PACK: the sample log dials nobody"
for file in SAVEIN.HIS SAVEOUT.HIS; do
  bytes=$(size "$work/sample/$file")
  { [ "$bytes" -gt 0 ] && [ $((bytes % 29)) -eq 0 ]; } || fail "PACK: $file holds $bytes bytes"
done
calls=$(( ($(size "$work/sample/SAVEIN.HIS") + $(size "$work/sample/SAVEOUT.HIS")) / 29 ))
ends=$(grep -c '^\* .\{20\} End of' "$work/sample/BINKLEY.LOG")
# What the scan took, in one line: every line of the log, both kinds of
# calls, and the 21 days of the log plus today's line at midnight.
group() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/.&/;ta'; }
said="Scanned $(group "$(wc -l <"$work/sample/BINKLEY.LOG")") new log lines: $(group $(( $(size "$work/sample/SAVEOUT.HIS") / 29 ))) outbound and $(group $(( $(size "$work/sample/SAVEIN.HIS") / 29 ))) inbound calls over 22 days"
grep -qxF -- "$said" "$work/out.txt" || fail "PACK: no line '$said' in $(grep Scanned "$work/out.txt")"
[ "$calls" -eq "$ends" ] || fail "PACK: $calls calls recorded for $ends call ends"
days=$(( $(size "$work/sample/TRANSFER.HIS") / 24 - days_before ))
# Days with a connection or the end of a call; the closing line at midnight
# of today brings no traffic.
log_days=$(grep -E '^.{18}BINK (Connect|End of)' "$work/sample/BINKLEY.LOG" | cut -c3-8 | sort -u | wc -l)
[ "$days" -eq "$log_days" ] || fail "PACK: $days days added for $log_days days of log"

# Output and warnings into one file, as cron collects them: each in its place.
fresh
(cd "$work/sample" && BINKLEY="$work/sample" "$bin" PACK </dev/null >"$work/both.txt" 2>&1)
first_warning=$(grep -n "^Can't find entry in Phonetable" "$work/both.txt" | head -n 1 | cut -d: -f1)
[ "$(sed -n 2p "$work/both.txt" | cut -c1-10)" = "Compiled :" ] || fail "2>&1: the banner is not first"
[ -n "$first_warning" ] && [ "$first_warning" -gt 2 ] || fail "2>&1: warning at line '$first_warning'"
[ "$(tail -n 1 "$work/both.txt")" = "Thanx using VAMO for OS/2...." ] || fail "2>&1: closing line not last"

mkdir "$work/before"
cp "$work/sample"/*.HIS "$work/before/"
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "second PACK: exit code $code"
for file in SAVEIN.HIS SAVEOUT.HIS TRANSFER.HIS; do
  cmp -s "$work/sample/$file" "$work/before/$file" || fail "second PACK changed $file"
done
grep -q "Phonetable" "$work/err.txt" && fail "second PACK priced calls again"
grep -qxF -- "Scanned 0 new log lines: 0 outbound and 0 inbound calls over 0 days" "$work/out.txt" ||
  fail "second PACK: $(grep Scanned "$work/out.txt")"

fresh
rm "$work/sample/BINKLEY.LOG"
run "$work/sample" PACK
[ "$code" -eq 1 ] || fail "no log: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't find/open $work/sample/BINKLEY.LOG" ] ||
  fail "no log: errors are '$(cat "$work/err.txt")'"

# From cron: started in another directory, BINKLEY naming the mailer's; the
# sample's NODELIST and STATUSLOG are relative and count from there.
fresh
mkdir -p "$work/home"
(cd "$work/home" && BINKLEY="$work/sample" "$bin" PACK </dev/null >"$work/out.txt" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "PACK elsewhere: exit code $code"
grep "^Can't" "$work/out.txt" | grep -qv "Phonetable" &&
  fail "PACK elsewhere: $(grep "^Can't" "$work/out.txt" | grep -v Phonetable | head -n 1)"
calls_elsewhere=$(( ($(size "$work/sample/SAVEIN.HIS") + $(size "$work/sample/SAVEOUT.HIS")) / 29 ))
[ "$calls_elsewhere" -eq "$ends" ] || fail "PACK elsewhere: $calls_elsewhere calls recorded for $ends"
[ -z "$(ls "$work/home")" ] || fail "PACK elsewhere: wrote $(ls "$work/home") in the current directory"

finish "status log scan end-to-end"
