#!/bin/bash
# logrotate renames the log between two scans (Debian's binkd: weekly,
# delaycompress, compress, nocreate) and the mailer begins a new one: the
# next scan finishes the renamed file where the last one stopped, then
# reads the new log, and the history is that of one undisturbed scan of
# the whole log - after one rotation, after two without a scan, with the
# log not made again yet, and with scans killed across a rotation; for a
# status log and for binkd's. A first scan reads the rotated files too.
source "$(dirname "$0")/harness.bash"
export TZ=UTC

generated_base 300 FULL.LOG 20000 60 11
full=$work/base/FULL.LOG
lines=$(wc -l <"$full")

# part <from> <to>: lines from..to-1 of the whole log (1-based from).
part() { sed -n "$1,$(($2 - 1))p" "$full"; }

# rotate <directory>: what logrotate does: <log>.1 becomes <log>.2.gz
# (delaycompress), the log becomes <log>.1, and no new log is made.
rotate() {
  local log=$1/BINKLEY.LOG
  if [ -e "$log.1" ]; then
    mv "$log.1" "$log.2"
    gzip -9 "$log.2"
  fi
  mv "$log" "$log.1"
}

base_dir "$work/once"
cp "$full" "$work/once/BINKLEY.LOG"
took_start=$(date +%s.%N)
run "$work/once" PACK
took=$(awk -v a="$took_start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
[ "$code" -eq 0 ] || fail "undisturbed scan: exit code $code"

# The rotations fall amid calls: a call that straddles one is one record.
a=$((lines / 5 + 3)) b=$((lines / 2 + 7)) c=$((lines * 4 / 5 + 1))

# A first scan on a system that ran for weeks before: what logrotate
# still keeps of the log is read before it, oldest first, as one log.
base_dir "$work/first"
part 1 "$a" >"$work/first/BINKLEY.LOG"
rotate "$work/first"
part "$a" "$b" >"$work/first/BINKLEY.LOG"
rotate "$work/first"
part "$b" $((lines + 1)) >"$work/first/BINKLEY.LOG"
run "$work/first" PACK
[ "$code" -eq 0 ] || fail "first scan of rotated files: exit code $code ($(cat "$work/err.txt"))"
[ -s "$work/err.txt" ] && fail "first scan of rotated files: said $(cat "$work/err.txt")"
same_as_once "$work/first" "a first scan of BINKLEY.LOG.2.gz, BINKLEY.LOG.1 and BINKLEY.LOG"

# A scan, more lines, the rotation, the mailer's new log, a scan.
base_dir "$work/once_rotated"
part 1 "$a" >"$work/once_rotated/BINKLEY.LOG"
run "$work/once_rotated" PACK
part "$a" "$b" >>"$work/once_rotated/BINKLEY.LOG"
rotate "$work/once_rotated"
part "$b" $((lines + 1)) >"$work/once_rotated/BINKLEY.LOG"
run "$work/once_rotated" PACK
[ "$code" -eq 0 ] || fail "one rotation: exit code $code ($(cat "$work/err.txt"))"
[ -s "$work/err.txt" ] && fail "one rotation: said $(cat "$work/err.txt")"
same_as_once "$work/once_rotated" "one rotation"

# Two weeks without a scan: the file it stopped in is BINKLEY.LOG.2.gz.
base_dir "$work/twice"
part 1 "$a" >"$work/twice/BINKLEY.LOG"
run "$work/twice" PACK
part "$a" "$b" >>"$work/twice/BINKLEY.LOG"
rotate "$work/twice"
part "$b" "$c" >"$work/twice/BINKLEY.LOG"
rotate "$work/twice"
[ -e "$work/twice/BINKLEY.LOG.2.gz" ] || fail "two rotations: no BINKLEY.LOG.2.gz"
part "$c" $((lines + 1)) >"$work/twice/BINKLEY.LOG"
run "$work/twice" PACK
[ "$code" -eq 0 ] || fail "two rotations: exit code $code ($(cat "$work/err.txt"))"
same_as_once "$work/twice" "two rotations without a scan"

# A first scan of an empty log, whose lines then go through two rotations
# before the next scan: that one reads them all from BINKLEY.LOG.2.gz on.
base_dir "$work/empty"
: >"$work/empty/BINKLEY.LOG"
run "$work/empty" PACK
[ "$code" -eq 0 ] || fail "empty log: exit code $code ($(cat "$work/err.txt"))"
part 1 "$a" >"$work/empty/BINKLEY.LOG"
rotate "$work/empty"
part "$a" "$b" >"$work/empty/BINKLEY.LOG"
rotate "$work/empty"
part "$b" $((lines + 1)) >"$work/empty/BINKLEY.LOG"
run "$work/empty" PACK
[ "$code" -eq 0 ] || fail "empty log, two rotations: exit code $code ($(cat "$work/err.txt"))"
same_as_once "$work/empty" "a scan of an empty log, then two rotations without a scan"

# A scan between logrotate and the mailer's next line: there is no log,
# the rotated file is finished, and the next scan reads the new log. The
# first scan stops inside a line the mailer is writing.
base_dir "$work/nolog"
cut=$(($(part 1 "$a" | wc -c) + 20))
head -c "$cut" "$full" >"$work/nolog/BINKLEY.LOG"
run "$work/nolog" PACK
part 1 "$b" >"$work/nolog/BINKLEY.LOG"
rotate "$work/nolog"
run "$work/nolog" PACK
[ "$code" -eq 0 ] || fail "no log yet: exit code $code ($(cat "$work/err.txt"))"
part "$b" $((lines + 1)) >"$work/nolog/BINKLEY.LOG"
run "$work/nolog" PACK
same_as_once "$work/nolog" "a scan before the mailer made its new log"

# The old log's name given to another file: the scan goes by the resume
# mark and takes no call twice; the calls it cannot find are not made up.
base_dir "$work/other"
part 1 "$a" >"$work/other/BINKLEY.LOG"
run "$work/other" PACK
rotate "$work/other"
part 1 10 >"$work/other/BINKLEY.LOG.1"
part "$b" $((lines + 1)) >"$work/other/BINKLEY.LOG"
run "$work/other" PACK
[ "$code" -eq 0 ] || fail "another rotated file: exit code $code ($(cat "$work/err.txt"))"
calls=$(($(stat -c %s "$work/other/SAVEOUT.HIS") / 29))
once_calls=$(($(stat -c %s "$work/once/SAVEOUT.HIS") / 29))
[ "$calls" -lt "$once_calls" ] || fail "another rotated file: $calls calls, one scan has $once_calls"

# Scans killed at random moments while they read the rotated file and the
# new log, each followed by a normal run. The moments are drawn from the
# time one scan took at the start; on a machine that has become faster
# since (other tests ended), a scan that ended before its kill halves the
# time the next moment is drawn from.
RANDOM=5
midway=0
within=$took
for _ in $(seq 12); do
  ((midway < 4)) || break
  base_dir "$work/killed"
  part 1 "$a" >"$work/killed/BINKLEY.LOG"
  run "$work/killed" PACK
  part "$a" "$b" >>"$work/killed/BINKLEY.LOG"
  rotate "$work/killed"
  part "$b" $((lines + 1)) >"$work/killed/BINKLEY.LOG"
  if ! killed_scan "$work/killed" "$(awk -v t="$within" -v r="$RANDOM" 'BEGIN { printf "%.4f", t * r / 32768 }')"; then
    within=$(awk -v t="$within" 'BEGIN { printf "%.6f", t / 2 }')
    continue  # the scan ended before the kill
  fi
  midway=$((midway + 1))
  run "$work/killed" PACK
  [ "$code" -eq 0 ] || fail "killed scan $midway: exit code $code ($(cat "$work/err.txt"))"
  same_as_once "$work/killed" "scan across a rotation killed ($midway)"
  # The scan after it goes on in the new log alone.
  rotate "$work/killed"
  run "$work/killed" PACK
  same_as_once "$work/killed" "scan across a rotation killed ($midway), rotated again"
done
[ "$midway" -gt 0 ] || fail "no scan was killed half-way"

# binkd's log, read with BINKD in VAMO.CFG: sessions open at a rotation,
# two at once among them, go over into the new log whole.
binkd_log=$source/tests/scan/fixtures/binkd_a.log
binkd_lines=$(wc -l <"$binkd_log")
# binkd_dir <directory>: a mailer directory for binkd's log <directory>/binkd.
binkd_dir() {
  rm -rf "$1"
  mkdir -p "$1"
  { cat "$source/examples/VAMO.CFG"; echo "BINKD binkd.cfg"; } >"$1/VAMO.CFG"
  printf 'address 2:5020/1@fidonet\nlog %s/binkd\n' "$1" >"$1/binkd.cfg"
}
binkd_part() { sed -n "$1,$(($2 - 1))p" "$binkd_log"; }
binkd_dir "$work/once"
cp "$binkd_log" "$work/once/binkd"
run "$work/once" PACK
[ "$code" -eq 0 ] || fail "binkd, undisturbed scan: exit code $code ($(cat "$work/err.txt"))"
[ -s "$work/once/SAVEIN.HIS" ] || fail "binkd, undisturbed scan: no inbound call"
for rotations in 1 2; do
  name="binkd, $rotations rotation(s)"
  binkd_dir "$work/binkd"
  binkd_part 1 40 >"$work/binkd/binkd"
  run "$work/binkd" PACK
  binkd_part 40 90 >>"$work/binkd/binkd"
  mv "$work/binkd/binkd" "$work/binkd/binkd.1"
  from=90
  if [ "$rotations" = 2 ]; then
    binkd_part 90 151 >"$work/binkd/binkd"
    mv "$work/binkd/binkd.1" "$work/binkd/binkd.2"
    gzip -9 "$work/binkd/binkd.2"
    mv "$work/binkd/binkd" "$work/binkd/binkd.1"
    from=151
  fi
  binkd_part "$from" $((binkd_lines + 1)) >"$work/binkd/binkd"
  run "$work/binkd" PACK
  [ "$code" -eq 0 ] || fail "$name: exit code $code ($(cat "$work/err.txt"))"
  same_as_once "$work/binkd" "$name"
done

# A scan of binkd's new log that holds only its empty first line; two
# rotations before the next scan, each new log begun with such a line.
name="binkd, its new log's empty line scanned, then two rotations"
binkd_dir "$work/binkd"
binkd_part 1 40 >"$work/binkd/binkd"
run "$work/binkd" PACK
mv "$work/binkd/binkd" "$work/binkd/binkd.1"
echo >"$work/binkd/binkd"
run "$work/binkd" PACK
[ "$code" -eq 0 ] || fail "$name: exit code $code ($(cat "$work/err.txt"))"
binkd_part 40 90 >>"$work/binkd/binkd"
mv "$work/binkd/binkd.1" "$work/binkd/binkd.2"
gzip -9 "$work/binkd/binkd.2"
mv "$work/binkd/binkd" "$work/binkd/binkd.1"
{ echo; binkd_part 90 151; } >"$work/binkd/binkd"
mv "$work/binkd/binkd.2.gz" "$work/binkd/binkd.3.gz"
mv "$work/binkd/binkd.1" "$work/binkd/binkd.2"
gzip -9 "$work/binkd/binkd.2"
mv "$work/binkd/binkd" "$work/binkd/binkd.1"
{ echo; binkd_part 151 $((binkd_lines + 1)); } >"$work/binkd/binkd"
run "$work/binkd" PACK
[ "$code" -eq 0 ] || fail "$name: exit code $code ($(cat "$work/err.txt"))"
same_as_once "$work/binkd" "$name"

finish "log rotation"
