#!/bin/bash
# A newcomer's mistakes, one row each: what the run says on standard error
# (the whole line), its exit code, and - where it cannot do its job - that
# no file of the mailer directory changed and none was left behind. A typo
# in VAMO.CFG is said once with the keyword it is close to, however many
# calls it touches.
source "$(dirname "$0")/harness.bash"
csv=$build/vamocsv

# fingerprint <directory>: every file below it with its bytes and time.
fingerprint() { (cd "$1" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

# expect <what> <exit code> <stderr line> [untouched]: checks the last run;
# untouched: the directory $checked (the sample) is as before.txt has it.
checked=$work/sample
expect() {
  [ "$code" -eq "$2" ] || fail "$1: exit code $code, expected $2"
  grep -qxF -- "$3" "$work/err.txt" || fail "$1: no line '$3' in: $(head -5 "$work/err.txt")"
  if [ "${4:-}" = untouched ]; then
    fingerprint "$checked" >"$work/after.txt"
    cmp -s "$work/before.txt" "$work/after.txt" ||
      fail "$1: the mailer directory changed: $(diff "$work/before.txt" "$work/after.txt" | head -4)"
  fi
}

# A sample whose first scan is done, as the mailer directory stands.
prepared() {
  fresh
  run "$work/sample" PACK
  [ "$code" -eq 0 ] || fail "the sample's first scan: exit code $code"
  fingerprint "$work/sample" >"$work/before.txt"
}

# Typos in VAMO.CFG: a fresh sample, the scan runs; each said once.
fresh
line=$(grep -n '^UNITCHARGE' "$work/sample/VAMO.CFG" | cut -d: -f1)
sed -i 's/^UNITCHARGE/UNITCHARG/' "$work/sample/VAMO.CFG"
run "$work/sample" PACK
expect "UNITCHARG" 0 "VAMO.CFG:$line: unknown keyword UNITCHARG - line ignored; did you mean UNITCHARGE?"
expect "UNITCHARG" 0 "VAMO.CFG has no UNITCHARGE line - every call costs 0.00"
[ "$(grep -c UNITCHARGE "$work/err.txt")" -eq 2 ] || fail "UNITCHARG: said more than once: $(head "$work/err.txt")"

fresh
line=$(grep -n '^LOWCONNECT' "$work/sample/VAMO.CFG" | head -n 1 | cut -d: -f1)
zone_line=$(head -n "$line" "$work/sample/VAMO.CFG" | grep -n '^ZONE' | tail -n 1 | cut -d: -f1)
zone=$(sed -n "${zone_line}p" "$work/sample/VAMO.CFG" | awk '{ print $2 }')
sed -i "${line}s/^LOWCONNECT/LOWCONECT/" "$work/sample/VAMO.CFG"
run "$work/sample" PACK
expect "LOWCONECT" 0 "VAMO.CFG:$line: unknown keyword LOWCONECT - line ignored; did you mean LOWCONNECT?"
expect "LOWCONECT" 0 "VAMO.CFG:$zone_line: zone $zone has no LOWCONNECT line - its calls in cheap hours and on holidays are charged one unit"
# The warning comes with every call it applies to; one line after the scan
# counts the calls and the systems.
calls=$(grep -c '^Please check for ' "$work/err.txt")
nodes=$(grep '^Please check for ' "$work/err.txt" | sort -u | wc -l)
grep -qE "^The Phonetable warning applied to $calls calls of $nodes systems; each such call is charged one unit$" \
  "$work/err.txt" || fail "LOWCONECT: no count line for $calls calls of $nodes systems: $(tail -2 "$work/err.txt")"

# Mistakes that leave the mailer directory as it was.
prepared
run "$work/sample" SUMARY VIEW PACK
expect "SUMARY" 0 "vamop: SUMARY is no command word or option - ignored; did you mean SUMMARY?" untouched

prepared
run "$work/sample" REPORT : -F VIEW
expect "REPORT : -F" 1 "Can't create \"\": No such file or directory" untouched

prepared
(cd "$work/sample" && BINKLEY="$work/nowhere" "$bin" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
expect "BINKLEY missing" 1 "Can't find the mailer directory $work/nowhere: No such file or directory" untouched
(cd "$work/sample" && BINKLEY="$work/sample/VAMO.CFG" "$bin" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
expect "BINKLEY a file" 1 "Can't use $work/sample/VAMO.CFG as the mailer directory: Not a directory" untouched

# With TASKNUMBER the history is the task's: vamocsv names the file.
prepared
printf 'TaskNumber 1\r\n' >>"$work/sample/BINKLEY.CFG"
for file in SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS; do
  mv "$work/sample/$file" "$work/sample/$(sed 's/SAVEOUT/SAVEO1/;s/SAVEIN/SAVEI1/;s/TRANSFER/TRANS1/' <<<"$file")"
done
fingerprint "$work/sample" >"$work/before.txt"
(cd "$work/sample" && "$csv" SAVEOUT.HIS </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
expect "vamocsv SAVEOUT.HIS with a task" 1 \
  "Can't open SAVEOUT.HIS: no such file; with TASKNUMBER 1 in BINKLEY.CFG the file is SAVEO1.HIS" untouched
# vamohtml takes the task's files by itself: the page counts SAVEO1.HIS's calls.
(cd "$work/sample" && BINKLEY="$work/sample" "$build/vamohtml" -o - </dev/null >"$work/out.txt" \
  2>"$work/err.txt")
code=$?
[ "$code" -eq 0 ] && [ ! -s "$work/err.txt" ] ||
  fail "vamohtml with a task: exit code $code: $(head -3 "$work/err.txt")"
calls=$(($(stat -c %s "$work/sample/SAVEO1.HIS") / 29))
tr -d '\n' <"$work/out.txt" | grep -qE "<caption>Outgoing calls</caption>.*<th scope=\"row\">Records</th><td>$calls</td>" ||
  fail "vamohtml with a task: the page does not count the $calls calls of SAVEO1.HIS"
fingerprint "$work/sample" >"$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "vamohtml with a task: the mailer directory changed"

# Another user's mailer directory, which this one may read but not write,
# and a history file this one may not read: each program says what it
# cannot make or open, with the system's reason, and changes nothing. Root
# makes the directory and runs the programs as nobody (setpriv); without
# root or setpriv there is no other user to be, and these rows are left out.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  place=$(mktemp -d /tmp/vamo-mistakes.XXXXXX)
  trap 'rm -rf "$work" "$place"' EXIT
  chmod 755 "$place"
  checked=$place/bink
  "$build/vamosample" "$checked" >/dev/null || fail "vamosample could not write the sample"
  chmod -R a+rX,go-w "$checked"
  # rows: lines of what | exit code | the stderr line | the program and its
  # arguments (split at blanks), each run as nobody in $checked.
  rows() {
    local what want line command
    while IFS='|' read -r what want line command; do
      [ -n "$what" ] || continue
      fingerprint "$checked" >"$work/before.txt"
      # shellcheck disable=SC2086
      (cd "$checked" && BINKLEY="$checked" "${as_user[@]}" $command </dev/null >"$work/out.txt" \
        2>"$work/err.txt")
      code=$?
      expect "$what" "$want" "$line" untouched
    done
  }

  # Never scanned, so the history's lock file is what cannot be made first.
  rows <<ROWS
read-only mailer directory, first scan|1|Can't create or lock $checked/VAMOLOCK.VAM: Permission denied|$bin PACK
ROWS

  # Scanned once by its owner, so the lock file is there: now the scan's
  # journal is what cannot be made, and the exports' files.
  chmod -R u+w "$checked"
  (cd "$checked" && BINKLEY="$checked" "$bin" PACK --quiet </dev/null 2>/dev/null) ||
    fail "the owner's scan failed"
  echo "+ 18 Dec 00:00:01 BINK a new line" >>"$checked/BINKLEY.LOG"
  chmod -R a+rX,go-w "$checked"
  rows <<ROWS
read-only history|1|Can't create $checked/SCANJRNL.VAM: Permission denied|$bin PACK
vamocsv into a read-only directory|1|Can't create out.csv: Permission denied|$csv -o out.csv SAVEOUT.HIS
vamohtml into a read-only directory|1|Can't create page.html: Permission denied|$build/vamohtml -o page.html
xferconv into a read-only directory|5|xferconv: NEW.HIS: Permission denied|$build/xferconv OLDXFER.HIS NEW.HIS
ROWS

  # A directory this user may write, with a call file only its owner reads.
  chmod 777 "$checked"
  chmod 600 "$checked/SAVEOUT.HIS"
  rows <<ROWS
unreadable SAVEOUT.HIS, scan|1|Can't open or create $checked/SAVEOUT.HIS: Permission denied|$bin PACK
unreadable SAVEOUT.HIS, vamocsv|1|Can't open SAVEOUT.HIS: permission denied|$csv SAVEOUT.HIS
ROWS
fi

# A mailer directory on a file system mounted read-only: every program
# says so with the system's reason, not as a missing permission. Only root
# can mount one; where it may not (a container), these rows are left out.
ro=$(mktemp -d /tmp/vamo-readonly.XXXXXX)
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=16m tmpfs "$ro" 2>/dev/null; then
  checked=$ro/bink
  # read_only_rows: as rows above, run by root, the mount read-only.
  read_only_rows() {
    local what want line command
    mount -o remount,ro "$ro" || fail "the tmpfs could not be made read-only"
    while IFS='|' read -r what want line command; do
      [ -n "$what" ] || continue
      fingerprint "$checked" >"$work/before.txt"
      # shellcheck disable=SC2086
      (cd "$checked" && BINKLEY="$checked" $command </dev/null >"$work/out.txt" 2>"$work/err.txt")
      code=$?
      expect "$what" "$want" "$line" untouched
    done
    mount -o remount,rw "$ro"
  }
  "$build/vamosample" "$checked" >/dev/null || fail "vamosample could not write the sample"
  read_only_rows <<ROWS
read-only file system, first scan|1|Can't create or lock $checked/VAMOLOCK.VAM: Read-only file system|$bin PACK
ROWS
  (cd "$checked" && BINKLEY="$checked" "$bin" PACK --quiet </dev/null 2>/dev/null) ||
    fail "the scan before the mount was made read-only failed"
  echo "+ 18 Dec 00:00:01 BINK a new line" >>"$checked/BINKLEY.LOG"
  read_only_rows <<ROWS
read-only file system, history|1|Can't create $checked/SCANJRNL.VAM: Read-only file system|$bin PACK
vamocsv on a read-only file system|1|Can't create out.csv: Read-only file system|$csv -o out.csv SAVEOUT.HIS
vamohtml on a read-only file system|1|Can't create page.html: Read-only file system|$build/vamohtml -o page.html
ROWS
  umount "$ro"
fi
rmdir "$ro"

finish "the mistakes of a newcomer"
