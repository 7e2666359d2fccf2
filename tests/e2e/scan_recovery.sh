#!/bin/bash
# A scan killed part way leaves part of a scan in the history and its
# journal beside it. Whatever then happens to the journal - damaged, put
# back from a backup after later scans - a run ends with one scan's history
# or refuses with one line and changes nothing; the reports, vamocsv and
# vamohtml refuse the half-written history rather than report it. History
# files from different times, and a scan whose lock file was deleted under
# it, do not add a call twice either.
source "$(dirname "$0")/harness.bash"
export TZ=UTC

generated_base 500 BINKLEY.LOG 40000 90 5
csv=$build/vamocsv
html=$build/vamohtml

fresh_dir "$work/once"
run "$work/once" PACK
[ "$code" -eq 0 ] || fail "undisturbed scan: exit code $code"

# sums <directory>: every file's bytes and time, to tell that nothing changed
# (the lock file, made by the first run that locks, holds nothing).
sums() {
  (cd "$1" && for f in *; do
    [ -f "$f" ] && [ "$f" != VAMOLOCK.VAM ] && echo "$f $(md5sum <"$f") $(stat -c %y "$f")"
  done)
}

lines=$(wc -l <"$work/base/BINKLEY.LOG")

# half_scan <directory> [<lines first>]: a scan of the whole log, killed
# once it has written calls (its journal is there and SAVEOUT.HIS holds
# some); before it, a finished scan of the log's first lines when given.
half_scan() {
  local dir=$1 first=${2:-0} pid
  for _ in $(seq 20); do
    base_dir "$dir"
    if [ "$first" -gt 0 ]; then
      head -n "$first" "$work/base/BINKLEY.LOG" >"$dir/BINKLEY.LOG"
      run "$dir" PACK
    fi
    cp "$work/base/BINKLEY.LOG" "$dir/BINKLEY.LOG"
    (cd "$dir" && exec env BINKLEY="$dir" "$bin" PACK </dev/null >/dev/null 2>&1) &
    pid=$!
    local size
    size=$(stat -c %s "$dir/SAVEOUT.HIS" 2>/dev/null || echo 0)
    while kill -0 "$pid" 2>/dev/null; do
      [ -e "$dir/SCANJRNL.VAM" ] && [ "$(stat -c %s "$dir/SAVEOUT.HIS")" -gt "$size" ] && break
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -e "$dir/SCANJRNL.VAM" ] && [ "$(stat -c %s "$dir/SAVEOUT.HIS")" -gt "$size" ] && return 0
  done
  fail "$dir: no scan was killed half-way"
  return 1
}

# A damaged journal: the run refuses and changes nothing, until the sysop
# puts the history back (here: there was none before that scan).
if half_scan "$work/damaged"; then
  printf '\377' | dd of="$work/damaged/SCANJRNL.VAM" bs=1 seek=20 conv=notrunc 2>/dev/null
  before=$(sums "$work/damaged")
  run "$work/damaged" PACK
  [ "$code" -eq 1 ] || fail "damaged journal: exit code $code"
  grep -qxF "SCANJRNL.VAM does not fit the history (cut off or damaged), which holds part of a scan that did not end: nothing changed; put back the history files and SCANPOS.VAM from one backup" \
    "$work/err.txt" || fail "damaged journal: said $(cat "$work/err.txt")"
  [ "$(sums "$work/damaged")" = "$before" ] || fail "damaged journal: files changed"
  rm "$work/damaged"/*.HIS
  run "$work/damaged" PACK
  [ "$code" -eq 0 ] || fail "damaged journal, history put back: exit code $code"
  same_as_once "$work/damaged" "damaged journal, history put back"
fi

# The readers meet the half-written history: each names the journal and
# writes nothing; the next scan finishes the history.
if half_scan "$work/readers"; then
  before=$(sums "$work/readers")
  said="A scan of the history in $work/readers did not end (SCANJRNL.VAM); run vamop to finish it first, nothing read"
  run "$work/readers" SUMMARY VIEW
  [ "$code" -eq 1 ] || fail "SUMMARY: exit code $code"
  grep -qxF "$said" "$work/err.txt" || fail "SUMMARY: said $(cat "$work/err.txt")"
  run "$work/readers" REPORT : VIEW
  [ "$code" -eq 1 ] || fail "REPORT: exit code $code"
  "$csv" -o "$work/calls.csv" "$work/readers/SAVEOUT.HIS" 2>"$work/err.txt"
  [ $? -eq 1 ] || fail "vamocsv: exit code not 1"
  grep -qxF "$said" "$work/err.txt" || fail "vamocsv: said $(cat "$work/err.txt")"
  [ -e "$work/calls.csv" ] && fail "vamocsv wrote the half-written history"
  (cd "$work/readers" && BINKLEY="$work/readers" "$html" -o "$work/page.html" 2>"$work/err.txt")
  [ $? -eq 1 ] || fail "vamohtml: exit code not 1"
  grep -qxF "$said" "$work/err.txt" || fail "vamohtml: said $(cat "$work/err.txt")"
  [ -e "$work/page.html" ] && fail "vamohtml drew the half-written history"
  [ "$(sums "$work/readers")" = "$before" ] || fail "readers: files changed"
  run "$work/readers" PACK
  [ "$code" -eq 0 ] || fail "scan after the readers: exit code $code"
  same_as_once "$work/readers" "scan after the readers"
fi

# The journal of that crash comes back from a backup after the history was
# finished and the log rotated: rolled back, it would take every call away.
if half_scan "$work/restored"; then
  cp -p "$work/restored/SCANJRNL.VAM" "$work/old-journal"
  run "$work/restored" PACK
  [ "$code" -eq 0 ] || fail "scan after the crash: exit code $code"
  : >"$work/restored/BINKLEY.LOG"
  cp -p "$work/old-journal" "$work/restored/SCANJRNL.VAM"
  run "$work/restored" PACK
  [ "$code" -eq 0 ] || fail "old journal: exit code $code ($(cat "$work/err.txt"))"
  [ -e "$work/restored/SCANJRNL.VAM" ] && fail "old journal: still there"
  same_as_once "$work/restored" "old journal"
fi

# A backup taken after that crash, put back without the journal (a new
# disk, say): the files hold part of a scan no journal can take back.
if half_scan "$work/crashed" $((lines / 3)); then
  base_dir "$work/new-disk"
  cp -p "$work/crashed"/*.HIS "$work/crashed/SCANPOS.VAM" "$work/crashed/BINKLEY.LOG" "$work/new-disk/"
  before=$(sums "$work/new-disk")
  run "$work/new-disk" PACK
  [ "$code" -eq 1 ] || fail "backup of a crash: exit code $code"
  grep -q "^The history files do not fit each other (SAVE[A-Z]*.HIS grew after the last scan that ended (SCANPOS.VAM)" \
    "$work/err.txt" || fail "backup of a crash: said $(cat "$work/err.txt")"
  [ "$(sums "$work/new-disk")" = "$before" ] || fail "backup of a crash: files changed"
fi

# refused <directory> <what> <misfit>: the run refuses in one line, as the
# history files do not fit each other for the reason misfit, and changes
# nothing.
refused() {
  local before
  before=$(sums "$1")
  run "$1" PACK
  [ "$code" -eq 1 ] || fail "$2: exit code $code"
  grep -qxF "The history files do not fit each other ($3): nothing changed; put back the history files and SCANPOS.VAM from one backup" \
    "$work/err.txt" || fail "$2: said $(cat "$work/err.txt")"
  [ "$(sums "$1")" = "$before" ] || fail "$2: files changed"
}
# no_mark <directory> <what>: refused, as SAVEOUT.HIS has the time of a
# write after the last scan that ended.
no_mark() {
  refused "$1" "$2" "SAVEOUT.HIS was written after the last scan that ended, so its time is no resume mark"
}

# Such a backup without SCANPOS.VAM, or one of a first scan that did not end
# (there was none yet): scanning on from SAVEOUT.HIS's time would skip the
# rest of the log.
if half_scan "$work/crashed" $((lines / 3)); then
  base_dir "$work/new-disk"
  cp -p "$work/crashed"/*.HIS "$work/crashed/BINKLEY.LOG" "$work/new-disk/"
  no_mark "$work/new-disk" "backup of a crash without SCANPOS.VAM"
fi
if half_scan "$work/crashed"; then
  base_dir "$work/new-disk"
  cp -p "$work/crashed"/*.HIS "$work/crashed/BINKLEY.LOG" "$work/new-disk/"
  no_mark "$work/new-disk" "backup of a first scan's crash"
fi

# Only SAVEOUT.HIS put back from last night's backup: its mark is older
# than the calls in SAVEIN.HIS, which would be added again. Refused; put
# back whole, the backup gives one scan's history.
base_dir "$work/one-file"
head -n $((lines / 3)) "$work/base/BINKLEY.LOG" >"$work/one-file/BINKLEY.LOG"
run "$work/one-file" PACK
mkdir "$work/one-file/bak"
cp -p "$work/one-file"/*.HIS "$work/one-file/SCANPOS.VAM" "$work/one-file/bak/"
cp "$work/base/BINKLEY.LOG" "$work/one-file/BINKLEY.LOG"
run "$work/one-file" PACK
cp -p "$work/one-file/bak/SAVEOUT.HIS" "$work/one-file/"
refused "$work/one-file" "one file put back" \
  "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"
# Put back whole by a copy that gave the files the present as their time:
# the scan would skip every line since the backup.
cp "$work/one-file/bak"/*.HIS "$work/one-file/"
no_mark "$work/one-file" "backup copied without its times"
cp -p "$work/one-file/bak"/* "$work/one-file/"
run "$work/one-file" PACK
[ "$code" -eq 0 ] || fail "whole backup put back: exit code $code ($(cat "$work/err.txt"))"
same_as_once "$work/one-file" "whole backup put back"

# SAVEIN.HIS or TRANSFER.HIS alone put back from that backup: the calls or
# days it lost since are refused, not dropped.
for file in SAVEIN.HIS TRANSFER.HIS; do
  base_dir "$work/alone"
  head -n $((lines / 3)) "$work/base/BINKLEY.LOG" >"$work/alone/BINKLEY.LOG"
  run "$work/alone" PACK
  cp -p "$work/alone/$file" "$work/alone/$file.BAK"
  cp "$work/base/BINKLEY.LOG" "$work/alone/BINKLEY.LOG"
  run "$work/alone" PACK
  cp -p "$work/alone/$file.BAK" "$work/alone/$file"
  rm "$work/alone/$file.BAK"
  refused "$work/alone" "$file alone put back" \
    "$file is shorter than the last scan that ended (SCANPOS.VAM) left it"
done

# The same with a backup of only minutes before (cron scans and backs up
# every few minutes): the inbound calls of those minutes are held already.
base_dir "$work/minutes"
head -n $((lines / 3)) "$work/base/BINKLEY.LOG" >"$work/minutes/BINKLEY.LOG"
run "$work/minutes" PACK
cp -p "$work/minutes/SAVEOUT.HIS" "$work/minutes/SAVEOUT.BAK"
inbound=$(stat -c %s "$work/minutes/SAVEIN.HIS")
head -n $((lines / 3 + 40)) "$work/base/BINKLEY.LOG" >"$work/minutes/BINKLEY.LOG"
run "$work/minutes" PACK
[ "$(stat -c %s "$work/minutes/SAVEIN.HIS")" -gt "$inbound" ] ||
  fail "minutes: no inbound call in the minutes after the backup"
cp -p "$work/minutes/SAVEOUT.BAK" "$work/minutes/SAVEOUT.HIS"
cp "$work/base/BINKLEY.LOG" "$work/minutes/BINKLEY.LOG"
refused "$work/minutes" "SAVEOUT.HIS of minutes before put back" \
  "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"

# SCANPOS.VAM lost after a scan whose last line shares its second with the
# "End of" line written after it: the scan by the resume mark still records
# that call, once.
cut=$(awk '{ s = substr($0, 3, 15) } /End of/ && s == prev { print NR - 1; exit } { prev = s }' \
  "$work/base/BINKLEY.LOG")
base_dir "$work/second"
head -n "$cut" "$work/base/BINKLEY.LOG" >"$work/second/BINKLEY.LOG"
run "$work/second" PACK
cp "$work/base/BINKLEY.LOG" "$work/second/BINKLEY.LOG"
rm "$work/second/SCANPOS.VAM"
run "$work/second" PACK
[ "$code" -eq 0 ] || fail "scan by the mark in the same second: exit code $code"
same_as_once "$work/second" "scan by the mark in the same second"

# VAMOLOCK.VAM deleted while a scan is stopped half-way: a second run takes
# the history and finishes it; the first, continued, changes nothing more.
stopped=0
for _ in $(seq 20); do
  fresh_dir "$work/lock"
  (cd "$work/lock" && exec env BINKLEY="$work/lock" "$bin" PACK </dev/null >"$work/first.out" 2>"$work/first.err") &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [ -e "$work/lock/SCANJRNL.VAM" ] && [ -s "$work/lock/SAVEOUT.HIS" ] && break
  done
  kill -STOP "$pid" 2>/dev/null
  if [ ! -e "$work/lock/SCANJRNL.VAM" ]; then
    kill -CONT "$pid" 2>/dev/null
    wait "$pid"
    continue
  fi
  stopped=1
  rm "$work/lock/VAMOLOCK.VAM"
  run "$work/lock" PACK
  [ "$code" -eq 0 ] || fail "second run: exit code $code ($(cat "$work/err.txt"))"
  kill -CONT "$pid"
  wait "$pid"
  first=$?
  [ "$first" -eq 1 ] || fail "first run, continued: exit code $first"
  grep -q "VAMOLOCK.VAM was deleted or replaced while this scan ran" "$work/first.err" ||
    fail "first run, continued: said $(cat "$work/first.err")"
  same_as_once "$work/lock" "lock file deleted under a scan"
  break
done
[ "$stopped" -eq 1 ] || fail "no scan was stopped half-way"

finish "scan recovery"
