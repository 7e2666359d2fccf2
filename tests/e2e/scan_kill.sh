#!/bin/bash
# vamop PACK killed with SIGKILL at 20 random moments of a scan of a
# generated 50 MB log, each followed by one normal run: the history files
# must be those of one undisturbed run, byte for byte, with the same resume
# mark.
source "$(dirname "$0")/harness.bash"

generated_base 2000 BINKLEY.LOG 110000 120 7

now() { date +%s.%N; }

# One undisturbed run, timed.
fresh_dir "$work/once"
start=$(now)
run "$work/once" PACK
took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
[ "$code" -eq 0 ] || fail "undisturbed run: exit code $code"

# Twenty scans, each killed at a random moment after it has begun to change
# the history (its journal is there), then a normal run.
RANDOM=12
midway=0
for round in $(seq 1 20); do
  fresh_dir "$work/killed"
  moment=$(awk -v t="$took" -v r="$RANDOM" 'BEGIN { printf "%.4f", t * r / 32768 }')
  killed_scan "$work/killed" "$moment" && midway=$((midway + 1))
  run "$work/killed" PACK
  [ "$code" -eq 0 ] || fail "round $round: run after the kill: exit code $code ($(cat "$work/err.txt"))"
  for file in SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS; do
    cmp -s "$work/once/$file" "$work/killed/$file" ||
      fail "round $round: $file differs from one undisturbed run"
  done
  [ "$(stat -c %Y "$work/once/SAVEOUT.HIS")" = "$(stat -c %Y "$work/killed/SAVEOUT.HIS")" ] ||
    fail "round $round: the resume mark differs from one undisturbed run"
  [ -e "$work/killed/SCANJRNL.VAM" ] && fail "round $round: a journal was left"
done
echo "one scan took ${took} s; $midway of 20 scans were killed with changes to undo"

finish "scan killed at 20 moments"
