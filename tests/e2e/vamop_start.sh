#!/bin/bash
# Runs the built vamop in scratch mailer directories: the two missing-file
# ends, a good run on a copy of the sample, --help, and the plain output
# when standard output is no terminal.
source "$(dirname "$0")/harness.bash"

line() { sed -n "${1}p" "$work/out.txt"; }

check_banner() {
  line 1 | grep -q 'VAMO.*3\.0' || fail "$1: first line is '$(line 1)'"
  line 2 | grep -Eq '^Compiled : [0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}$' ||
    fail "$1: second line is '$(line 2)'"
}

# Missing VAMO.CFG.
empty=$work/empty
mkdir "$empty"
run "$empty"
[ "$code" -eq 1 ] || fail "missing VAMO.CFG: exit code $code"
check_banner "missing VAMO.CFG"
[ "$(cat "$work/err.txt")" = "Can't find VAMO.CFG in $empty" ] ||
  fail "missing VAMO.CFG: errors '$(cat "$work/err.txt")'"
[ "$(wc -l <"$work/out.txt")" -eq 2 ] || fail "missing VAMO.CFG: more output than the banner"

# Missing mailer configuration, the default name and one given by /C.
printf 'UNITCHARGE 23\r\n' >"$empty/VAMO.CFG"
run "$empty" VIEW PACK
[ "$code" -eq 1 ] || fail "missing BINKLEY.CFG: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't find BINKLEY.CFG in $empty" ] ||
  fail "missing BINKLEY.CFG: errors '$(cat "$work/err.txt")'"
run "$empty" /cother.cfg
[ "$(cat "$work/err.txt")" = "Can't find OTHER.CFG in $empty" ] ||
  fail "missing /C file: errors '$(cat "$work/err.txt")'"

# A good run on the sample mailer directory: neither scan nor viewer.
sample=$work/sample
cp -r "$source/examples" "$sample"
run "$sample" VIEW PACK
[ "$code" -eq 0 ] || fail "good run: exit code $code"
check_banner "good run"
[ "$(tail -n 1 "$work/out.txt")" = "Thanx using VAMO for OS/2...." ] ||
  fail "good run: last line is '$(tail -n 1 "$work/out.txt")'"
grep -q 'Zone is ZERO' "$work/out.txt" && fail "good run: the sample has a zone-0 phone entry"
grep -q $'\x1b' "$work/out.txt" && fail "good run: escape sequences into a pipe"

# BINKLEY with a trailing separator, and the mailer configuration found by
# /C whatever the case of the file name on disk.
mv "$sample/BINKLEY.CFG" "$sample/bink2.cfg"
(cd "$sample" && BINKLEY="$sample/" "$bin" view pack /Cbink2.cfg </dev/null >"$work/out.txt" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "/C run: exit code $code"
[ "$(tail -n 1 "$work/out.txt")" = "Thanx using VAMO for OS/2...." ] || fail "/C run: no closing line"
mv "$sample/bink2.cfg" "$sample/BINKLEY.CFG"

# --quiet, as from cron: a good scan of the sample writes nothing to
# standard output (the sample's warnings about unpriced nodes still go to
# standard error); a failing run still says why on standard error.
fresh
run "$work/sample" PACK --quiet
[ "$code" -eq 0 ] || fail "PACK --quiet: exit code $code"
[ -s "$work/out.txt" ] && fail "PACK --quiet: output '$(head -c 200 "$work/out.txt")'"
grep -q "Phonetable" "$work/err.txt" || fail "PACK --quiet: the sample's warnings are gone"
[ -s "$work/sample/SAVEOUT.HIS" ] || fail "PACK --quiet: nothing scanned"
mkdir "$work/bare"
run "$work/bare" -q PACK
[ "$code" -eq 1 ] || fail "-q without VAMO.CFG: exit code $code"
[ -s "$work/out.txt" ] && fail "-q without VAMO.CFG: output '$(cat "$work/out.txt")'"
grep -q "^Can't find VAMO.CFG in " "$work/err.txt" || fail "-q without VAMO.CFG: errors '$(cat "$work/err.txt")'"

# --help and --version: exit 0, no file read or written.
for option in --help --version; do
  before=$(ls -la "$empty")
  run "$empty" "$option"
  [ "$code" -eq 0 ] || fail "$option: exit code $code"
  [ -s "$work/out.txt" ] || fail "$option: no output"
  [ "$(ls -la "$empty")" = "$before" ] || fail "$option: the directory changed"
done
(cd "$work" && "$bin" --help >out.txt) || fail "--help without BINKLEY failed"
grep -q BINKLEY "$work/out.txt" || fail "--help does not name BINKLEY"

finish "vamop start"
