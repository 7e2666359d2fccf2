#!/bin/bash
# Runs that meet on one history. Two vamop PACK started 0 to 100 ms apart on
# a generated log of about a million lines, each pair then followed by a
# normal run, leave the history of one undisturbed scan: the second run
# waits for the first (or gives up with its one line, having changed
# nothing) and never takes the first one's live journal for a crash. A
# SUMMARY started during a scan reports the whole history. A run that finds
# the lock held says that it waits, and goes on once the lock is free.
source "$(dirname "$0")/harness.bash"

generated_base 2000 BINKLEY.LOG 110000 120 11

# start <directory> <name> <arguments...>: vamop in the background; its
# output in $work/<name>.out and .err, its exit code in $work/<name>.code.
start() {
  local dir=$1 name=$2
  shift 2
  (cd "$dir" && BINKLEY="$dir" "$bin" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err"
   echo $? >"$work/$name.code") &
}

# same_as_once, and no journal left behind.
same_as_once_whole() {
  same_as_once "$@"
  [ -e "$1/SCANJRNL.VAM" ] && fail "$2: a journal was left"
}

# An exit code of 0, or 1 with the line of a run that gave up waiting.
ended_well() {
  local code
  code=$(cat "$work/$1.code")
  [ "$code" -eq 0 ] && return 0
  [ "$code" -eq 1 ] && grep -q "is being updated by another vamop; given up" "$work/$1.err" &&
    return 0
  fail "$2: $1 ended with exit code $code: $(cat "$work/$1.err")"
}

fresh_dir "$work/once"
run "$work/once" SUMMARY PACK
[ "$code" -eq 0 ] || fail "undisturbed run: exit code $code"

RANDOM=16
waited=0
rounds=20
for round in $(seq 1 $rounds); do
  fresh_dir "$work/both"
  start "$work/both" first PACK
  sleep "$(printf '0.%03d' $((RANDOM % 101)))"
  start "$work/both" second PACK
  wait
  ended_well first "round $round"
  ended_well second "round $round"
  grep -q "waiting for it" "$work/first.err" "$work/second.err" && waited=$((waited + 1))
  run "$work/both" PACK
  [ "$code" -eq 0 ] || fail "round $round: the run after: exit code $code ($(cat "$work/err.txt"))"
  same_as_once_whole "$work/both" "round $round"
done
[ "$waited" -gt 0 ] || fail "in no round did the second run wait for the first"

# A summary asked for while another run scans: it waits for the scan, and
# reports the whole history.
fresh_dir "$work/report"
start "$work/report" scan PACK
while [ ! -e "$work/report/SCANJRNL.VAM" ] && [ ! -e "$work/scan.code" ]; do :; done
run "$work/report" SUMMARY PACK
wait
[ "$code" -eq 0 ] || fail "summary during a scan: exit code $code ($(cat "$work/err.txt"))"
[ "$(cat "$work/scan.code")" -eq 0 ] || fail "the scan under the summary: exit code $(cat "$work/scan.code")"
cmp -s "$work/once/SUMMARY.REP" "$work/report/SUMMARY.REP" ||
  fail "summary during a scan differs from the summary of the whole history"
same_as_once_whole "$work/report" "summary during a scan"

# The lock held by another program for a second: the run says it waits,
# then scans.
fresh_dir "$work/held"
flock -x "$work/held/VAMOLOCK.VAM" sleep 1 &
while [ ! -e "$work/held/VAMOLOCK.VAM" ]; do :; done
sleep 0.1
run "$work/held" PACK
wait
[ "$code" -eq 0 ] || fail "lock held for a second: exit code $code"
grep -qF "The history in $work/held is being updated by another vamop; waiting for it" \
  "$work/err.txt" || fail "lock held for a second: no line saying that the run waits"
same_as_once_whole "$work/held" "lock held for a second"

echo "in $waited of $rounds rounds the second run waited for the first"
finish "runs that meet"
