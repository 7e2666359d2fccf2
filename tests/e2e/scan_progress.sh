#!/bin/bash
# The progress line of a long scan: on a terminal (a tmux pane) it is
# written over in place and removed before the line of counts, so the
# screen keeps only the counts; on standard error into a file or a pipe, or
# under --quiet, nothing of it is written. How fast a machine scans does
# not matter: every run is told to show the line at once
# (VAMO_TEST_PROGRESS_AFTER=0), so that the runs that must not show it
# would show it if they could.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/tmux.bash"

generated_base 2000 BINKLEY.LOG 20000 30 7

# in_pane <directory> <arguments...>: vamop in an 80x24 tmux pane until it
# ends; every byte the pane got is in $work/pane.raw, its exit code in
# $status. The run waits for the recording to begin.
in_pane() {
  local dir=$1
  shift
  rm -f "$work/go" "$work/pane.raw"
  new_server 80 24 "cd '$dir' && while [ ! -e '$work/go' ]; do sleep 0.01; done;
     env TERM=xterm VAMO_TEST_PROGRESS_AFTER=0 BINKLEY='$dir' '$bin' $*; echo vamop-exit=\$?"
  $T pipe-pane -t app -o "cat >'$work/pane.raw'"
  touch "$work/go"
  # The pane may be dead before its last output is read: the run has ended
  # when the shell's line shows. The pane may have scrolled, so its history
  # is read along with it.
  status=-1
  within_patience shown_exit || fail "vamop did not end"
  status=$(all_lines | sed -n 's/^vamop-exit=//p')
}
all_lines() { $T capture-pane -p -S - -t app; }
shown_exit() { all_lines | grep -q '^vamop-exit='; }

fresh_dir "$work/tty"
in_pane "$work/tty" PACK
[[ $status == 0 ]] || fail "on a terminal: exit code $status"
grep -aq $'\rScanning the log: [0-9]*% read, [0-9.]* calls.*\x1b\\[K' "$work/pane.raw" ||
  fail "on a terminal: no progress line in $(tr -d '\r' <"$work/pane.raw" | tail -5)"
# After the last progress line, the line is erased ("\r" and erase to its
# end) before the counts come.
tr '\r' '\n' <"$work/pane.raw" | grep -a -A1 'Scanning the log' | tail -1 |
  grep -aq $'^\x1b\\[K' || fail "on a terminal: the progress line is not erased at the end"
all_lines >"$work/screen"
grep -q 'Scanning the log' "$work/screen" && fail "on a terminal: the progress line stays on the screen"
grep -q '^Scanned [0-9.]* new log lines' "$work/screen" ||
  fail "on a terminal: no line of counts in $(cat "$work/screen")"

# Standard error into a file, standard output into a pipe (as cron has it):
# the same scan writes nothing to standard error, and only plain text out.
fresh_dir "$work/file"
(cd "$work/file" && BINKLEY="$work/file" TERM=xterm VAMO_TEST_PROGRESS_AFTER=0 "$bin" PACK \
  </dev/null 2>"$work/err" | cat >"$work/out")
[[ -s $work/err ]] && fail "standard error into a file got: $(head -c 300 "$work/err" | cat -v)"
grep -aq $'\x1b' "$work/out" && fail "into a pipe: escape sequences were written"
grep -q '^Scanned [0-9.]* new log lines' "$work/out" || fail "into a pipe: no line of counts"

# Standard error into a pipe as well.
fresh_dir "$work/pipe"
(cd "$work/pipe" && BINKLEY="$work/pipe" TERM=xterm VAMO_TEST_PROGRESS_AFTER=0 "$bin" PACK \
  </dev/null 2>&1 >/dev/null | cat >"$work/err")
[[ -s $work/err ]] && fail "standard error into a pipe got: $(head -c 300 "$work/err" | cat -v)"

# Under --quiet on a terminal: nothing at all on a good run.
fresh_dir "$work/quiet"
in_pane "$work/quiet" --quiet PACK
[[ $status == 0 ]] || fail "under --quiet: exit code $status"
[[ $(tr -d '\r\n' <"$work/pane.raw") == vamop-exit=0 ]] ||
  fail "under --quiet: the terminal got $(head -c 300 "$work/pane.raw" | cat -v)"

for file in SAVEOUT.HIS SAVEIN.HIS; do
  cmp -s "$work/tty/$file" "$work/file/$file" ||
    fail "the scans on a terminal and into a file recorded different calls ($file)"
done

finish scan_progress
