#!/bin/bash
# Output never lands on a file VAMO reads or keeps: REPORT -F and vamocsv -o
# named onto each kept file of the sample, in another letter case, through
# "\" and "..", and through a link, are refused with exit code 1 and every
# byte stays. Then the rest of the same family: a FIFO as the status log, a
# small ulimit -f, a link planted as xferconv's part-written file, and
# xferconv converting in place a file only its owner may read.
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

finish "output safety end-to-end"
