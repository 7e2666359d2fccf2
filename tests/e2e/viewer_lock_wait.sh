#!/bin/bash
# A corrected address (Alt-A in the node information) while another program
# holds the history's lock, on 80x24 in tmux: the window says that it waits,
# a report started meanwhile waits behind it, Esc gives the correction up
# with a line saying so, every file as it was and the report going on at
# once; a second correction in the same window lands once the lock comes
# free. Ctrl-C while it waits ends the viewer as it does everywhere, the
# history untouched and no report kept waiting.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/tmux.bash"

waiting="Another vamop has the history; waiting up to 60 seconds"
given_up="Given up waiting: nothing stored, the history is as it was"
# Every file of the mailer directory, byte for byte.
files_now() { (cd "$work/sample" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

# sample: a new sample with its history; its number of outbound calls in
# $calls, its files in $before, its SAVEOUT.HIS in $work/before.HIS.
sample() {
  fresh
  run "$work/sample" PACK
  [ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
  [ -e "$work/sample/VAMOLOCK.VAM" ] || fail "no lock file after PACK"
  calls=$(($(stat -c %s "$work/sample/SAVEOUT.HIS") / 29))
  before=$(files_now)
  cp "$work/sample/SAVEOUT.HIS" "$work/before.HIS"
}


# reader: vamocsv reads the history in the background, as a report would;
# reader_done: it has ended.
reader() {
  rm -f "$work/reader.code"
  ("$build/vamocsv" "$work/sample/SAVEOUT.HIS" >"$work/reader.csv" 2>"$work/reader.err"
   echo $? >"$work/reader.code") &
}
reader_done() { [ -s "$work/reader.code" ]; }
reader_waits() { grep -q "waiting for it" "$work/reader.err"; }

# correct <address>: Alt-A in the open node window, the field emptied, the
# address typed and taken, then the window closed by Esc.
correct() {
  $T send-keys -t app M-a
  wait_for "Enter takes the address"
  $T send-keys -t app $(printf 'BSpace %.0s' $(seq 23))
  $T send-keys -t app -l "$1"
  $T send-keys -t app Enter
  wait_for "Address   :  $1.0"
  $T send-keys -t app Escape
}

# opened: vamop VIEW on 80x24 with TERM=$term, the node window open on the
# newest call.
opened() {
  start 80 24 VIEW
  wait_for "record $calls of $calls"
  $T send-keys -t app Enter
  wait_for " Node Information "
}

for term in xterm-256color linux; do
  sample
  hold_lock -s "$work/sample/VAMOLOCK.VAM" || break
  opened
  old=$(screen | grep -oE "Address   :  [0-9]+:[0-9]+/[0-9]+\.[0-9]+")
  [ -n "$old" ] || fail "TERM=$term: the window shows no address"

  correct 1:2/3
  wait_for "$waiting"
  # A report that comes now waits behind the window's turn.
  reader
  within_patience reader_waits ||
    fail "TERM=$term: the report did not wait behind the window: $(cat "$work/reader.err")"
  reader_done && fail "TERM=$term: the report went before the waiting window"
  $T send-keys -t app Escape
  wait_for "$given_up"
  shows "$old" || fail "TERM=$term: the window does not show the call as stored again"
  shows " Node Information " || fail "TERM=$term: the window closed on giving up"
  # The report goes on at once, the other program still holding the lock.
  within_patience reader_done || fail "TERM=$term: the report still waits after the window gave up"
  [ "$(cat "$work/reader.code" 2>/dev/null)" = 0 ] ||
    fail "TERM=$term: the report ended with $(cat "$work/reader.code" 2>/dev/null): $(cat "$work/reader.err")"
  [ "$(files_now)" = "$before" ] || fail "TERM=$term: a file changed after giving up"

  # Again in the same window, without Esc: the change lands once the other
  # program lets the lock go.
  correct 1:2/3
  wait_for "$waiting"
  release_lock
  wait_gone " Node Information "
  $T send-keys -t app Enter
  wait_for " Node Information "
  wait_for "Address   :  1:2/3.0"
  $T send-keys -t app Escape
  wait_gone " Node Information "
  $T send-keys -t app Escape
  ended
  [ "$status" = 0 ] || fail "TERM=$term: exit code $status"
  # The corrected call is the newest; the calls before it are as they were.
  size=$(stat -c %s "$work/sample/SAVEOUT.HIS")
  [ "$size" = $((calls * 29)) ] || fail "TERM=$term: SAVEOUT.HIS is $size bytes, not $((calls * 29))"
  cmp -s -n $(((calls - 1) * 29)) "$work/before.HIS" "$work/sample/SAVEOUT.HIS" ||
    fail "TERM=$term: a call before the corrected one changed"
  cmp -s "$work/before.HIS" "$work/sample/SAVEOUT.HIS" &&
    fail "TERM=$term: the correction did not land in SAVEOUT.HIS"
  [ "$(files_now | grep -v ' \./SAVEOUT\.HIS$')" = "$(grep -v ' \./SAVEOUT\.HIS$' <<<"$before")" ] ||
    fail "TERM=$term: a file other than SAVEOUT.HIS changed"
done

# Ctrl-C while the window waits ends the viewer, as everywhere in it;
# nothing of the correction is written, and gone with the viewer is its
# mark on the lock: a report goes on at once beside the other program.
term=xterm-256color
sample
hold_lock -s "$work/sample/VAMOLOCK.VAM"
opened
correct 1:2/3
wait_for "$waiting"
$T send-keys -t app C-c
within_patience dead || fail "Ctrl-C while waiting: the viewer did not end"
reader
within_patience reader_done || fail "Ctrl-C while waiting: a report still waits"
reader_waits && fail "Ctrl-C while waiting: a report had to wait: $(cat "$work/reader.err")"
[ "$(cat "$work/reader.code" 2>/dev/null)" = 0 ] || fail "Ctrl-C while waiting: the report failed"
release_lock
[ "$(files_now)" = "$before" ] || fail "Ctrl-C while waiting: a file changed"

finish "viewer waiting for the history"
