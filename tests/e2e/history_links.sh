#!/bin/bash
# The sysop keeps the history elsewhere and puts symbolic links to it in the
# mailer directory before the first scan, when the files are not there yet:
# the scans make and fill the files where the links lead, and every link
# stays a link - also after a scan without inbound calls, whose empty inbound
# file goes while its link stays for the next inbound call. Run by root in a
# directory its mailer's user owns, the same holds, as that user.
source "$(dirname "$0")/harness.bash"

# One outbound call, then (with "inbound") one inbound call too.
call_lines() {
  cat <<'EOF'
+ 02 Mar 10:00:00 BINK Begin, BinkleyTerm Version 2.50
+ 02 Mar 10:01:00 BINK Dialing 2:240/21
: 02 Mar 10:01:20 BINK Connect 16800/ARQ/HST
+ 02 Mar 10:01:22 BINK Garden Board (2:240/21@fidonet)
* 02 Mar 10:02:40 BINK CPS: 1147 (32958 bytes)
* 02 Mar 10:02:40 BINK Sent-Z 2B318E46.MO0
* 02 Mar 10:02:41 BINK End of connection attempt
EOF
  [ "$1" = inbound ] && cat <<'EOF'
# 02 Mar 11:00:00 BINK Ring
: 02 Mar 11:00:10 BINK Connect 14400/ARQ/V32BIS
+ 02 Mar 11:00:12 BINK Silver Point (2:240/14)
* 02 Mar 11:01:12 BINK CPS: 1162 (11505 bytes)
* 02 Mar 11:01:12 BINK Received-Z ECE711C6.PKT
* 02 Mar 11:01:13 BINK End of connection attempt
EOF
  return 0
}

# links_hold <what>: each history name is still a link, and leads to a file
# of whole records.
links_hold() {
  for name in SAVEOUT.HIS TRANSFER.HIS SAVEIN.HIS; do
    [ -L "$work/sample/$name" ] || fail "$1: $name is no longer a link"
  done
  [ -s "$work/history/SAVEOUT.HIS" ] || fail "$1: no outbound call where the link leads"
  [ -s "$work/history/TRANSFER.HIS" ] || fail "$1: no day where the link leads"
}

owner=
if [ "$(id -u)" -eq 0 ]; then
  owner=47000
  while getent passwd "$owner" >/dev/null || getent group "$owner" >/dev/null; do
    owner=$((owner + 1))
  done
  chmod 755 "$work"
fi

for who in self owner; do
  [ "$who" = owner ] && [ -z "$owner" ] && break
  fresh
  rm -f "$work/sample/TRANSFER.HIS"
  rm -rf "$work/history"
  mkdir "$work/history"
  for name in SAVEOUT.HIS TRANSFER.HIS SAVEIN.HIS; do
    ln -s "../history/$name" "$work/sample/$name"
  done
  call_lines outbound >"$work/sample/BINKLEY.LOG"
  [ "$who" = owner ] && chown -R -h "$owner:$owner" "$work/sample" "$work/history"

  run "$work/sample" PACK
  [ "$code" -eq 0 ] || fail "$who, links to files not there yet: exit code $code ($(cat "$work/err.txt"))"
  links_hold "$who, first scan"
  [ -e "$work/history/SAVEIN.HIS" ] && fail "$who: an empty inbound file was left where the link leads"

  call_lines inbound >"$work/sample/BINKLEY.LOG"
  run "$work/sample" PACK
  [ "$code" -eq 0 ] || fail "$who, the first inbound call: exit code $code ($(cat "$work/err.txt"))"
  links_hold "$who, second scan"
  [ "$(stat -c %s "$work/history/SAVEIN.HIS" 2>/dev/null)" = 29 ] ||
    fail "$who: the inbound call did not go where the link leads"
  if [ "$who" = owner ]; then
    strangers=$(find "$work/history" ! -user "$owner")
    [ -z "$strangers" ] || fail "root's scans made files the user does not own: $strangers"
  fi
done

finish "history links"
