#!/bin/bash
# Root's crontab runs the programs in a mailer directory its mailer's user
# owns. Whatever that user plants there - links to root's files, symbolic or
# hard, a forged scan journal - root's run reaches only what the user could
# write anyway, and every file it makes belongs to the user, whose own runs go
# on working. A directory root owns but others may write is refused. Only
# root can show this.
source "$(dirname "$0")/harness.bash"

[ "$(id -u)" -eq 0 ] || finish "root works as the owner (needs root, skipped)"
command -v setpriv >/dev/null || finish "root works as the owner (no setpriv, skipped)"

# A user and a group the system has no entry for: the mailer's user.
owner=47000
while getent passwd "$owner" >/dev/null || getent group "$owner" >/dev/null; do
  owner=$((owner + 1))
done
as_owner=(setpriv "--reuid=$owner" "--regid=$owner" --clear-groups)
chmod 755 "$work"

# run_as_owner <directory> <arguments...>: vamop as the mailer's user.
run_as_owner() {
  local dir=$1
  shift
  (cd "$dir" && BINKLEY="$dir" "${as_owner[@]}" "$bin" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
}

# owned_sample: the sample mailer directory in $work/sample, all of it the
# mailer's user's.
owned_sample() {
  fresh
  chown -R "$owner:$owner" "$work/sample"
}

# Files of root that the user may not write: in a directory only root may
# enter, and one root's alone beside the mailer directory (for hard links).
mkdir -m 700 "$work/root"
secret() {
  head -c "$2" /dev/zero | tr '\0' 'R' >"$work/root/$1"
  chmod 600 "$work/root/$1"
}
digest() { sha256sum "$work/root"/* | sha256sum; }

# A scan as root, first undisturbed: it works, and all it makes is the user's.
owned_sample
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "PACK as root: exit code $code ($(cat "$work/err.txt"))"
grep -q "^Scanned .* inbound calls" "$work/out.txt" || fail "PACK as root: no scan line"
strangers=$(find "$work/sample" ! -user "$owner" -o ! -group "$owner")
[ -z "$strangers" ] || fail "root's scan left files the user does not own: $strangers"
# The user's own run goes on where root's ended.
printf '%s\n' "$(tail -n 5 "$work/sample/BINKLEY.LOG")" >>"$work/sample/BINKLEY.LOG"
run_as_owner "$work/sample" PACK
[ "$code" -eq 0 ] || fail "the user's PACK after root's: exit code $code ($(cat "$work/err.txt"))"
[ -e "$work/sample/SCANJRNL.VAM" ] && fail "the user's PACK after root's left a journal"
# So are the files the exports and the converter make.
printf '\x46\x35\x02\x00%020d' 0 >"$work/sample/OLD.HIS"
chown "$owner:$owner" "$work/sample/OLD.HIS"
(cd "$work/sample" && export BINKLEY="$work/sample" && "$build/vamocsv" SAVEIN.HIS -o in.csv &&
  "$build/vamohtml" -o page.html && "$build/xferconv" OLD.HIS NEW.HIS) >/dev/null 2>"$work/err.txt" ||
  fail "the exports and the converter as root: $(cat "$work/err.txt")"
for made in in.csv page.html NEW.HIS; do
  [ "$(stat -c %u:%g "$work/sample/$made" 2>/dev/null)" = "$owner:$owner" ] ||
    fail "$made made by root is not the user's"
done

# Links to root's files at the names of the history, with and without a
# journal forged to roll chosen bytes onto them.
for how in symbolic hard; do
  for journal in none forged; do
    name="$how links, journal $journal"
    owned_sample
    rm -f "$work/root"/*
    secret in 58
    secret out 87
    secret days 240
    for file in "SAVEIN.HIS in" "SAVEOUT.HIS out" "TRANSFER.HIS days"; do
      set -- $file
      rm -f "$work/sample/$1"
      if [ "$how" = symbolic ]; then
        ln -s "$work/root/$2" "$work/sample/$1"
      else
        ln "$work/root/$2" "$work/sample/$1"
      fi
    done
    if [ "$journal" = forged ]; then
      "$build/journal_forger" "$work/sample" 88 || fail "$name: no journal forged"
      chown "$owner:$owner" "$work/sample/SCANJRNL.VAM"
    fi
    before=$(digest)
    run "$work/sample" PACK
    [ "$code" -ne 0 ] || fail "$name: root's PACK ended well"
    grep -q "SAVE.*HIS" "$work/err.txt" || fail "$name: not said: $(cat "$work/err.txt")"
    [ "$(digest)" = "$before" ] || fail "$name: root's files were changed"
  done
done

# BINKLEY.SCD as a link to a file of root's: GLANCE leaves it alone.
for how in symbolic hard; do
  owned_sample
  rm -f "$work/root"/*
  secret scd 40
  rm "$work/sample/BINKLEY.SCD"
  if [ "$how" = symbolic ]; then
    ln -s "$work/root/scd" "$work/sample/BINKLEY.SCD"
  else
    ln "$work/root/scd" "$work/sample/BINKLEY.SCD"
  fi
  before=$(digest)
  run "$work/sample" GLANCE
  grep -q "BINKLEY.SCD" "$work/err.txt" || fail "GLANCE through a $how link: not said"
  [ "$(digest)" = "$before" ] || fail "GLANCE wrote through a $how link to root's file"
done

# A directory root owns and others may write has nobody to work as: one line,
# exit code 1, nothing made there.
fresh
chmod 775 "$work/sample"
chgrp "$owner" "$work/sample"
ls "$work/sample" >"$work/names.txt"
run "$work/sample" PACK
[ "$code" -eq 1 ] || fail "group-writable root directory: exit code $code"
grep -q "^Won't work as root in $work/sample: " "$work/err.txt" ||
  fail "group-writable root directory: $(cat "$work/err.txt")"
cmp -s "$work/names.txt" <(ls "$work/sample") || fail "group-writable root directory: files made"
# Root's own directory below root's own directories: root works as root.
chmod 755 "$work/sample"
run "$work/sample" PACK
[ "$code" -eq 0 ] || fail "root's own directory: exit code $code ($(cat "$work/err.txt"))"
[ "$(stat -c %u "$work/sample/SAVEOUT.HIS")" = 0 ] || fail "root's own directory: not root's history"

finish "root works as the owner"
