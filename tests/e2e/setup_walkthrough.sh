#!/bin/bash
# The README's "Try it on a sample" and "Set up your own system" as a new
# sysop follows them (tests/e2e/walkthrough.bash), with the built programs:
# the sample in a scratch directory, then the walkthrough's sh blocks in one
# shell in a scratch mailer directory that holds what BinkleyTerm would have
# there (BINKLEY.CFG, the status log, the compiled nodelist, BINKLEY.SCD),
# once with a relative NODELIST and once with a whole path, and each line
# of its crontab block as cron runs it (sh -c, a bare environment); then, as
# root, the blocks of "Set up a binkd system" on copies of Debian's binkd
# files, and the timer's scan as systemd would start it. Also:
# the README's package lines are the ones tools/ensure-deps.sh installs.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/walkthrough.bash"

try_sample "$build" "build"
set_up "$build" "$source/examples" "build"
set_up "$build" "$source/examples" "build, a whole NODELIST path" absolute
# The binkd walkthrough, with the systemd units as cmake --install puts them.
DESTDIR=$work/installed cmake --install "$build" --prefix /usr >"$work/install.txt" 2>&1 ||
  fail "cmake --install: $(tail -3 "$work/install.txt")"
binkd_set_up "$build" "$work/installed" "build"
# vamop(1) shows commands of the binkd walkthrough as the README has them.
shown=$(LC_ALL=C MANWIDTH=200 man -l "$source/man/vamop.1" 2>/dev/null |
  sed -n '/Set up a binkd system of/,/^ *systemctl /p' | sed -n 's/^ \{14\}//p')
[ -n "$shown" ] || fail "vamop(1) shows no commands to set up a binkd system"
while read -r line; do
  blocks "## Set up a binkd system" sh | grep -qxF -- "$line" ||
    fail "vamop(1) shows '$line', which the README's binkd walkthrough does not run"
done <<<"$shown"

# One line per command, as tools/ensure-deps.sh installs them.
for command in demo test package; do
  listed=$(section "## Install" | sed -n "s/^    make $command: *//p")
  [ "$listed" = "$("$source/tools/ensure-deps.sh" --list "$command")" ] ||
    fail "README lists for make $command: $listed"
done

finish "the README's sample and setup walkthrough"
