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

# expect <what> <exit code> <stderr line> [untouched]: checks the last run.
expect() {
  [ "$code" -eq "$2" ] || fail "$1: exit code $code, expected $2"
  grep -qxF -- "$3" "$work/err.txt" || fail "$1: no line '$3' in: $(head -5 "$work/err.txt")"
  if [ "${4:-}" = untouched ]; then
    fingerprint "$work/sample" >"$work/after.txt"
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
nodes=$(grep -c '^Please check for ' "$work/err.txt")
[ "$nodes" -eq "$(grep '^Please check for ' "$work/err.txt" | sort -u | wc -l)" ] ||
  fail "LOWCONECT: a node is warned about more than once"
grep -qE "^The Phonetable warning applied to [0-9]+ calls of $nodes systems, each named once above; each such call is charged one unit$" \
  "$work/err.txt" || fail "LOWCONECT: no count line: $(tail -2 "$work/err.txt")"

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

finish "the mistakes of a newcomer"
