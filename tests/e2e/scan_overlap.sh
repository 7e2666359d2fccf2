#!/bin/bash
# Runs that meet on one history. Two vamop PACK started 0 to 100 ms apart on
# a generated log of about a million lines, each pair then followed by a
# normal run, leave the history of one undisturbed scan: the second run
# waits for the first (or gives up with its one line, having changed
# nothing) and never takes the first one's live journal for a crash. A
# SUMMARY started during a scan reports the whole history. A run that finds
# the lock held says that it waits, and goes on once the lock is free. Pairs
# of scans of a binkd log meet as well.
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

# overlap_rounds <log> <rounds> <ms>: pairs of scans on the mailer of
# $work/base, started 0 to <ms> milliseconds apart, after one undisturbed run
# in $work/once.
overlap_rounds() {
  local log=$1 rounds=$2 most=$3 waited=0 round
  fresh_dir "$work/once"
  run "$work/once" SUMMARY PACK
  [ "$code" -eq 0 ] || fail "$log: undisturbed run: exit code $code"
  for round in $(seq 1 "$rounds"); do
    fresh_dir "$work/both"
    start "$work/both" first PACK
    sleep "$(printf '0.%03d' $((RANDOM % (most + 1))))"
    start "$work/both" second PACK
    wait
    ended_well first "$log, round $round"
    ended_well second "$log, round $round"
    grep -q "waiting for it" "$work/first.err" "$work/second.err" && waited=$((waited + 1))
    run "$work/both" PACK
    [ "$code" -eq 0 ] ||
      fail "$log, round $round: the run after: exit code $code ($(cat "$work/err.txt"))"
    same_as_once_whole "$work/both" "$log, round $round"
  done
  [ "$waited" -gt 0 ] || fail "$log: in no round did the second run wait for the first"
  echo "$log: in $waited of $rounds rounds the second run waited for the first"
}

RANDOM=16
overlap_rounds "status log" 20 100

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

# The lock held by another program: the run says it waits, then scans once
# the lock is let go. The lock is held until the run has said so, however
# long a busy machine takes to get there.
fresh_dir "$work/held"
: >"$work/held/VAMOLOCK.VAM"
hold_lock -x "$work/held/VAMOLOCK.VAM"
start "$work/held" held PACK
await 60 "$work/held.err" "waiting for it"
grep -qF "The history in $work/held is being updated by another vamop; waiting for it" \
  "$work/held.err" || fail "lock held: no line saying that the run waits: $(cat "$work/held.err")"
release_lock
wait
[ "$(cat "$work/held.code")" -eq 0 ] ||
  fail "lock held: exit code $(cat "$work/held.code"): $(cat "$work/held.err")"
same_as_once_whole "$work/held" "lock held"

# Readers whose turns overlap do not keep a scan out: a reader that comes
# while a scan waits waits behind it. Each reader is a vamocsv whose output
# nobody takes until told, so it holds the history as long as the test wants.
base_dir "$work/readers"
head -n 200000 "$work/base/BINKLEY.LOG" >"$work/readers/BINKLEY.LOG"
run "$work/readers" PACK
cp "$work/base/BINKLEY.LOG" "$work/readers/BINKLEY.LOG"
# reader <name>: its CSV in $work/<name>.csv once a line is written to the
# FIFO $work/<name>.go.
reader() {
  mkfifo "$work/$1.go"
  ("$build/vamocsv" "$work/readers/SAVEOUT.HIS" 2>"$work/$1.err" |
     { read -r _ <"$work/$1.go"; cat >"$work/$1.csv"; }
   echo "${PIPESTATUS[0]}" >"$work/$1.code") &
}
reader early
until ! flock -n -x "$work/readers/VAMOLOCK.VAM" true; do sleep 0.05; done
start "$work/readers" writer PACK
await 60 "$work/writer.err" "waiting for it" || fail "readers: the scan did not wait for the first"
reader late
await 60 "$work/late.err" "waiting for it" || fail "readers: the second reader did not wait for the scan"
echo go >"$work/early.go"
await 60 "$work/writer.code" . || fail "readers: the scan did not end"
[ "$(cat "$work/writer.code")" = 0 ] ||
  fail "readers: the scan ended with $(cat "$work/writer.code"): $(cat "$work/writer.err")"
echo go >"$work/late.go"
wait
[ "$(cat "$work/early.code") $(cat "$work/late.code")" = "0 0" ] || fail "readers: a reader failed"
"$build/vamocsv" "$work/readers/SAVEOUT.HIS" >"$work/after.csv"
cmp -s "$work/late.csv" "$work/after.csv" || fail "readers: the second reader did not read the scan"
same_as_once_whole "$work/readers" "scan among readers"

# The same for binkd's log (the base changes: last); its scan is quicker.
generated_binkd_base 26000 120 16
overlap_rounds "binkd log" 10 20

finish "runs that meet"
