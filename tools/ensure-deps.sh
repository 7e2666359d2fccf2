#!/usr/bin/env bash
# Installs the Debian packages a command needs, when run as root; otherwise
# prints the apt-get line and fails.
#
#   tools/ensure-deps.sh demo      building and running the programs (make demo)
#   tools/ensure-deps.sh test      building and running every test (make test)
#   tools/ensure-deps.sh package   building the .deb (make package)
#   tools/ensure-deps.sh --list demo|test|package   only print the packages
set -euo pipefail

# The demo and a plain build: compiler, CMake, Ninja, ncurses, and zlib for
# the logs logrotate compressed.
demo=(cmake ninja-build g++ libncurses-dev zlib1g-dev)
# cpack's dependency search (dpkg-shlibdeps, file) and the strip of the programs.
package=("${demo[@]}" dpkg-dev binutils file)
# The tests: GoogleTest, the benchmarks, the fuzzers (clang), the viewer in
# tmux, dates under faketime, the manual pages, the package with lintian, and
# the web page parsed (xmllint), rendered and printed (headless Chromium, the
# PDF read by pdftotext), runs in other time zones (tzdata), the scan
# benchmark's peak memory (GNU time), the systemd units verified (systemd-analyze)
# and their service run as binkd's user (the binkd package) under strace, real
# binkd mailers on the loopback.
test=("${package[@]}" clang libgtest-dev libbenchmark-dev tmux faketime groff-base man-db fakeroot lintian
  libxml2-utils chromium poppler-utils tzdata time systemd binkd strace)

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
case "${1:-test}" in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${test[@]}") ;;
  package) packages=("${package[@]}") ;;
  *) echo "usage: $0 [--list] demo|test|package" >&2; exit 2 ;;
esac
if $list; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# Another apt or dpkg (an unattended upgrade, a second make) may hold the
# package locks: apt waits for dpkg's up to this many seconds instead of
# giving up at once.
wait_seconds=${VAMO_APT_LOCK_WAIT:-600}
lock_wait=(-o "DPkg::Lock::Timeout=$wait_seconds")

# apt-get update takes the lock of the package lists, for which apt itself
# does not wait: it is tried again every few seconds while another apt
# holds that lock, as long as apt waits for dpkg's.
update_lists() {
  local waited=0 said
  while :; do
    said=$(apt-get "${lock_wait[@]}" update -qq 2>&1) && { [ -z "$said" ] || echo "$said"; return 0; }
    if ! grep -q 'Could not get lock' <<<"$said" || [ "$waited" -ge "$wait_seconds" ]; then
      echo "$said" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "Waiting for another apt to let go of the package lists..." >&2
    sleep 3
    waited=$((waited + 3))
  done
}

if [ "$(id -u)" -eq 0 ]; then
  # binkd's package would start and enable its own mailer, on port 24554 with
  # the example configuration; the tests start their own. A policy-rc.d
  # that refuses every start keeps it down while apt runs (one already there
  # is left alone), and the service is not enabled for the next boot.
  policy=/usr/sbin/policy-rc.d
  if [[ " ${missing[*]} " = *" binkd "* ]] && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# tools/ensure-deps.sh: no service starts while it installs packages.\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  update_lists
  DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq "${missing[@]}"
  if [[ " ${missing[*]} " = *" binkd "* ]] && command -v systemctl >/dev/null; then
    systemctl disable --quiet binkd.service 2>/dev/null || true
  fi
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
