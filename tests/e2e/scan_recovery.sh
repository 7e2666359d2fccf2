#!/bin/bash
# A scan killed part way leaves part of a scan in the history and its
# journal beside it. Whatever then happens to the journal - damaged, put
# back from a backup after later scans - a run ends with one scan's history
# or refuses with one line and changes nothing; the reports, vamocsv and
# vamohtml refuse the half-written history rather than report it.
source "$(dirname "$0")/harness.bash"
export TZ=UTC

generated_base 500 BINKLEY.LOG 40000 90 5
csv=$build/vamocsv
html=$build/vamohtml

fresh_dir "$work/once"
run "$work/once" PACK
[ "$code" -eq 0 ] || fail "undisturbed scan: exit code $code"

# sums <directory>: every file's bytes and time, to tell that nothing changed.
sums() {
  (cd "$1" && for f in *; do [ -f "$f" ] && echo "$f $(md5sum <"$f") $(stat -c %y "$f")"; done)
}

# half_scan <directory>: a first scan of the whole log, killed once it has
# written calls (its journal is there and SAVEOUT.HIS holds some).
half_scan() {
  local dir=$1 pid
  for _ in $(seq 20); do
    fresh_dir "$dir"
    (cd "$dir" && exec env BINKLEY="$dir" "$bin" PACK </dev/null >/dev/null 2>&1) &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      [ -e "$dir/SCANJRNL.VAM" ] && [ -s "$dir/SAVEOUT.HIS" ] && break
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -e "$dir/SCANJRNL.VAM" ] && [ -s "$dir/SAVEOUT.HIS" ] && return 0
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
  rm "$work/restored/BINKLEY.LOG"
  : >"$work/restored/BINKLEY.LOG"
  cp -p "$work/old-journal" "$work/restored/SCANJRNL.VAM"
  run "$work/restored" PACK
  [ "$code" -eq 0 ] || fail "old journal: exit code $code ($(cat "$work/err.txt"))"
  [ -e "$work/restored/SCANJRNL.VAM" ] && fail "old journal: still there"
  same_as_once "$work/restored" "old journal"
fi

finish "scan recovery"
