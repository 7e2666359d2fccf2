#!/bin/bash
# Output never lands on a file VAMO reads or keeps: REPORT -F and vamocsv -o
# named onto each kept file of the sample, in another letter case, through
# "\" and "..", and through a link, are refused with exit code 1 and every
# byte stays. Then the rest of the same family: a FIFO as the status log, a
# small ulimit -f, a link planted as xferconv's part-written file,
# xferconv converting in place a file only its owner may read, and the kept
# files of the run's mailer directory (BINKLEY) guarded from vamocsv and
# xferconv working elsewhere.
source "$(dirname "$0")/harness.bash"

# digest: every file of the sample and what the links lead to.
digest() { (cd "$work/sample" && find . -type f -exec md5sum {} + | sort) }

fresh
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK for the history: exit code $code"
mkdir "$work/links"
# SCANJRNL.VAM (there only while a scan runs) and the history of task 2 are
# not there: they are kept by name.
kept=(SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS SCANPOS.VAM VAMO.CFG BINKLEY.CFG BINKLEY.LOG
  BINKLEY.SCD NODELIST/NODEX.NDX NODELIST/NODEX.DAT SCANJRNL.VAM SAVEO2.HIS)
before=$(digest)
for name in "${kept[@]}"; do
  lower=$(tr 'A-Z' 'a-z' <<<"$name")
  targets=("$name" "$lower" "..\\sample\\${name//\//\\}")
  if [ -e "$work/sample/$name" ]; then
    ln -s "$work/sample/$name" "$work/links/${name//\//_}.lnk"
    targets+=("$work/links/${name//\//_}.lnk")
  fi
  for target in "${targets[@]}"; do
    run "$work/sample" REPORT : VIEW "-F$target"
    [ "$code" -eq 1 ] || fail "REPORT -F$target: exit code $code"
    grep -q "^Can't create .*: it is .*, a file VAMO reads or keeps$" "$work/err.txt" ||
      fail "REPORT -F$target: $(cat "$work/err.txt")"
    (cd "$work/sample" && "$build/vamocsv" -o "$target" SAVEOUT.HIS >/dev/null 2>"$work/err.txt")
    csv=$?
    [ "$csv" -eq 1 ] || fail "vamocsv -o $target: exit code $csv"
    grep -q "a file VAMO reads or keeps$" "$work/err.txt" || fail "vamocsv -o $target: $(cat "$work/err.txt")"
  done
done
[ "$(digest)" = "$before" ] || fail "a kept file was changed"
for link in "$work/links"/*; do
  [ -L "$link" ] || fail "the link $link was replaced"
done
for name in SCANJRNL.VAM SAVEO2.HIS; do
  [ -e "$work/sample/$name" ] && fail "$name was made"
done
# Beside them a report is written as before.
run "$work/sample" REPORT : VIEW -Fmonth.rep
[ "$code" -eq 0 ] && [ -s "$work/sample/month.rep" ] || fail "REPORT -Fmonth.rep: exit code $code"

# A FIFO (or any file that is not a regular one) as the status log: one line,
# exit code 1, and no wait for a writer that never comes.
mkfifo "$work/sample/FIFO.LOG"
sed -i 's/^StatusLog .*/StatusLog   FIFO.LOG/' "$work/sample/BINKLEY.CFG"
(cd "$work/sample" && BINKLEY="$work/sample" timeout 20 "$bin" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
[ "$code" -eq 1 ] || fail "FIFO as the status log: exit code $code (124: it hung)"
grep -q "FIFO.LOG is not a regular file" "$work/err.txt" || fail "FIFO: $(cat "$work/err.txt")"

# A history that grows past ulimit -f: said, exit code 1, not a silent death
# by SIGXFSZ.
fresh
(cd "$work/sample" && ulimit -f 1 && BINKLEY="$work/sample" "$bin" PACK </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
[ "$code" -eq 1 ] || fail "ulimit -f 1: exit code $code"
[ -s "$work/err.txt" ] || fail "ulimit -f 1: nothing said"

# xferconv: a link planted as NEW.HIS.TMP is not followed.
cd "$work"
counters='\x03\x00\x05\x00\x01\x00\x0c\x00\x04\x00\x09\x00\x40\xe2\x01\x00\x10\x27\x00\x00'
printf "\x46\x35\x02\x00$counters\x47\x35\x02\x00$counters" >OLD.HIS
echo "precious" >precious
ln -s "$work/precious" NEW.HIS.TMP
"$build/xferconv" OLD.HIS NEW.HIS >/dev/null 2>err.txt
code=$?
[ "$code" -eq 1 ] || fail "xferconv with a planted NEW.HIS.TMP: exit code $code"
[ "$(cat precious)" = precious ] || fail "xferconv wrote through the planted link"
[ -e NEW.HIS ] && fail "xferconv made NEW.HIS through a planted link"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "xferconv planted link: $(cat err.txt)"
rm NEW.HIS.TMP

# xferconv in place keeps the file's mode.
chmod 600 OLD.HIS
"$build/xferconv" OLD.HIS OLD.HIS >/dev/null 2>err.txt || fail "xferconv in place: exit code $?"
[ "$(stat -c %a OLD.HIS)" = 600 ] || fail "xferconv in place: mode $(stat -c %a OLD.HIS)"
[ "$(stat -c %s OLD.HIS)" -eq 48 ] || fail "xferconv in place: not converted"

# With their input elsewhere, vamocsv -o and xferconv leave the kept files of
# the run's mailer directory (BINKLEY) alone, the status log it keeps outside
# too; xferconv replaces its day file only as the history's one writer.
fresh
echo "outside" >"$work/outside.log"
sed -i "s|^StatusLog .*|StatusLog $work/outside.log|" "$work/sample/BINKLEY.CFG"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf "\x46\x35\x02\x00$counters\x47\x35\x02\x00$counters" >OLD.HIS
printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\x01\x02\x03' >SAVEIN.HIS
before=$(digest)
for name in SAVEOUT.HIS TRANSFER.HIS SCANPOS.VAM VAMO.CFG BINKLEY.CFG ../outside.log; do
  BINKLEY="$work/sample" "$build/vamocsv" SAVEIN.HIS -o "$work/sample/$name" >/dev/null 2>err.txt
  code=$?
  [ "$code" -eq 1 ] && grep -q "a file VAMO reads or keeps" err.txt ||
    fail "vamocsv -o $name of BINKLEY: exit code $code, $(cat err.txt)"
done
for name in SAVEOUT.HIS VAMO.CFG ../outside.log; do
  BINKLEY="$work/sample" "$build/xferconv" OLD.HIS "$work/sample/$name" >/dev/null 2>err.txt
  code=$?
  [ "$code" -eq 1 ] && grep -q "a file VAMO reads or keeps" err.txt ||
    fail "xferconv onto $name of BINKLEY: exit code $code, $(cat err.txt)"
done
[ "$(digest)" = "$before" ] || fail "a kept file of BINKLEY changed"
[ "$(cat "$work/outside.log")" = outside ] || fail "the status log outside BINKLEY changed"
cp "$work/sample/TRANSFER.HIS" "$work/elsewhere/day.before"
exec {held}>>"$work/sample/VAMOLOCK.VAM"
flock -x "$held"
BINKLEY="$work/sample" "$build/xferconv" OLD.HIS "$work/sample/TRANSFER.HIS" \
  >/dev/null 2>err.txt {held}>&- &
converter=$!
await 60 err.txt "waiting for it" || fail "xferconv onto BINKLEY's day file did not wait: $(cat err.txt)"
cmp -s "$work/sample/TRANSFER.HIS" "$work/elsewhere/day.before" ||
  fail "xferconv replaced BINKLEY's day file under another's lock"
exec {held}>&-
wait "$converter" || fail "xferconv onto BINKLEY's day file: exit code $?"
[ "$(stat -c %s "$work/sample/TRANSFER.HIS")" -eq 48 ] || fail "xferconv onto BINKLEY's day file: not converted"

finish "output safety end-to-end"
