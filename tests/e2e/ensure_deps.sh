#!/bin/bash
# tools/ensure-deps.sh while another apt holds the lock of the package lists
# (an unattended upgrade's apt-get update): it waits for the lock and then
# installs what is missing, instead of failing at once; once its time is
# up, or on any other failure, it says apt's words and fails. apt-get and
# dpkg-query are stand-ins in PATH that play apt and one missing package,
# so the machine's own apt is never touched. The script installs only as
# root: as another user there is nothing to wait for and the test passes.
source "$(dirname "$0")/harness.bash"
[ "$(id -u)" -eq 0 ] || finish "tools/ensure-deps.sh waits for apt's lock (not root, skipped)"

stand_in=$work/bin
mkdir -p "$stand_in"
# Every package is installed but lintian.
cat >"$stand_in/dpkg-query" <<'STAND_IN'
#!/bin/bash
[ "${!#}" = lintian ] && exit 1
echo "install ok installed"
STAND_IN
# apt-get: while the file "locked" is there, update fails as apt does when
# another apt holds the lists' lock; every call is written to apt.log.
cat >"$stand_in/apt-get" <<STAND_IN
#!/bin/bash
if [[ " \$* " == *" update "* ]] && [ -e "$work/locked" ]; then
  echo "update under the lock" >>"$work/apt.log"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
[ -e "$work/broken" ] && { echo "E: The repository is broken" >&2; exit 100; }
echo "\$*" >>"$work/apt.log"
STAND_IN
chmod +x "$stand_in/dpkg-query" "$stand_in/apt-get"
deps() { PATH="$stand_in:$PATH" "$source/tools/ensure-deps.sh" test </dev/null >"$work/out.txt" 2>"$work/err.txt"; }

# The lock is let go of once the script has met it: the script goes on.
touch "$work/locked"
deps &
script=$!
await 120 "$work/apt.log" "update under the lock" || fail "the script never ran apt-get update"
rm -f "$work/locked"
wait "$script"
code=$?
[ "$code" -eq 0 ] || fail "lock let go of: exit code $code: $(cat "$work/err.txt")"
grep -qx "Waiting for another apt to let go of the package lists..." "$work/err.txt" ||
  fail "lock let go of: not said that it waits: $(cat "$work/err.txt")"
grep -qE '^-o DPkg::Lock::Timeout=[0-9]+ update -qq$' "$work/apt.log" ||
  fail "lock let go of: no apt-get update after the lock: $(cat "$work/apt.log")"
grep -qE '^-o DPkg::Lock::Timeout=[0-9]+ install -y -qq lintian$' "$work/apt.log" ||
  fail "lock let go of: lintian not installed, waiting for dpkg's lock: $(cat "$work/apt.log")"

# A lock held longer than the script may wait, and a failure that is no
# lock: apt's words, exit code not 0, nothing installed.
for case in locked broken; do
  rm -f "$work/apt.log" "$work/locked" "$work/broken"
  touch "$work/$case"
  VAMO_APT_LOCK_WAIT=0 deps
  code=$?
  [ "$code" -ne 0 ] || fail "$case: exit code 0"
  grep -q '^E: ' "$work/err.txt" || fail "$case: apt's words not said: $(cat "$work/err.txt")"
  grep -q install "$work/apt.log" 2>/dev/null && fail "$case: installed after all"
done
rm -f "$work/locked" "$work/broken"

finish "tools/ensure-deps.sh waits for apt's lock"
