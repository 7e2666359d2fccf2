#!/bin/bash
# The history stays that of one undisturbed scan when a backup comes back
# after a crash, when the history is deleted to start afresh, and when runs
# take turns in different time zones; a link planted as one of vamop's own
# files is refused and its target left alone.
source "$(dirname "$0")/harness.bash"
export TZ=UTC

generated_base 500 FULL.LOG 40000 90 5
lines=$(wc -l <"$work/base/FULL.LOG")

# dir_with_log <directory> <lines>: a mailer directory whose log is the
# first <lines> lines of the full log.
dir_with_log() {
  base_dir "$1"
  head -n "$2" "$work/base/FULL.LOG" >"$1/BINKLEY.LOG"
}

dir_with_log "$work/once" "$lines"
run "$work/once" PACK
[ "$code" -eq 0 ] || fail "undisturbed scan: exit code $code"
took_start=$(date +%s.%N)
dir_with_log "$work/timed" "$lines"
run "$work/timed" PACK
took=$(awk -v a="$took_start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')

# Last night's backup, a scan after it, then a scan of the whole log killed
# half-way; the sysop restores the backup with cp -p (over the same files),
# or deletes the history to start afresh. Either way the history is whole
# without the journal: the backup's with its resume point (the journal is
# deleted), or none (the journal, which does not fit, is set aside); the
# next run gives one scan's history.
RANDOM=7
midway=0
for how in backup afresh; do
  # A kill that comes after the end of a fast scan is tried again, a few
  # times, so that each way gets its rounds killed half-way.
  round=0
  for _ in $(seq 12); do
    ((round < 3)) || break
    name="$how, round $((round + 1))"
    dir_with_log "$work/crash" $((lines / 3))
    run "$work/crash" PACK
    mkdir -p "$work/crash/bak"
    cp -p "$work/crash"/*.HIS "$work/crash/SCANPOS.VAM" "$work/crash/bak/"
    head -n $((lines * 2 / 3)) "$work/base/FULL.LOG" >"$work/crash/BINKLEY.LOG"
    run "$work/crash" PACK
    cp "$work/base/FULL.LOG" "$work/crash/BINKLEY.LOG"
    killed_scan "$work/crash" "$(awk -v t="$took" -v r="$RANDOM" 'BEGIN { printf "%.4f", t * r / 32768 / 6 }')" ||
      continue  # the scan ended before the kill
    midway=$((midway + 1))
    round=$((round + 1))
    if [ "$how" = backup ]; then
      cp -p "$work/crash/bak"/* "$work/crash/"
    else
      rm -f "$work/crash"/*.HIS "$work/crash/SCANPOS.VAM"
    fi
    run "$work/crash" PACK
    [ "$code" -eq 0 ] || fail "$name: exit code $code ($(cat "$work/err.txt"))"
    if [ "$how" = afresh ]; then
      grep -q "^SCANJRNL.VAM does not fit the history (SAVE.*): set aside as SCANJRNL.OLD, nothing rolled back" \
        "$work/err.txt" || fail "$name: the journal was not set aside: $(cat "$work/err.txt")"
      [ -e "$work/crash/SCANJRNL.OLD" ] || fail "$name: no SCANJRNL.OLD"
    else
      [ -s "$work/err.txt" ] && fail "$name: said $(cat "$work/err.txt")"
    fi
    [ -e "$work/crash/SCANJRNL.VAM" ] && fail "$name: the journal is left"
    same_as_once "$work/crash" "$name"
    zeros=$(od -An -v -tx1 -w29 "$work/crash/SAVEOUT.HIS" | grep -c '^\( 00\)\{29\}$')
    [ "$zeros" -eq 0 ] || fail "$name: $zeros zero records in SAVEOUT.HIS"
  done
done
[ "$midway" -gt 0 ] || fail "no scan was killed half-way"

# Cron in UTC, the sysop's shell in Berlin, cron again: neither loses nor
# doubles a call.
dir_with_log "$work/zones" $((lines / 3))
TZ=UTC run "$work/zones" PACK
head -n $((lines * 2 / 3)) "$work/base/FULL.LOG" >"$work/zones/BINKLEY.LOG"
TZ=Europe/Berlin run "$work/zones" PACK
[ "$code" -eq 0 ] || fail "run in Berlin: exit code $code"
cp "$work/base/FULL.LOG" "$work/zones/BINKLEY.LOG"
TZ=UTC run "$work/zones" PACK
same_as_once "$work/zones" "UTC, Berlin, UTC"

# A link planted in the place of one of vamop's own files: one line, exit
# code 1, the target unchanged and the link still there.
for own in SCANJRNL.VAM SCANPOS.VAM VAMOLOCK.VAM; do
  dir_with_log "$work/linked" "$lines"
  printf 'precious' >"$work/target"
  ln -s "$work/target" "$work/linked/$own"
  run "$work/linked" PACK
  [ "$code" -eq 1 ] || fail "$own as a link: exit code $code"
  [ "$(grep -c . "$work/err.txt")" -eq 1 ] && grep -q "$own is a link or not a plain file" "$work/err.txt" ||
    fail "$own as a link: not one line naming it: $(cat "$work/err.txt")"
  [ "$(cat "$work/target")" = precious ] || fail "$own as a link: its target was changed"
  [ -L "$work/linked/$own" ] || fail "$own as a link: the link is gone"
  [ -e "$work/linked/SAVEOUT.HIS" ] && fail "$own as a link: the history was changed"
done

finish "scan integrity"
