#!/bin/bash
# The progress line of a long scan: on a pseudo-terminal (script(1)) a scan
# that runs for more than a second shows it, written over in place and
# removed before the line of counts; into a pipe, or under --quiet, nothing
# of it shows. Each scan is held up for a second and a half (SIGSTOP) once
# it has begun, so that it runs long enough on any machine.
source "$(dirname "$0")/harness.bash"

generated_base

# held <directory> <pid>: once the scan of vamop <pid> has begun to change
# the history (its journal is there), stops it for a second and a half.
# False when the run ended before that.
held() {
  [[ -n $2 ]] || return 1
  while [[ ! -e $1/SCANJRNL.VAM ]]; do
    kill -0 "$2" 2>/dev/null || return 1
  done
  kill -STOP "$2" && sleep 1.5 && kill -CONT "$2"
}

# vamop_pid <arguments...>: the newest vamop of this build run with exactly
# these arguments, once it has started (empty when none starts in 5 s).
vamop_pid() {
  local pid=""
  for _ in $(seq 500); do
    pid=$(pgrep -n -x -f "$bin $*") && break
    sleep 0.01
  done
  echo "$pid"
}

# on_terminal <directory> <arguments...>: vamop on a pseudo-terminal, held
# up once it scans; what the terminal got is in $work/typescript.
on_terminal() {
  local dir=$1
  shift
  (cd "$dir" && BINKLEY="$dir" TERM=xterm script -qfec "$bin $*" "$work/typescript" \
    </dev/null >/dev/null) &
  local session=$!
  held "$dir" "$(vamop_pid "$@")" || fail "on a terminal ($*): the scan was not held up"
  wait "$session"
}

fresh_dir "$work/tty"
on_terminal "$work/tty" PACK
grep -aq 'Scanning the log: [0-9]*% read, [0-9.]* calls' "$work/typescript" ||
  fail "on a terminal: no progress line in $(tr -d '\r' <"$work/typescript" | tail -5)"
# The last progress line is erased ("\r" and erase to the end of the line)
# before the counts come.
tr '\r\n' '\n\n' <"$work/typescript" | grep -a -A1 'Scanning the log' | tail -1 |
  grep -aq $'^\x1b\\[K' || fail "on a terminal: the progress line is not removed at the end"
grep -aq '^Scanned [0-9.]* new log lines' <(tr '\r' '\n' <"$work/typescript") ||
  fail "on a terminal: no line of counts after the scan"

# Into a pipe (cron mails what it gets): the same scan, held up the same way.
fresh_dir "$work/pipe"
(cd "$work/pipe" && BINKLEY="$work/pipe" "$bin" PACK </dev/null 2>&1 | cat >"$work/piped") &
scan=$!
held "$work/pipe" "$(vamop_pid PACK)" || fail "in a pipe: the scan was not held up"
wait "$scan"
grep -aq 'Scanning the log' "$work/piped" && fail "in a pipe: a progress line was written"
grep -aq $'\x1b' "$work/piped" && fail "in a pipe: escape sequences were written"
grep -aq '^Scanned ' "$work/piped" || fail "in a pipe: no line of counts"

# Under --quiet on a terminal: nothing at all on a good run.
fresh_dir "$work/quiet"
on_terminal "$work/quiet" --quiet PACK
grep -aq 'Scanning the log' "$work/typescript" && fail "under --quiet: a progress line was written"

cmp -s "$work/tty/SAVEOUT.HIS" "$work/pipe/SAVEOUT.HIS" ||
  fail "the scans on a terminal and in a pipe recorded different calls"

exit $((failures > 0))
