#!/usr/bin/env bash
# Speed and memory of the status log scan on a mailer's log of about a year.
#
#   bench/scan_bench.sh [build-dir] [calls] [nodes] [reference-build-dir]
#
# Writes a nodelist of NODES nodes and two logs of CALLS calls each
# (defaults: 50,000 and 550,000, about 230 MB each): a realistic one, whose
# calls go to and come from 300 systems, and one whose calls are spread over
# all nodes, the worst case for the node lookups. On each it runs
# "vamop PACK": the first scan of the whole log into new history files, a
# rescan of the unchanged log, and a rescan after one call was appended.
#
# Every time is the best of REPEAT runs (default 5; the environment may set
# it), taken the same way for all (under GNU time, by bash's own clock), in
# the same run: wc -l of the log, and the floor program
# ../shared/bench/scan_floor.cc beside the repository (it maps the log, finds
# each line end, parses each stamp and tests the message prefixes a scan
# must test - no scan can be faster). The first scan is given as a ratio to
# both, with its peak memory. A clean clone without that file gets the
# ratios to wc -l only.
#
# With a reference build directory (of an older commit, say), its first
# scans must leave the same history files, byte for byte, and say the same.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
CALLS=${2:-550000}
NODES=${3:-50000}
REFERENCE=${4:+$(cd "$4" && pwd)}
REPEAT=${REPEAT:-5}
DAYS=360
SYSTEMS=300
FLOOR_SOURCE=../shared/bench/scan_floor.cc

work=$(mktemp -d "${TMPDIR:-/tmp}/scan_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

floor=""
if [[ -f $FLOOR_SOURCE ]] && "${CXX:-g++}" -O2 -o "$work/scan_floor" "$FLOOR_SOURCE"; then
  floor=$work/scan_floor
else
  echo "floor: no $FLOOR_SOURCE beside the repository (or it does not build): no ratios to it"
fi

mkdir -p "$work/nodelist"
"$BUILD/nodelist_compiler" generate "$NODES" 1993 > "$work/nodelist/NODELIST.TXT"
"$BUILD/nodelist_compiler" compile "$work/nodelist/NODELIST.TXT" "$work/nodelist" >/dev/null
# The logs end yesterday, so all of them lies within the year before today.
read -r year month day < <(date -d yesterday '+%Y %-m %-d')

# mailer <directory> [systems]: a mailer directory with the nodelist and a
# log, of calls to and from that many systems or else all nodes.
mailer() {
  mkdir -p "$1/NODELIST"
  cp "$work/nodelist/NODEX.NDX" "$work/nodelist/NODEX.DAT" "$1/NODELIST/"
  "$BUILD/status_log_generator" "$work/nodelist/NODELIST.TXT" "$1/BINKLEY.LOG" \
    "$CALLS" "$DAYS" "$year" "$month" "$day" 1993 ${2:+"$2"}
  cp examples/VAMO.CFG "$1/VAMO.CFG"
  cat > "$1/BINKLEY.CFG" <<CFG
Address   2:2426/1510
Nodelist  NODELIST\\
StatusLog BINKLEY.LOG
CFG
}

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Runs a command under GNU time, the same way for the baselines and for
# vamop, and prints its wall time in seconds and its peak resident memory in
# kB. The clock is bash's own, so no process is started to read it.
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$(seconds "$start" "$end") $(cat "$work/rss")"
}

# scan_in <directory> <arguments...>: vamop timed in a mailer directory.
scan_in() { (cd "$1" && BINKLEY="$1" timed "$BUILD/vamop" "${@:2}"); }

# fastest <setup> <timed command...>: the shortest wall time of REPEAT runs,
# each after the setup command, and the largest peak memory of them.
fastest() {
  local setup=$1 best="" most=0 took rss
  shift
  for _ in $(seq "$REPEAT"); do
    $setup
    read -r took rss < <("$@")
    if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
      best=$took
    fi
    if ((rss > most)); then most=$rss; fi
  done
  echo "$best $most"
}

nothing() { :; }
calls_in() { echo $(( ($(stat -c %s "$1/SAVEOUT.HIS") + $(stat -c %s "$1/SAVEIN.HIS")) / 29 )); }
# A baseline quicker than the clock's millisecond counts as one millisecond.
ratio() { awk -v t="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; printf "%.2f", t / b }'; }

# bench <name> <directory> <goal as a ratio to the floor>
bench() {
  local name=$1 dir=$2 goal=$3
  local wc floorTime first firstRss again againRss appended appendedRss calls
  forget() { rm -f "$dir"/*.HIS "$dir"/*.VAM; }

  if [[ -n $REFERENCE ]]; then
    forget
    (cd "$dir" && BINKLEY="$dir" "$REFERENCE/vamop" PACK >"$work/reference.out" 2>&1)
    mkdir -p "$work/reference"
    cp "$dir"/*.HIS "$work/reference/"
  fi

  read -r wc _ < <(fastest nothing timed wc -l "$dir/BINKLEY.LOG")
  [[ -n $floor ]] && read -r floorTime _ < <(fastest nothing timed "$floor" "$dir/BINKLEY.LOG")
  read -r first firstRss < <(fastest forget scan_in "$dir" PACK)
  calls=$(calls_in "$dir")
  if [[ -n $REFERENCE ]]; then
    forget
    (cd "$dir" && BINKLEY="$dir" "$BUILD/vamop" PACK >"$work/scan.out" 2>&1)
    for file in "$work/reference"/*.HIS; do
      cmp -s "$file" "$dir/$(basename "$file")" ||
        { echo "$name: $(basename "$file") differs from the reference build's" >&2; exit 1; }
    done
    # Apart from the time each build was compiled.
    diff <(grep -v '^Compiled :' "$work/reference.out") <(grep -v '^Compiled :' "$work/scan.out") >&2 ||
      { echo "$name: the scan says other things than the reference build's" >&2; exit 1; }
  fi
  read -r again againRss < <(fastest nothing scan_in "$dir" PACK)
  if (( $(calls_in "$dir") != calls )); then
    echo "$name: a rescan added $(( $(calls_in "$dir") - calls )) calls: it must add none" >&2
    exit 1
  fi

  # One call appended, as the mailer does between two cron runs; the history
  # before it is kept aside so that every run appends the same call.
  local stamp
  stamp=$(LC_ALL=C date '+%d %b')
  {
    echo "+ $stamp 00:00:01 BINK Dialing 2:2426/1500"
    echo ": $stamp 00:00:10 BINK Connect 14400"
    echo ": $stamp 00:00:12 BINK Appended System (2:2426/1500)"
    echo "* $stamp 00:00:40 BINK End of connection attempt"
  } >>"$dir/BINKLEY.LOG"
  mkdir -p "$work/before"
  cp -p "$dir"/*.HIS "$dir"/*.VAM "$work/before/"
  restore() { cp -p "$work/before"/* "$dir/"; }
  read -r appended appendedRss < <(fastest restore scan_in "$dir" PACK)
  if (( $(calls_in "$dir") != calls + 1 )); then
    echo "$name: a rescan after one call added $(( $(calls_in "$dir") - calls )) calls: it must add one" >&2
    exit 1
  fi

  local size lines
  size=$(stat -c %s "$dir/BINKLEY.LOG")
  lines=$(wc -l < "$dir/BINKLEY.LOG")
  echo "$name: $(( size / 1000000 )) MB, $lines lines, $calls calls recorded"
  echo "  wc -l:             $wc s"
  if [[ -n $floor ]]; then
    echo "  floor program:     $floorTime s = $(ratio "$floorTime" "$wc") x wc -l"
    echo "  first scan:        $first s = $(ratio "$first" "$floorTime") x the floor (goal <= $goal)," \
      "$(ratio "$first" "$wc") x wc -l, peak RSS $(( firstRss / 1024 )) MB (goal < 32)"
  else
    echo "  first scan:        $first s = $(ratio "$first" "$wc") x wc -l," \
      "peak RSS $(( firstRss / 1024 )) MB (goal < 32)"
  fi
  echo "  rescan:            $again s = $(ratio "$again" "$wc") x wc -l (goal <= 2)," \
    "peak RSS $(( againRss / 1024 )) MB"
  echo "  one call appended: $appended s = $(ratio "$appended" "$wc") x wc -l of the whole log" \
    "(goal < 0.5), peak RSS $(( appendedRss / 1024 )) MB"
  [[ -n $REFERENCE ]] && echo "  the same history files as $REFERENCE"
  return 0
}

mailer "$work/realistic" "$SYSTEMS"
mailer "$work/all-nodes"
rm -rf "$work/nodelist"

# What every run costs before it scans: settings, and the nodelist opened.
read -r startup _ < <(fastest nothing scan_in "$work/realistic" VIEW PACK)
echo "nodelist: $NODES nodes; each log: $CALLS calls over $DAYS days; best of $REPEAT runs"
echo "start-up (vamop VIEW PACK, no scan): $startup s"
bench "realistic log (calls with $SYSTEMS systems)" "$work/realistic" 1.5
bench "all-nodes log (calls with any of the $NODES nodes)" "$work/all-nodes" 2.5
