#!/bin/bash
# The README's "Set up your own system" as a new sysop follows it: its sh
# blocks run one after the other in one shell, in a scratch mailer directory
# that holds what BinkleyTerm would have there (BINKLEY.CFG, the status log,
# the compiled nodelist, BINKLEY.SCD), then each line of its crontab block
# runs as cron runs it (sh -c, a bare environment). Also: the README's
# package lines are the ones tools/ensure-deps.sh installs.
source "$(dirname "$0")/harness.bash"

readme=$source/README.md
# section <heading>: the lines of the README from the heading to the next one
# of its level.
section() { awk -v h="$1" '$0 == h { on = 1; next } on && /^## / { exit } on' "$readme"; }
# blocks <language>: the lines of the fenced blocks of that language in the
# walkthrough, their indentation taken off.
blocks() {
  section "## Set up your own system" |
    awk -v lang="$1" '/^ *```/ { if (on) { on = 0 } else if ($0 ~ "```" lang "$") { on = 1 }; next }
                      on { sub(/^ +/, ""); print }'
}

blocks sh >"$work/walkthrough.sh"
blocks crontab >"$work/crontab"
[ -s "$work/walkthrough.sh" ] || fail "no sh block in 'Set up your own system'"
[ -s "$work/crontab" ] || fail "no crontab block in 'Set up your own system'"

# What the mailer has in its directory before VAMO comes: its configuration,
# its status log of three weeks, its compiled nodelist and schedule file.
mailer=$work/fido/bink
mkdir -p "$work/fido"
cp -r "$source/examples" "$mailer"
"$build/sample_mailer" "$mailer" || fail "sample_mailer could not write the mailer's files"
rm -f "$mailer/VAMO.CFG" "$mailer/TRANSFER.HIS"
examples=$source/examples

# The README's paths, put into the scratch directory.
place() {
  sed -e "s|/usr/share/doc/vamo/examples|$examples|g" -e "s|/usr/bin/vamop|$build/vamop|g" \
    -e "s|/fido/bink|$mailer|g" "$1"
}

place "$work/walkthrough.sh" >"$work/run.sh"
(cd "$work" && PATH="$build:$PATH" bash -e "$work/run.sh" </dev/null >"$work/out.txt" 2>"$work/err.txt")
code=$?
[ "$code" -eq 0 ] || fail "the walkthrough stopped with exit code $code: $(tail -3 "$work/err.txt")"
grep -qE "^Scanned [0-9.]+ new log lines: [0-9]+ outbound and [0-9]+ inbound calls over [0-9]+ days$" \
  "$work/out.txt" || fail "the first scan said no 'Scanned' line: $(cat "$work/out.txt")"
grep -qi "^statuslog" "$work/out.txt" || fail "the grep of BINKLEY.CFG showed no StatusLog line"
for file in VAMO.CFG SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS SUMMARY.REP outgoing.csv; do
  [ -s "$mailer/$file" ] || fail "after the walkthrough $file is missing or empty"
done
[ "$(($(wc -l <"$mailer/outgoing.csv") - 1))" -eq $(($(stat -c %s "$mailer/SAVEOUT.HIS") / 29)) ] ||
  fail "outgoing.csv does not hold every outbound call"

# The crontab lines, as cron runs them: sh -c in the home directory, with
# little more than PATH set. A good run says nothing, so cron mails nothing;
# the report and the bulletins land in the mailer directory.
rm -f "$mailer/SUMMARY.REP"
place "$work/crontab" | grep -v '^#' | grep . >"$work/cron.lines"
while read -r _ _ _ _ _ command; do
  (cd "$work" && env -i HOME="$work" SHELL=/bin/sh PATH=/usr/bin:/bin sh -c "$command" </dev/null \
    >"$work/cron.txt" 2>&1)
  code=$?
  [ "$code" -eq 0 ] || fail "cron line '$command': exit code $code"
  [ ! -s "$work/cron.txt" ] || fail "cron line '$command' would mail: $(head -3 "$work/cron.txt")"
done <"$work/cron.lines"
for file in SUMMARY.REP MAILI.ASC MAILO.ASC; do
  [ -s "$mailer/$file" ] || fail "the cron lines wrote no $file"
done

# One line per command, as tools/ensure-deps.sh installs them.
for command in demo test package; do
  listed=$(section "## Install" | sed -n "s/^    make $command: *//p")
  [ "$listed" = "$("$source/tools/ensure-deps.sh" --list "$command")" ] ||
    fail "README lists for make $command: $listed"
done

finish "the README's setup walkthrough"
