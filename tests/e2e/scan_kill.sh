#!/bin/bash
# vamop PACK killed with SIGKILL at 20 random moments of a scan of a
# generated 50 MB log, each followed by one normal run: the history files
# must be those of one undisturbed run, byte for byte, with the same resume
# mark. The same for 10 moments of a scan of a generated 50 MB binkd log,
# with what the remotes said of themselves.
source "$(dirname "$0")/harness.bash"

now() { date +%s.%N; }

# kill_rounds <log> <rounds>: the rounds on the mailer of $work/base.
kill_rounds() {
  local log=$1 rounds=$2
  # One undisturbed run, timed.
  fresh_dir "$work/once"
  local start took
  start=$(now)
  run "$work/once" PACK
  took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  [ "$code" -eq 0 ] || fail "$log: undisturbed run: exit code $code"

  # Scans, each killed at a random moment after it has begun to change the
  # history (its journal is there), then a normal run.
  local midway=0 round moment
  for round in $(seq 1 "$rounds"); do
    fresh_dir "$work/killed"
    moment=$(awk -v t="$took" -v r="$RANDOM" 'BEGIN { printf "%.4f", t * r / 32768 }')
    killed_scan "$work/killed" "$moment" && midway=$((midway + 1))
    run "$work/killed" PACK
    [ "$code" -eq 0 ] ||
      fail "$log, round $round: run after the kill: exit code $code ($(cat "$work/err.txt"))"
    same_as_once "$work/killed" "$log, round $round"
    [ -e "$work/killed/SCANJRNL.VAM" ] && fail "$log, round $round: a journal was left"
  done
  echo "$log: one scan took ${took} s; $midway of $rounds scans were killed with changes to undo"
}

RANDOM=12
generated_base 2000 BINKLEY.LOG 110000 120 7
kill_rounds "status log" 20
generated_binkd_base 26000 120 7
[ -s "$work/base/binkd" ] || fail "no binkd log was generated"
kill_rounds "binkd log" 10
[ -s "$work/once/REMOTES.VAM" ] || fail "binkd log: the scan kept no REMOTES.VAM"

finish "scan killed at 30 moments"
