#!/bin/bash
# Runs the built vamocsv on the sample's history after a scan: a row per
# record under the header, CR LF line ends, the -o file equal to standard
# output; a torn record left out and said; the exit codes of a wrong command
# line and of a missing file.
source "$(dirname "$0")/harness.bash"
csv=$build/vamocsv

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"

for file in SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS; do
  size=29; [ "$file" = TRANSFER.HIS ] && size=24
  "$csv" "$work/sample/$file" >"$work/$file.csv" 2>"$work/err.txt" || fail "$file: exit code $?"
  [ -s "$work/err.txt" ] && fail "$file: said $(cat "$work/err.txt")"
  rows=$(($(wc -l <"$work/$file.csv") - 1))
  [ "$rows" -eq $(($(stat -c %s "$work/sample/$file") / size)) ] || fail "$file: $rows rows"
  [ "$(grep -c $'\r$' "$work/$file.csv")" -eq $((rows + 1)) ] || fail "$file: a line without CR LF"
done
head -n 1 "$work/SAVEOUT.HIS.csv" | grep -q '^endTime,address,seconds,' || fail "no header of the call file"
sed -n 2p "$work/SAVEOUT.HIS.csv" | grep -Eq '^20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9],[0-9]+:[0-9]+/[0-9]+\.[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+\.[0-9]{2},' ||
  fail "first call row: $(sed -n 2p "$work/SAVEOUT.HIS.csv")"
sed -n 2p "$work/TRANSFER.HIS.csv" | grep -Eq '^20[0-9]{2}-[01][0-9]-[0-3][0-9],' || fail "first day row"

(cd "$work/sample" && "$csv" -o calls.csv saveout.his) || fail "-o: exit code $?"
cmp -s "$work/sample/calls.csv" "$work/SAVEOUT.HIS.csv" || fail "-o file differs from standard output"

# A torn record at the end: the whole ones go out, one line says the rest.
cp "$work/sample/SAVEOUT.HIS" "$work/torn.his"
printf 'twelve bytes' >>"$work/torn.his"
"$csv" --calls "$work/torn.his" >"$work/torn.csv" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || fail "torn record: exit code $code"
cmp -s "$work/torn.csv" "$work/SAVEOUT.HIS.csv" || fail "torn record: the rows differ"
[ "$(cat "$work/err.txt")" = "$work/torn.his ends in 12 bytes of a torn record; they are not exported" ] ||
  fail "torn record: said '$(cat "$work/err.txt")'"

"$csv" >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 2 ] || fail "no argument: exit code $code"
[ -s "$work/out.txt" ] && fail "no argument: something on standard output"
grep -q '^usage: vamocsv' "$work/err.txt" || fail "no argument: no usage line"
"$csv" "$work/sample/calls.bin" 2>/dev/null
[ $? -eq 2 ] || fail "unknown kind: exit code not 2"
"$csv" "$work/sample/SAVEI9.HIS" >/dev/null 2>"$work/err.txt"
code=$?
[ "$code" -eq 1 ] || fail "missing file: exit code $code"
grep -q "SAVEI9.HIS" "$work/err.txt" || fail "missing file: the line does not name it"
"$csv" -o /nonexistent/dir/x.csv "$work/sample/SAVEOUT.HIS" 2>/dev/null
[ $? -eq 1 ] || fail "output not creatable: exit code not 1"
"$csv" "$work/sample/SAVEOUT.HIS" >/dev/full 2>"$work/err.txt"
[ $? -eq 1 ] || fail "full disk: exit code not 1"
grep -qx "Can't write standard output: No space left on device" "$work/err.txt" ||
  fail "full disk: $(cat "$work/err.txt")"
"$csv" --help >"$work/out.txt" || fail "--help: exit code $?"
grep -q '^usage: vamocsv' "$work/out.txt" || fail "--help: no usage on standard output"

finish "vamocsv end-to-end"
