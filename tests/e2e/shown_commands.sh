#!/bin/bash
# The examples of the manual pages, of vamop --help and of the README's
# nodelist section that no other test runs, as they are written there: a
# scratch mailer directory stands for /fido/bink, a scratch directory for
# /srv/bbs and for the web server's.
source "$(dirname "$0")/harness.bash"
export PATH=$build:$PATH

fresh
dir=$work/sample
mkdir -p "$work/bbs" "$work/www"

# vamop(1): the nightly cron lines. Under -q/--quiet a good run writes nothing
# on standard output (the sample's unpriced nodes are warned of on errors).
(BINKLEY=$dir && export BINKLEY && cd "$dir" && vamop PACK --quiet) >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || fail "vamop PACK --quiet: exit code $code: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "vamop PACK --quiet said: $(cat "$work/out.txt")"
[ -s "$dir/SAVEOUT.HIS" ] || fail "vamop PACK --quiet: no calls recorded"
(cd "$dir" && BINKLEY=$dir vamop SUMMARY BULLETIN "/D$work/bbs" GLANCE -q) >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || fail "vamop SUMMARY BULLETIN /D GLANCE -q: exit code $code: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "vamop SUMMARY BULLETIN /D GLANCE -q said: $(cat "$work/out.txt")"
[ -s "$dir/SUMMARY.REP" ] || fail "the cron line wrote no SUMMARY.REP"
for bulletin in MAILI.ASC MAILI.ANS MAILO.ASC MAILO.ANS; do
  [ -s "$work/bbs/$bulletin" ] || fail "the cron line wrote no $bulletin into the /D directory"
done

# The traffic reports of vamop(1) and of vamop --help, a line per call.
run "$dir" --help
grep -qF 'example: vamop REPORT 2:240/5 -M3 -P3 -D' "$work/out.txt" ||
  fail "vamop --help no longer shows its REPORT example"
for example in '2:240/ 2_240_.REP' '2:240/5 2_240_5.REP'; do
  read -r node file <<<"$example"
  run "$dir" REPORT "$node" -M3 -P3 -D
  [ "$code" -eq 0 ] || fail "vamop REPORT $node -M3 -P3 -D: exit code $code: $(cat "$work/err.txt")"
  [ -s "$dir/$file" ] || fail "vamop REPORT $node -M3 -P3 -D: no $file in $(ls "$dir")"
done

# vamohtml(1) and the README: a fresh page after each scan, from cron, as
# cron runs the line (sh -c, a bare environment); silent when all is well.
cron_line=$(sed -n 's|^ *\*/30 \* \* \* \* ||p' "$source/README.md")
[ "$cron_line" = "$(sed -n 's|^ *\*/30 \* \* \* \* ||p' "$source/man/vamohtml.1" | sed 's/\\-/-/g')" ] ||
  fail "the README and vamohtml(1) show other cron lines"
cron_line=${cron_line//\/fido\/bink/"$dir"}
cron_line=${cron_line//\/var\/www\/html/"$work/www"}
env -i HOME="$work" SHELL=/bin/sh PATH="$build:/usr/bin:/bin" sh -c "$cron_line" </dev/null >"$work/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "cron line '$cron_line': exit code $code: $(cat "$work/out.txt")"
[ -s "$work/out.txt" ] && fail "cron line '$cron_line' would mail: $(head -3 "$work/out.txt")"
grep -q '</html>' "$work/www/mail.html" || fail "cron line '$cron_line': no whole page"

# xferconv(1) and the README: convert, then take the old file's name.
mkdir "$work/old" && cd "$work/old" || exit 1
counters='\x03\x00\x05\x00\x01\x00\x0c\x00\x04\x00\x09\x00\x40\xe2\x01\x00\x10\x27\x00\x00'
printf "\x46\x35\x02\x00$counters" >TRANSFER.HIS  # 15.3.1996 in the old layout
xferconv TRANSFER.HIS TRANSFER.NEW >"$work/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "xferconv TRANSFER.HIS TRANSFER.NEW: exit code $code: $(cat "$work/out.txt")"
mv TRANSFER.NEW TRANSFER.HIS || fail "mv TRANSFER.NEW TRANSFER.HIS failed"
[ "$(record_dates TRANSFER.HIS 24)" = 19960315 ] || fail "the converted day file holds no 15.3.1996"

# The README's nodelist compiler, in a copy of the repository's examples:
# the sample's compiled nodelist is what it writes.
mkdir "$work/repository" && cp -r "$source/examples" "$work/repository/" && cd "$work/repository" || exit 1
rm examples/NODELIST/NODEX.*
ln -s "$build" build
build/nodelist_compiler compile examples/NODELIST/NODELIST.TXT examples/NODELIST >"$work/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "nodelist_compiler compile: exit code $code: $(cat "$work/out.txt")"
for file in NODEX.DAT NODEX.NDX; do
  cmp -s "examples/NODELIST/$file" "$source/examples/NODELIST/$file" ||
    fail "nodelist_compiler compile: $file differs from the sample's"
done

finish "shown commands"
