#!/bin/bash
# Runs the built xferconv on files in a scratch directory: arguments, exit
# codes, console output and the bytes of the new file.
source "$(dirname "$0")/harness.bash"
bin=$build/xferconv
cd "$work"

# expect <name> <exit code> <expected stdout> <expected stderr> -- <arguments...>
expect() {
  local name=$1 code=$2 out=$3 err=$4
  shift 5
  "$bin" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit code $got, expected $code"
  printf '%s' "$out" >expected.txt
  cmp -s stdout.txt expected.txt || {
    fail "$name: output differs"
    diff expected.txt stdout.txt
  }
  printf '%s' "$err" >expected.txt
  cmp -s stderr.txt expected.txt || {
    fail "$name: errors differ"
    diff expected.txt stderr.txt
  }
}

title=$'XferConv - converts TRANSFER.HIS to new format\n'
syntax=$'SYNTAX:\nXferConv <oldhisname> <newhisname>\n\nYou have to RENAME the <newhisname> by yourself!\n'
counters='\x03\x00\x05\x00\x01\x00\x0c\x00\x04\x00\x09\x00\x40\xe2\x01\x00\x10\x27\x00\x00'

# 15.3.1996 is day 144710 (0x23546); -1 marks an unused record; 16.3.1996.
printf "\x46\x35\x02\x00$counters\xff\xff\xff\xff$counters\x47\x35\x02\x00$counters" >OLD.HIS
cp OLD.HIS OLD.BAK

expect "no arguments" 1 "$title" "$syntax" --
expect "one argument" 1 "$title" "$syntax" -- OLD.HIS
expect "-h" 0 "$title$syntax" "" -- -h
expect "--help" 0 "$title$syntax" "" -- --help OLD.HIS NEW.HIS
[ -e NEW.HIS ] && fail "syntax run created a file"

expect "conversion" 0 "${title}15.3.1996"$'\n'"0.0.0"$'\n'"16.3.1996"$'\n' "" -- OLD.HIS NEW.HIS extra
printf "\x00\x00\x6f\x20$counters\x00\x00\x70\x20$counters" >expected.his
cmp -s NEW.HIS expected.his || fail "conversion: new file bytes differ"
cmp -s OLD.HIS OLD.BAK || fail "conversion: old file changed"

expect "old file missing" 2 "${title}" "Runtime error 2"$'\n'"xferconv: MISSING.HIS: No such file or directory"$'\n' -- MISSING.HIS NEW2.HIS
[ -e NEW2.HIS ] && fail "missing old file still created the new one"
expect "path not found" 3 "${title}" "Runtime error 3"$'\n'"xferconv: nodir/NEW.HIS: No such file or directory"$'\n' -- OLD.HIS nodir/NEW.HIS
mkdir adir
expect "access denied" 5 "${title}" "Runtime error 5"$'\n'"xferconv: adir: Is a directory"$'\n' -- adir NEW3.HIS

: >EMPTY.HIS
expect "empty old file" 100 "${title}" "Runtime error 100"$'\n'"xferconv: EMPTY.HIS: the file is empty"$'\n' -- EMPTY.HIS NEW4.HIS
[ -e NEW4.HIS ] && fail "empty old file: new file created"

# A failed run leaves the new name as it was and no part-written file.
head -c 58 OLD.HIS >TORN.HIS
cp expected.his NEW5.HIS
expect "partial last record" 100 "${title}15.3.1996"$'\n'"0.0.0"$'\n' "Runtime error 100"$'\n'"xferconv: TORN.HIS: ends in 10 bytes of a record of 24"$'\n' -- TORN.HIS NEW5.HIS
cmp -s NEW5.HIS expected.his || fail "partial last record: earlier new file changed"
[ -e NEW5.HIS.TMP ] && fail "partial last record: part-written file left"

# A file in the new layout, converted again by mistake, is left alone.
not_old=$'NEW.HIS does not look like a day file of the old layout - nothing converted\n'
cp NEW.HIS NEW.BAK
expect "new layout" 1 "${title}" "${not_old}" -- NEW.HIS NEW6.HIS
[ -e NEW6.HIS ] && fail "new layout: a new file was written"
expect "new layout in place" 1 "${title}" "${not_old}" -- NEW.HIS NEW.HIS
cmp -s NEW.HIS NEW.BAK || fail "new layout in place: the file changed"

# In place: the old file becomes the converted one.
cp OLD.BAK INPLACE.HIS
expect "in place" 0 "${title}15.3.1996"$'\n'"0.0.0"$'\n'"16.3.1996"$'\n' "" -- INPLACE.HIS INPLACE.HIS
cmp -s INPLACE.HIS expected.his || fail "in place: converted bytes differ"

finish "xferconv end-to-end"
