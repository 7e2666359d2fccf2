# Starting vamo-scan.service the way systemd starts it, where no systemd
# runs: its user with that user's groups, its environment, umask, state
# directory (made and handed to the user) and working directory, no new
# privileges - under strace, and then what the trace shows against the
# unit's sandbox. Sourced after harness.bash by systemd_units.sh and
# walkthrough.bash. The caller sets $root (the installed tree the unit's
# ExecStart lies in) and $places (sed expressions that put the unit's paths
# and users into the scratch directory).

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
# its paths and user placed by $places; its output in $work/out.txt and
# $work/err.txt, its trace in $trace, its exit code in $code. Then what the
# trace shows against the sandbox.
place() { sed "${places[@]}"; }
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

