# The README's "Try it on a sample" and "Set up your own system" as a new
# sysop follows them, with the programs of one directory (the build's, or
# the package's) and its example files. Sourced after harness.bash, by
# setup_walkthrough.sh and install.sh.

readme=$source/README.md
# section <heading>: the lines of the README from the heading to the next one
# of its level.
section() { awk -v h="$1" '$0 == h { on = 1; next } on && /^## / { exit } on' "$readme"; }
# blocks <heading> <language>: the lines of the fenced blocks of that
# language in the section, their indentation taken off.
blocks() {
  section "$1" |
    awk -v lang="$2" '/^ *```/ { if (on) { on = 0 } else if ($0 ~ "```" lang "$") { on = 1 }; next }
                      on { sub(/^ +/, ""); print }'
}

# try_sample <bin directory> <what>: the sample's block in a scratch /tmp/fido;
# each command works, the scan says its line, names each unpriced node once
# and counts the calls, and xferconv turns the old day file into the new.
try_sample() {
  local bindir=$1 what=$2 try=$work/try
  rm -rf "$try" && mkdir -p "$try"
  blocks "## Try it on a sample" sh >"$try/block.sh"
  [ -s "$try/block.sh" ] || { fail "$what: no sh block in 'Try it on a sample'"; return; }
  sed "s|/tmp/fido|$try/fido|g" "$try/block.sh" >"$try/run.sh"
  (cd "$try" && PATH="$bindir:/usr/bin:/bin" bash -e "$try/run.sh" </dev/null >"$try/out.txt" \
    2>"$try/err.txt")
  local code=$?
  [ "$code" -eq 0 ] || { fail "$what: the sample's block stopped with exit code $code: $(tail -3 "$try/err.txt")"; return; }
  grep -qE "^Scanned [0-9.]+ new log lines: " "$try/out.txt" || fail "$what: the sample's scan said no 'Scanned' line"
  local calls nodes
  calls=$(grep -c "^Can't find entry in Phonetable of VAMO.CFG!$" "$try/err.txt")
  nodes=$(grep '^Please check for ' "$try/err.txt" | sort -u | wc -l)
  [ "$calls" -gt 0 ] && [ "$calls" -eq "$(grep -c '^Please check for ' "$try/err.txt")" ] ||
    fail "$what: the unpriced calls are not named each: $(grep '^Please check' "$try/err.txt" | head -5)"
  grep -qE "^The Phonetable warning applied to $calls calls of $nodes systems" "$try/err.txt" ||
    fail "$what: no count of the unpriced calls: $(tail -2 "$try/err.txt")"
  local fido=$try/fido
  [ -s "$fido/SUMMARY.REP" ] || fail "$what: the sample's block wrote no SUMMARY.REP"
  [ "$(($(wc -l <"$fido/outgoing.csv") - 1))" -eq $(($(stat -c %s "$fido/SAVEOUT.HIS") / 29)) ] ||
    fail "$what: the sample's outgoing.csv does not hold every outbound call"
  # The scan adds the log's days to TRANSFER.HIS after the days the sample began with.
  cmp -s "$fido/OLDXFER.NEW" <(head -c "$(stat -c %s "$fido/OLDXFER.HIS")" "$fido/TRANSFER.HIS") ||
    fail "$what: xferconv made of OLDXFER.HIS something else than the sample's first days"
}

# set_up <bin directory> <examples directory> <what> [absolute]: the
# walkthrough's sh blocks in one shell, in a mailer directory made by
# vamosample without VAMO.CFG and the day files (the walkthrough copies the
# one, the scan writes the other), then each crontab line as cron runs it.
# With "absolute", BINKLEY.CFG names its nodelist by a whole path elsewhere.
set_up() {
  local bindir=$1 examples=$2 what=$3 place=$work/setup
  rm -rf "$place" && mkdir -p "$place/fido"
  blocks "## Set up your own system" sh >"$place/walkthrough.sh"
  blocks "## Set up your own system" crontab >"$place/crontab"
  [ -s "$place/walkthrough.sh" ] || { fail "$what: no sh block in 'Set up your own system'"; return; }
  [ -s "$place/crontab" ] || { fail "$what: no crontab block in 'Set up your own system'"; return; }

  # What the mailer has in its directory before VAMO comes: its
  # configuration, its status log of three weeks, its compiled nodelist and
  # schedule file.
  local mailer=$place/fido/bink
  "$bindir/vamosample" "$mailer" >/dev/null || { fail "$what: vamosample could not write the mailer's files"; return; }
  rm -f "$mailer/VAMO.CFG" "$mailer/TRANSFER.HIS" "$mailer/OLDXFER.HIS"
  if [ "${4:-}" = absolute ]; then
    mv "$mailer/NODELIST" "$place/nodelist"
    sed -i "s|^Nodelist .*|Nodelist    $place/nodelist/|" "$mailer/BINKLEY.CFG"
  fi

  # The README's paths, put into the scratch directory.
  place_paths() {
    sed -e "s|/usr/share/doc/vamo/examples|$examples|g" -e "s|/usr/bin/vamop|$bindir/vamop|g" \
      -e "s|/fido/bink|$mailer|g" "$1"
  }
  place_paths "$place/walkthrough.sh" >"$place/run.sh"
  (cd "$place" && PATH="$bindir:/usr/bin:/bin" bash -e "$place/run.sh" </dev/null >"$place/out.txt" \
    2>"$place/err.txt")
  local code=$?
  [ "$code" -eq 0 ] || { fail "$what: the walkthrough stopped with exit code $code: $(tail -3 "$place/err.txt")"; return; }
  grep -qE "^Scanned [0-9.]+ new log lines: [0-9]+ outbound and [0-9]+ inbound calls over [0-9]+ days$" \
    "$place/out.txt" || fail "$what: the first scan said no 'Scanned' line: $(cat "$place/out.txt")"
  grep -qi "^statuslog" "$place/out.txt" || fail "$what: the grep of BINKLEY.CFG showed no StatusLog line"
  [ "$(grep -ciE '^nodex\.(ndx|dat)$' "$place/out.txt")" -eq 2 ] ||
    fail "$what: the nodelist check did not show NODEX.NDX and NODEX.DAT: $(cat "$place/out.txt" | head -5)"
  for file in VAMO.CFG SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS SUMMARY.REP outgoing.csv; do
    [ -s "$mailer/$file" ] || fail "$what: after the walkthrough $file is missing or empty"
  done
  [ "$(($(wc -l <"$mailer/outgoing.csv") - 1))" -eq $(($(stat -c %s "$mailer/SAVEOUT.HIS") / 29)) ] ||
    fail "$what: outgoing.csv does not hold every outbound call"

  # The crontab lines, as cron runs them: sh -c in the home directory, with
  # little more than PATH set. A good run says nothing, so cron mails
  # nothing; the report and the bulletins land in the mailer directory.
  rm -f "$mailer/SUMMARY.REP"
  place_paths "$place/crontab" | grep -v '^#' | grep . >"$place/cron.lines"
  while read -r _ _ _ _ _ command; do
    (cd "$place" && env -i HOME="$place" SHELL=/bin/sh PATH=/usr/bin:/bin sh -c "$command" </dev/null \
      >"$place/cron.txt" 2>&1)
    code=$?
    [ "$code" -eq 0 ] || fail "$what: cron line '$command': exit code $code"
    [ ! -s "$place/cron.txt" ] || fail "$what: cron line '$command' would mail: $(head -3 "$place/cron.txt")"
  done <"$place/cron.lines"
  for file in SUMMARY.REP MAILI.ASC MAILO.ASC; do
    [ -s "$mailer/$file" ] || fail "$what: the cron lines wrote no $file"
  done
}

source "$(dirname "${BASH_SOURCE[0]}")/systemd_service.bash"

# binkd_set_up <bin directory> <installed tree> <what>: the walkthrough of
# "Set up a binkd system" as root in one shell, on scratch copies of what
# Debian's binkd package has: its binkd.cfg and binkd.inc with their owners
# and modes, its log directory (ftn's, group adm, 0750) holding a log of a
# month of a busy system (binkd_log_generator of the build). The scan says
# every session the log holds and leaves ftn's history; systemctl enables
# the timer in the installed tree, and the service, started as systemd
# would after one more session, records it as ftn, quietly, in its sandbox.
binkd_set_up() {
  local bindir=$1 tree=$2 what=$3 place=$work/binkd-setup
  if [ "$(id -u)" -ne 0 ]; then
    echo "$what: the binkd walkthrough is run as root, skipped"
    return
  fi
  getent passwd ftn >/dev/null && [ -f /etc/binkd/binkd.cfg ] && [ -f /etc/binkd/binkd.inc ] ||
    { fail "$what: no binkd package here (user ftn, /etc/binkd): tools/ensure-deps.sh test"; return; }
  rm -rf "$place" && mkdir -p "$place/etc/binkd" "$place/var/log/binkd" "$place/var/lib"
  chmod 755 "$work" "$place" "$place/etc" "$place/var" "$place/var/log"
  local here=(-e "s|/etc/binkd|$place/etc/binkd|g" -e "s|/var/log/binkd|$place/var/log/binkd|g"
    -e "s|/var/lib/vamo|$place/var/lib/vamo|g")
  sed "${here[@]}" /etc/binkd/binkd.cfg >"$place/etc/binkd/binkd.cfg"
  cp -p /etc/binkd/binkd.inc "$place/etc/binkd/"
  local log=$place/var/log/binkd/binkd year month day
  read -r year month day < <(date -d yesterday '+%Y %-m %-d')
  "$build/binkd_log_generator" "$log" 3000 30 "$year" "$month" "$day" >"$place/tally.txt"
  chown ftn:ftn "$log" && chown ftn:adm "$place/var/log/binkd" && chmod 750 "$place/var/log/binkd"

  blocks "## Set up a binkd system" sh | sed "${here[@]}" >"$place/run.sh"
  [ -s "$place/run.sh" ] || { fail "$what: no sh block in 'Set up a binkd system'"; return; }
  # No systemd runs here: systemctl enables the timer in the installed tree;
  # what its start does is done below.
  cat >"$place/systemctl" <<SYSTEMCTL
#!/bin/sh
[ "\$*" = "enable --now vamo-scan.timer" ] || { echo "systemctl \$*: not in the walkthrough" >&2; exit 1; }
exec $(command -v systemctl) --root="$tree" enable vamo-scan.timer
SYSTEMCTL
  chmod 755 "$place/systemctl"
  (cd "$place" && PATH="$place:$bindir:/usr/bin:/bin" bash -e "$place/run.sh" </dev/null \
    >"$place/out.txt" 2>"$place/err.txt")
  local code=$?
  [ "$code" -eq 0 ] ||
    { fail "$what: the binkd walkthrough stopped with exit code $code: $(tail -3 "$place/err.txt")"; return; }
  grep -qx "log $log" "$place/out.txt" || fail "$what: the grep of binkd.cfg showed no log line"
  grep -q "^drwxr-x--- .* ftn adm .* $place/var/log/binkd$" "$place/out.txt" &&
    grep -q "^-rw------- .* ftn ftn .* $place/etc/binkd/binkd.inc$" "$place/out.txt" ||
    fail "$what: ls did not show who may read the log: $(grep "$place" "$place/out.txt")"
  local outbound inbound mailer=$place/var/lib/vamo
  read -r _ outbound _ inbound _ <"$place/tally.txt"
  # The scan's counts have a dot every three digits.
  dotted() { sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|\.\)/\1.\2\3/' -e 'ta' <<<"$1"; }
  local said="$(dotted "$outbound") outbound and $(dotted "$inbound") inbound calls over 3[01] days"
  grep -qE "^Scanned [0-9.]+ new log lines: $said$" "$place/out.txt" ||
    fail "$what: the first scan did not say the log's sessions ($(cat "$place/tally.txt")):" \
      "$(grep Scanned "$place/out.txt")"
  for file in SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS SUMMARY.REP; do
    [ "$(stat -c %U "$mailer/$file" 2>/dev/null)" = ftn ] || fail "$what: $file is not ftn's: $(ls -l "$mailer")"
  done
  [ -L "$tree/etc/systemd/system/timers.target.wants/vamo-scan.timer" ] ||
    fail "$what: the walkthrough's systemctl line enabled no timer"

  # The timer's start after one more session, as it lands in the log.
  local stamp
  stamp=$(LC_ALL=C date '+%d %b')
  printf '%s\n' "+ $stamp 00:00:01 [32001] incoming session with appended.example [203.0.113.250]" \
    "+ $stamp 00:00:40 [32001] done (from 2:5020/1500@fidonet, OK, S/R: 0/0 (0/0 bytes))" >>"$log"
  root=$tree
  places=("${here[@]}")
  start "$what: the timer's scan" "$tree/usr/lib/systemd/system/vamo-scan.service"
  [ "$code" -eq 0 ] && [ ! -s "$work/out.txt" ] ||
    fail "$what: the timer's scan: exit code $code: $(cat "$work/out.txt" "$work/err.txt")"
  [ $(($(stat -c %s "$mailer/SAVEIN.HIS") / 29)) -eq $((inbound + 1)) ] ||
    fail "$what: the timer's scan did not record the new session"
}
