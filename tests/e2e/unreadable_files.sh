#!/bin/bash
# Files that are there but cannot be read are said with the reason, not as
# missing, and the run fails: VAMO.CFG, the status log, xferconv's old file.
# Permissions mean nothing to root, so as root the programs run as nobody
# (setpriv); without setpriv the test has nothing to show and passes.
source "$(dirname "$0")/harness.bash"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || finish "unreadable files (no setpriv, skipped)"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# A directory nobody may enter, with one file it may not read.
place=$(mktemp -d /tmp/vamo-unreadable.XXXXXX)
trap 'rm -rf "$work" "$place"' EXIT
"$build/vamosample" "$place" >/dev/null || fail "vamosample could not write the sample"
chmod -R a+rwX "$place"
chmod 755 "$place"

as() { (cd "$place" && BINKLEY="$place" "${as_user[@]}" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt"); code=$?; }

chmod 000 "$place/VAMO.CFG"
as "$bin" VIEW PACK
[ "$code" -eq 1 ] || fail "unreadable VAMO.CFG: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't read $place/VAMO.CFG: Permission denied" ] ||
  fail "unreadable VAMO.CFG: errors '$(cat "$work/err.txt")'"
chmod 644 "$place/VAMO.CFG"

# A scan takes the history's lock before it reads the log, so here the
# directory is one nobody may write, as a mailer directory is for vamop.
chmod 777 "$place"
chmod 000 "$place/BINKLEY.LOG"
as "$bin" PACK -q
[ "$code" -eq 1 ] || fail "unreadable log: exit code $code"
[ "$(cat "$work/err.txt")" = "Can't read $place/BINKLEY.LOG: Permission denied" ] ||
  fail "unreadable log: errors '$(cat "$work/err.txt")'"
[ -s "$work/out.txt" ] && fail "unreadable log with -q: output '$(cat "$work/out.txt")'"
chmod 644 "$place/BINKLEY.LOG"
chmod 755 "$place"

chmod 000 "$place/TRANSFER.HIS"
as "$build/xferconv" TRANSFER.HIS NEW.HIS
[ "$code" -eq 5 ] || fail "xferconv unreadable: exit code $code"
[ "$(cat "$work/err.txt")" = "Runtime error 5
xferconv: TRANSFER.HIS: Permission denied" ] || fail "xferconv unreadable: errors '$(cat "$work/err.txt")'"
[ -e "$place/NEW.HIS" ] && fail "xferconv unreadable: NEW.HIS written"

finish "unreadable files"
