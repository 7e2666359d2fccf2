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
# new namespace, no memory both writable and executable). The same with the
# README's drop-in for a mailer directory of another user.
source "$(dirname "$0")/harness.bash"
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
enable=$(sed -n 's/^ *\(systemctl enable --now vamo-scan.timer\)$/\1/p' "$source/README.md")
[ -n "$enable" ] || fail "the README shows no 'systemctl enable --now vamo-scan.timer'"
grep -qF 'systemctl enable \-\-now vamo\-scan.timer' "$source/man/vamop.1" ||
  fail "vamop(1) shows no 'systemctl enable --now vamo-scan.timer'"
# --now would start it at once too: the runs below do what that start does.
${enable/systemctl enable --now/systemctl --root=$root enable} >"$work/enable.txt" 2>&1 ||
  fail "$enable: $(cat "$work/enable.txt")"
[ -L "$root/etc/systemd/system/timers.target.wants/$timer" ] || fail "$enable made no timers.target link"

# settings <key> <unit file> [drop-in]: each value of the [Service] key in
# the order systemd reads them, an empty value clearing those before it.
settings() {
  awk -v key="$1" '/^\[/ { on = ($0 == "[Service]") } on && index($0, key "=") == 1 {
                     value = substr($0, length(key) + 2); if (value == "") n = 0; else list[++n] = value }
                   END { for (i = 1; i <= n; i++) print list[i] }' "${@:2}"
}
setting() { settings "$@" | tail -n 1; }

# syscalls <filter words>: the system calls of filter sets and names.
syscalls() {
  local word
  for word in "$@"; do
    if [[ $word == @* ]]; then
      systemd-analyze syscall-filter "$word" | sed -n '2,$p' | grep -v '^ *#' | tr -d ' ' | grep . |
        while read -r inner; do syscalls "$inner"; done
    else
      echo "$word"
    fi
  done
}

# allowed <unit file> [drop-in]: the system calls the unit's filter lets
# through, with those systemd always allows.
allowed() {
  local filter list
  syscalls @default
  settings SystemCallFilter "$@" | {
    list=$(mktemp -p "$work")
    while read -r filter; do
      if [[ $filter == ~* ]]; then
        # shellcheck disable=SC2086
        grep -vxFf <(syscalls ${filter#\~}) "$list" >"$list.new"
        mv "$list.new" "$list"
      else
        # shellcheck disable=SC2086
        syscalls $filter >>"$list"
      fi
    done
    cat "$list"
  }
}

# start <what> <unit file> [drop-in]: the service started as systemd would,
# with the unit's /var/lib/vamo in $work/var-lib-vamo, the README's
# /fido/bink in $work/fido-bink and its user mapped by $users; its output in
# $work/out.txt and $work/err.txt, its trace in $work/trace.txt, its exit
# code in $code. Then what the trace shows against the sandbox.
place() {
  sed -e "s|/var/lib/vamo|$work/var-lib-vamo|g" -e "s|/fido/bink|$work/fido-bink|g" ${users:+-e "$users"}
}
start() {
  local what=$1 files=("${@:2}") user group home state directory
  local -a exec
  user=$(setting User "${files[@]}" | place)
  group=$(setting Group "${files[@]}" | place)
  read -ra exec < <(setting ExecStart "${files[@]}")
  directory=$(setting WorkingDirectory "${files[@]}" | place)
  local -a env=()
  while read -r line; do env+=("$line"); done < <(settings Environment "${files[@]}" | place)
  state=$(setting StateDirectory "${files[@]}")
  if [ -n "$state" ]; then
    state=$(echo "/var/lib/$state" | place)
    mkdir -p "$state" && chown -R "$user:$group" "$state"
  fi
  local groups=--clear-groups
  if home=$(getent passwd "$user"); then
    groups=--init-groups
    home=$(cut -d: -f6 <<<"$home")
  fi
  # The trace is written by the service's user.
  trace=$work/traces/trace.txt
  mkdir -p -m 1777 "$work/traces" && rm -f "$trace"
  (umask "$(setting UMask "${files[@]}")" && cd "$directory" &&
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin USER="$user" LOGNAME="$user" \
      HOME="${home:-/}" SHELL=/bin/sh "${env[@]}" \
      setpriv --reuid="$user" --regid="$group" $groups --no-new-privs \
      strace -f -qq -y -o "$trace" "$root${exec[0]}" "${exec[@]:1}" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
  [ -s "$trace" ] || { fail "$what: no trace of the run"; return; }

  local calls
  calls=$(sed -nE 's/^[0-9]+ +([a-z_0-9]+)\(.*/\1/p' "$trace" | sort -u)
  grep -vxFf <(allowed "${files[@]}") <<<"$calls" | sed 's/^/system call outside the filter: /' >"$work/outside.txt"
  # A call's files: the returned one, or each name with its directory.
  awk -v writable="$(setting ReadWritePaths "${files[@]}" | place) $state" -v scratch="$work" '
    function under(path, dirs,   n, i, d) { n = split(dirs, d, " ")
      for (i = 1; i <= n; i++) if (path == d[i] || index(path, d[i] "/") == 1) return 1; return 0 }
    function report(why, path) { print why ": " path }
    { sub(/^[0-9]+ +/, "") }
    /^(socket|socketpair)\(/ { report("socket", $0); next }
    /^(clone3?|unshare|setns)\(.*CLONE_NEW/ { report("new namespace", $0); next }
    /^(mmap|mprotect|pkey_mprotect)\(.*PROT_WRITE\|PROT_EXEC/ { report("writable and executable memory", $0); next }
    {
      call = $0; sub(/\(.*/, "", call)
      rest = $0; paths = ""
      if (match(rest, /^[a-z_0-9]+\([A-Z_0-9]*<[^>]*>, "[^"]*"/)) {
        base = rest; sub(/^[a-z_0-9]+\([A-Z_0-9]*</, "", base); sub(/>.*/, "", base)
        name = rest; sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
        paths = (name ~ /^\//) ? name : base "/" name
      } else if (match(rest, /^[a-z_0-9]+\("[^"]*"/)) {
        name = rest; sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
        paths = (name ~ /^\//) ? name : "'"$directory"'/" name
      } else if (match(rest, /^[a-z_0-9]+\([0-9]+<[^>]*>/)) {
        paths = rest; sub(/^[^<]*</, "", paths); sub(/>.*/, "", paths)
      }
      if (paths == "") next
      writes = call ~ /^(creat|rename|renameat2?|unlink|unlinkat|rmdir|mkdir|mkdirat|link|linkat|symlink|symlinkat|mknod|mknodat|truncate|ftruncate|chmod|fchmod|fchmodat|chown|fchown|fchownat|lchown|utime|utimes|utimensat|futimesat|setxattr|lsetxattr|fsetxattr)$/ ||
               (call ~ /^open(at|at2)?$/ && $0 ~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/)
      # The private /tmp takes anything but what stands for the system files
      # files here, under the scratch directory.
      if (writes && !under(paths, writable) && (under(paths, scratch) || !under(paths, "/tmp /var/tmp /dev/null")))
        report("written outside the writable places", paths)
      if (paths ~ /^\/(home|root|run\/user)(\/|$)/) report("ProtectHome", paths)
      if (paths ~ /^\/dev\// && paths !~ /^\/dev\/(null|zero|full|random|urandom|tty|pts\/.*|ptmx|shm\/.*|stdin|stdout|stderr|log)$/) report("PrivateDevices", paths)
      if (paths ~ /^\/proc\// && paths !~ /^\/proc\/(self|thread-self|[0-9]+)(\/|$)/) report("ProcSubset=pid", paths)
    }' "$trace" >>"$work/outside.txt"
  [ -s "$work/outside.txt" ] && fail "$what: outside the unit's sandbox: $(sort -u "$work/outside.txt" | head -8)"
  return 0
}

chmod 755 "$work"
unit=$units/$service
owner=$(setting User "$unit")
if [ "$(id -u)" -ne 0 ]; then
  echo "the service's runs need root (setpriv), skipped"
elif ! getent passwd "$owner" >/dev/null; then
  fail "no user $owner, whom the service runs as (the binkd package: tools/ensure-deps.sh test)"
else
  # The history of a sample mailer in the state directory the unit names.
  users=""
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
  users="s/^fido\$/$other/"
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
