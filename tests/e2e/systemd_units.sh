#!/bin/bash
# The systemd service and timer of the periodic scan, as cmake --install puts
# them under /usr and /usr/local: systemd-analyze verifies them with vamop and
# its manual page where that install put them, and rates the service's
# exposure as safe; installed, they are disabled, and the README's systemctl
# line enables the timer. No systemd runs here, so the service is started the
# way systemd starts it - its user with that user's groups, its environment,
# umask, state directory (made and handed to the user) and working directory,
# no new privileges - under strace: the scan works, and every system call,
# every file it writes and every file it opens fits the unit's sandbox (its
# system call filter; ProtectSystem=strict with the state directory the one
# writable place; ProtectHome, PrivateDevices, ProcSubset=pid; no socket, no
# new namespace, no memory both writable and executable; systemd_service.bash).
# The same with the README's drop-in for a mailer directory of another user.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/systemd_service.bash"
service=vamo-scan.service
timer=vamo-scan.timer

command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (tools/ensure-deps.sh test)"
command -v strace >/dev/null || fail "strace is missing (tools/ensure-deps.sh test)"
[ "$failures" -eq 0 ] || finish "systemd units"

# installed <prefix>: the build installed into $work/root<prefix> (DESTDIR),
# beside the system's own units, which systemd-analyze needs to verify ours.
installed() {
  root=$work/root${1//\//-}
  rm -rf "$root"
  DESTDIR=$root cmake --install "$build" --prefix "$1" >"$work/install.txt" 2>&1 ||
    fail "cmake --install --prefix $1: $(tail -3 "$work/install.txt")"
  units=$root$1/lib/systemd/system
  mkdir -p "$root/usr/lib/systemd/system"
  cp -rn /lib/systemd/system/. "$root/usr/lib/systemd/system/"
}

for prefix in /usr /usr/local; do
  installed "$prefix"
  for unit in $service $timer; do
    [ -f "$units/$unit" ] || fail "cmake --install --prefix $prefix: no $unit in $units"
  done
  grep -qx "ExecStart=$prefix/bin/vamop PACK --quiet" "$units/$service" ||
    fail "prefix $prefix: the service runs $(grep '^ExecStart=' "$units/$service")"
  MANPATH=$root$prefix/share/man systemd-analyze verify --root="$root" "$prefix/lib/systemd/system/$service" \
    "$prefix/lib/systemd/system/$timer" >"$work/verify.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] && [ ! -s "$work/verify.txt" ] ||
    fail "prefix $prefix: systemd-analyze verify, exit code $code: $(cat "$work/verify.txt")"
  systemd-analyze security --offline=yes --threshold=10 --root="$root" "$prefix/lib/systemd/system/$service" \
    >"$work/security.txt" 2>&1 ||
    fail "prefix $prefix: exposure above 1.0: $(grep -E '✗|Overall' "$work/security.txt")"
  for unit in $service $timer; do
    [ "$(systemctl --root="$root" is-enabled $unit 2>&1)" = "$(
      [ $unit = $timer ] && echo disabled || echo static)" ] ||
      fail "prefix $prefix: installed, $unit is $(systemctl --root="$root" is-enabled $unit 2>&1)"
  done
done
installed /usr

# The README's line that enables the timer, run on the installed tree.
enable=$(sed -n 's/^ *\(systemctl enable --now vamo-scan.timer\)$/\1/p' "$source/README.md" | head -n 1)
[ -n "$enable" ] || fail "the README shows no 'systemctl enable --now vamo-scan.timer'"
grep -qF 'systemctl enable \-\-now vamo\-scan.timer' "$source/man/vamop.1" ||
  fail "vamop(1) shows no 'systemctl enable --now vamo-scan.timer'"
# --now would start it at once too: the runs below do what that start does.
${enable/systemctl enable --now/systemctl --root=$root enable} >"$work/enable.txt" 2>&1 ||
  fail "$enable: $(cat "$work/enable.txt")"
[ -L "$root/etc/systemd/system/timers.target.wants/$timer" ] || fail "$enable made no timers.target link"

chmod 755 "$work"
unit=$units/$service
owner=$(setting User "$unit")
if [ "$(id -u)" -ne 0 ]; then
  echo "the service's runs need root (setpriv), skipped"
elif ! getent passwd "$owner" >/dev/null; then
  fail "no user $owner, whom the service runs as (the binkd package: tools/ensure-deps.sh test)"
else
  # The history of a sample mailer in the state directory the unit names;
  # the README's drop-in's /fido/bink in $work/fido-bink.
  places=(-e "s|/var/lib/vamo|$work/var-lib-vamo|g" -e "s|/fido/bink|$work/fido-bink|g")
  fresh
  mailer=$work/var-lib-vamo
  mv "$work/sample" "$mailer"
  start "the service" "$unit"
  [ "$code" -eq 0 ] || fail "the service: exit code $code: $(cat "$work/err.txt")"
  [ -s "$work/out.txt" ] && fail "the service said on standard output: $(head -3 "$work/out.txt")"
  [ "$(stat -c %U "$mailer/SAVEOUT.HIS" 2>/dev/null)" = "$owner" ] ||
    fail "the service: SAVEOUT.HIS is not $owner's: $(ls -l "$mailer" | head -5)"
  calls=$(stat -c %s "$mailer/SAVEOUT.HIS")
  # The timer's next start, the log unchanged: nothing new.
  start "the service again" "$unit"
  [ "$code" -eq 0 ] && [ "$(stat -c %s "$mailer/SAVEOUT.HIS")" = "$calls" ] ||
    fail "the service again: exit code $code, SAVEOUT.HIS $(stat -c %s "$mailer/SAVEOUT.HIS") bytes, not $calls"
  # A mailer directory without VAMO.CFG: the service fails, and says why.
  rm "$mailer/VAMO.CFG"
  start "the service without VAMO.CFG" "$unit"
  [ "$code" -ne 0 ] && grep -q "Can't find VAMO.CFG" "$work/err.txt" ||
    fail "the service without VAMO.CFG: exit code $code: $(cat "$work/err.txt" "$work/out.txt")"

  # The README's drop-in for a BinkleyTerm system in /fido/bink of user
  # fido: a user the system has no entry for stands for fido.
  awk '/^```ini$/ { on = 1; next } /^```/ { on = 0 } on' "$source/README.md" >"$work/override.conf"
  grep -q '^\[Service\]' "$work/override.conf" || fail "the README shows no drop-in for $service"
  other=47000
  while getent passwd "$other" >/dev/null || getent group "$other" >/dev/null; do other=$((other + 1)); done
  places+=(-e "s/^fido\$/$other/")
  fresh
  mailer=$work/fido-bink
  mv "$work/sample" "$mailer"
  chown -R "$other:$other" "$mailer"
  mkdir -p "$root/etc/systemd/system/$service.d"
  cp "$work/override.conf" "$root/etc/systemd/system/$service.d/"
  MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" "/usr/lib/systemd/system/$service" \
    >"$work/verify.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] && [ ! -s "$work/verify.txt" ] ||
    fail "with the README's drop-in: systemd-analyze verify, exit code $code: $(cat "$work/verify.txt")"
  start "the README's drop-in" "$unit" "$work/override.conf"
  [ "$code" -eq 0 ] || fail "the README's drop-in: exit code $code: $(cat "$work/err.txt")"
  [ "$(stat -c %u "$mailer/SAVEOUT.HIS" 2>/dev/null)" = "$other" ] ||
    fail "the README's drop-in: no SAVEOUT.HIS of the mailer's user: $(ls -ln "$mailer" | head -5)"
fi

finish "systemd units"
