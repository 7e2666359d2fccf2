#!/bin/bash
# Runs the built xferconv on files in a scratch directory: arguments, exit
# codes, console output and the bytes of the new file.
source "$(dirname "$0")/harness.bash"
bin=$build/xferconv
cd "$work"

# expect <name> <exit code> <expected stdout> -- <arguments...>
expect() {
  local name=$1 code=$2 out=$3
  shift 4
  "$bin" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit code $got, expected $code"
  printf '%s' "$out" >expected.txt
  cmp -s stdout.txt expected.txt || {
    fail "$name: output differs"
    diff expected.txt stdout.txt
  }
}

title=$'XferConv - converts TRANSFER.HIS to new format\n'
syntax=$'SYNTAX:\nXferConv <oldhisname> <newhisname>\n\nYou have to RENAME the <newhisname> by yourself!\n'
counters='\x03\x00\x05\x00\x01\x00\x0c\x00\x04\x00\x09\x00\x40\xe2\x01\x00\x10\x27\x00\x00'

# 15.3.1996 is day 144710 (0x23546); -1 marks an unused record; 16.3.1996.
printf "\x46\x35\x02\x00$counters\xff\xff\xff\xff$counters\x47\x35\x02\x00$counters" >OLD.HIS
cp OLD.HIS OLD.BAK

expect "no arguments" 1 "$title$syntax" --
expect "one argument" 1 "$title$syntax" -- OLD.HIS
[ -e NEW.HIS ] && fail "syntax run created a file"

expect "conversion" 0 "${title}15.3.1996"$'\n'"0.0.0"$'\n'"16.3.1996"$'\n' -- OLD.HIS NEW.HIS extra
printf "\x00\x00\x6f\x20$counters\x00\x00\x70\x20$counters" >expected.his
cmp -s NEW.HIS expected.his || fail "conversion: new file bytes differ"
cmp -s OLD.HIS OLD.BAK || fail "conversion: old file changed"

expect "old file missing" 2 "${title}Runtime error 2"$'\n' -- MISSING.HIS NEW2.HIS
[ -e NEW2.HIS ] && fail "missing old file still created the new one"
expect "path not found" 3 "${title}Runtime error 3"$'\n' -- OLD.HIS nodir/NEW.HIS
mkdir adir
expect "access denied" 5 "${title}Runtime error 5"$'\n' -- adir NEW3.HIS

: >EMPTY.HIS
expect "empty old file" 100 "${title}Runtime error 100"$'\n' -- EMPTY.HIS NEW4.HIS
[ -e NEW4.HIS ] && [ ! -s NEW4.HIS ] || fail "empty old file: new file not created empty"

head -c 58 OLD.HIS >TORN.HIS
expect "partial last record" 100 "${title}15.3.1996"$'\n'"0.0.0"$'\n'"Runtime error 100"$'\n' -- TORN.HIS NEW5.HIS
printf "\x00\x00\x6f\x20$counters" >expected5.his
cmp -s NEW5.HIS expected5.his || fail "partial last record: converted records differ"

finish "xferconv end-to-end"
