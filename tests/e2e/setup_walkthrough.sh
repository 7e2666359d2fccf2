#!/bin/bash
# The README's "Try it on a sample" and "Set up your own system" as a new
# sysop follows them (tests/e2e/walkthrough.bash), with the built programs:
# the sample in a scratch directory, then the walkthrough's sh blocks in one
# shell in a scratch mailer directory that holds what BinkleyTerm would have
# there (BINKLEY.CFG, the status log, the compiled nodelist, BINKLEY.SCD),
# once with a relative NODELIST and once with a whole path, and each line
# of its crontab block as cron runs it (sh -c, a bare environment). Also:
# the README's package lines are the ones tools/ensure-deps.sh installs.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/walkthrough.bash"

try_sample "$build" "build"
set_up "$build" "$source/examples" "build"
set_up "$build" "$source/examples" "build, a whole NODELIST path" absolute

# One line per command, as tools/ensure-deps.sh installs them.
for command in demo test package; do
  listed=$(section "## Install" | sed -n "s/^    make $command: *//p")
  [ "$listed" = "$("$source/tools/ensure-deps.sh" --list "$command")" ] ||
    fail "README lists for make $command: $listed"
done

finish "the README's sample and setup walkthrough"
