#!/usr/bin/env bash
# Speed and memory of the status log scan on a mailer's log of about a year.
#
#   bench/scan_bench.sh [build-dir] [calls] [nodes]
#
# Writes a nodelist of NODES nodes and a log of CALLS calls (defaults: 50,000
# and 550,000, about 250 MB), then runs "vamop PACK" three times: the first
# scan of the whole log into new history files, a rescan of the unchanged
# log, and a rescan after one call was appended to it. Each time is given as
# a ratio to "wc -l" of the whole log, measured in the same run (the best of
# three) and the same way (under GNU time), with the peak memory of each
# scan. Run it with the build directory of an older commit to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
CALLS=${2:-550000}
NODES=${3:-50000}
DAYS=360

work=$(mktemp -d "${TMPDIR:-/tmp}/scan_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/NODELIST"

"$BUILD/nodelist_compiler" generate "$NODES" 1993 > "$work/NODELIST/NODELIST.TXT"
"$BUILD/nodelist_compiler" compile "$work/NODELIST/NODELIST.TXT" "$work/NODELIST" >/dev/null
# The log ends yesterday, so all of it lies within the year before today.
read -r year month day < <(date -d yesterday '+%Y %-m %-d')
"$BUILD/status_log_generator" "$work/NODELIST/NODELIST.TXT" "$work/BINKLEY.LOG" \
  "$CALLS" "$DAYS" "$year" "$month" "$day"
cp examples/VAMO.CFG "$work/VAMO.CFG"
cat > "$work/BINKLEY.CFG" <<CFG
Address   2:2426/1510
Nodelist  NODELIST\\
StatusLog BINKLEY.LOG
CFG

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Runs a command under GNU time, the same way for the baseline and for
# vamop, and prints its wall time in seconds and its peak resident memory in
# kB. The clock is bash's own, so no process is started to read it.
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$(seconds "$start" "$end") $(cat "$work/rss")"
}

# wc -l: the best of three, with the log already in the page cache.
lines=$(wc -l < "$work/BINKLEY.LOG")
best=""
for _ in 1 2 3; do
  read -r took _ < <(timed wc -l "$work/BINKLEY.LOG")
  if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
    best=$took
  fi
done

# One scan: wall time in seconds and peak resident memory in kB.
scan() { (cd "$work" && BINKLEY="$work" timed "$BUILD/vamop" "$@"); }

# What every run costs before it scans: settings, and the nodelist read.
read -r startup _ < <(scan VIEW PACK)

read -r first firstRss < <(scan PACK)
calls=$(( ($(stat -c %s "$work/SAVEOUT.HIS") + $(stat -c %s "$work/SAVEIN.HIS")) / 29 ))
read -r again againRss < <(scan PACK)
calls_after=$(( ($(stat -c %s "$work/SAVEOUT.HIS") + $(stat -c %s "$work/SAVEIN.HIS")) / 29 ))

# One call appended, as the mailer does between two cron runs.
stamp=$(LC_ALL=C date '+%d %b')
{
  echo "+ $stamp 00:00:01 BINK Dialing 2:2426/1500"
  echo ": $stamp 00:00:10 BINK Connect 14400"
  echo ": $stamp 00:00:12 BINK Appended System (2:2426/1500)"
  echo "* $stamp 00:00:40 BINK End of connection attempt"
} >>"$work/BINKLEY.LOG"
read -r appended appendedRss < <(scan PACK)
calls_appended=$(( ($(stat -c %s "$work/SAVEOUT.HIS") + $(stat -c %s "$work/SAVEIN.HIS")) / 29 ))

size=$(stat -c %s "$work/BINKLEY.LOG")
echo "log: $(( size / 1000000 )) MB, $lines lines; nodelist: $NODES nodes; recorded calls: $calls"
echo "wc -l:      ${best} s"
awk -v t="$startup" -v b="$best" \
  'BEGIN { printf "start-up:   %s s = %.2f x wc -l (vamop VIEW PACK: no scan)\n", t, t / b }'
awk -v t="$first" -v b="$best" -v m="$firstRss" \
  'BEGIN { printf "first scan: %s s = %.2f x wc -l (goal <= 4), peak RSS %.1f MB (goal < 32)\n", t, t / b, m / 1024 }'
awk -v t="$again" -v b="$best" -v m="$againRss" \
  'BEGIN { printf "rescan:     %s s = %.2f x wc -l (goal <= 2), peak RSS %.1f MB\n", t, t / b, m / 1024 }'
awk -v t="$appended" -v b="$best" -v m="$appendedRss" \
  'BEGIN { printf "one call appended: %s s = %.2f x wc -l of the whole log (goal < 0.5), peak RSS %.1f MB\n", t, t / b, m / 1024 }'
if (( calls_appended != calls + 1 )); then
  echo "rescan after one call added $(( calls_appended - calls )) calls: it must add one" >&2
  exit 1
fi
if (( calls_after != calls )); then
  echo "rescan added $(( calls_after - calls )) calls: it must add none" >&2
  exit 1
fi
