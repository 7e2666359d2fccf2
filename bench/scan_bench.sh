#!/usr/bin/env bash
# Speed and memory of the scan on mailers' logs of about a year.
#
#   bench/scan_bench.sh [build-dir] [calls] [nodes] [reference-build-dir]
#
# Writes a nodelist of NODES nodes and three status logs of CALLS calls each
# (defaults: 50,000 and 550,000, about 230 MB for the first two): a
# realistic one, whose calls go to and come from 300 systems, one whose calls
# are spread over all nodes, the worst case for the node lookups, and a very
# regular one, every call alike to one of five systems in six lines of few
# kinds. Then a binkd log of a busy system of 60 links over the same days,
# with CALLS / 4 sessions (about 260 MB). On each it runs "vamop PACK": the
# first scan of the whole log into new history files, a rescan of the
# unchanged log, and a rescan after one call was appended.
#
# Every time is the best of REPEAT runs (default 5; the environment may set
# it), taken the same way for all (under GNU time, by bash's own clock), in
# the same run: wc -l of the log, and the floor program of its kind (it maps
# the log, finds each line end, parses each stamp and tests the message
# prefixes a scan must test - no scan can be faster): for the status logs
# ../shared/bench/scan_floor.cc beside the repository, for the binkd log
# bench/binkd_floor.cc. The first scan is given as a ratio to both, with its
# peak memory. A clean clone without the status logs' floor gets their
# ratios to wc -l only.
#
# Last, the same binkd log as logrotate keeps it four weeks on: binkd.4.gz,
# binkd.3.gz, binkd.2.gz, binkd.1 and binkd, a fifth of the log each. Its
# first scan reads them all, the compressed ones inflated as they are read;
# it is given as a ratio to the first scan of the one log, with its peak
# memory, and must leave the one log's history files, byte for byte.
#
# With a reference build directory (of an older commit, say), its first
# scans must leave the same history files, byte for byte, and say the same;
# the binkd log's only when the reference reads binkd logs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
CALLS=${2:-550000}
NODES=${3:-50000}
REFERENCE=${4:+$(cd "$4" && pwd)}
REPEAT=${REPEAT:-5}
DAYS=360
SYSTEMS=300
LINKS=60
FLOOR_SOURCE=../shared/bench/scan_floor.cc

work=$(mktemp -d "${TMPDIR:-/tmp}/scan_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

status_floor=""
if [[ -f $FLOOR_SOURCE ]] && "${CXX:-g++}" -O2 -o "$work/scan_floor" "$FLOOR_SOURCE"; then
  status_floor=$work/scan_floor
else
  echo "floor: no $FLOOR_SOURCE beside the repository (or it does not build): no ratios to it"
fi
"${CXX:-g++}" -O2 -o "$work/binkd_floor" bench/binkd_floor.cc
binkd_floor=$work/binkd_floor

mkdir -p "$work/nodelist"
"$BUILD/nodelist_compiler" generate "$NODES" 1993 > "$work/nodelist/NODELIST.TXT"
"$BUILD/nodelist_compiler" compile "$work/nodelist/NODELIST.TXT" "$work/nodelist" >/dev/null
# The logs end yesterday, so all of them lies within the year before today.
read -r year month day < <(date -d yesterday '+%Y %-m %-d')

# mailer <directory> [systems [regular]]: a mailer directory with the
# nodelist and a status log, of calls to and from that many systems (0 or
# none: all nodes), or the very regular log.
mailer() {
  mkdir -p "$1/NODELIST"
  cp "$work/nodelist/NODEX.NDX" "$work/nodelist/NODEX.DAT" "$1/NODELIST/"
  "$BUILD/status_log_generator" "$work/nodelist/NODELIST.TXT" "$1/BINKLEY.LOG" \
    "$CALLS" "$DAYS" "$year" "$month" "$day" 1993 ${2:+"$2"} ${3:+"$3"}
  cp examples/VAMO.CFG "$1/VAMO.CFG"
  cat > "$1/BINKLEY.CFG" <<CFG
Address   2:2426/1510
Nodelist  NODELIST\\
StatusLog BINKLEY.LOG
CFG
}

# binkd_mailer <directory>: a mailer directory with a binkd log and the
# binkd.cfg that names it, which VAMO.CFG's BINKD line names, and no
# nodelist, as binkd systems often run; what the log holds in
# $work/binkd.tally.
binkd_mailer() {
  mkdir -p "$1"
  "$BUILD/binkd_log_generator" "$1/binkd" $((CALLS / 4)) "$DAYS" "$year" "$month" "$day" 1993 \
    "$LINKS" >"$work/binkd.tally"
  { cat examples/VAMO.CFG; echo "BINKD $1/binkd.cfg"; } >"$1/VAMO.CFG"
  printf 'address 2:5020/1000@fidonet\nlog %s/binkd\nloglevel 4\n' "$1" >"$1/binkd.cfg"
}

# rotated_mailer <directory> <log>: a mailer directory whose binkd log is
# that log cut in five, rotated and compressed as Debian's logrotate does
# (weekly, delaycompress, compress).
rotated_mailer() {
  mkdir -p "$1"
  (cd "$1" && split -n l/5 -d "$2" piece && mv piece00 binkd.4 && mv piece01 binkd.3 &&
    mv piece02 binkd.2 && mv piece03 binkd.1 && mv piece04 binkd && gzip binkd.4 binkd.3 binkd.2)
  { cat examples/VAMO.CFG; echo "BINKD $1/binkd.cfg"; } >"$1/VAMO.CFG"
  printf 'address 2:5020/1000@fidonet\nlog %s/binkd\nloglevel 4\n' "$1" >"$1/binkd.cfg"
}

# The lines of one more call at the end of a log, as the mailer writes them
# between two cron runs.
append_status_call() {
  local stamp
  stamp=$(LC_ALL=C date '+%d %b')
  {
    echo "+ $stamp 00:00:01 BINK Dialing 2:2426/1500"
    echo ": $stamp 00:00:10 BINK Connect 14400"
    echo ": $stamp 00:00:12 BINK Appended System (2:2426/1500)"
    echo "* $stamp 00:00:40 BINK End of connection attempt"
  } >>"$1"
}
append_binkd_session() {
  local stamp
  stamp=$(LC_ALL=C date '+%d %b')
  {
    echo "+ $stamp 00:00:01 [32001] incoming session with appended.example [203.0.113.250]"
    echo "- $stamp 00:00:02 [32001] SYS Appended System"
    echo "+ $stamp 00:00:02 [32001] addr: 2:5020/1500@fidonet"
    echo "+ $stamp 00:00:40 [32001] done (from 2:5020/1500@fidonet, OK, S/R: 0/0 (0/0 bytes))"
  } >>"$1"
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
# calls_in <directory> [SAVEOUT.HIS|SAVEIN.HIS]: the calls of both history
# files or of one (the scan removes an inbound file without calls).
calls_in() {
  local file bytes=0
  for file in ${2:-SAVEOUT.HIS SAVEIN.HIS}; do
    [[ -f $1/$file ]] && bytes=$((bytes + $(stat -c %s "$1/$file")))
  done
  echo $((bytes / 29))
}
# A baseline quicker than the clock's millisecond counts as one millisecond.
ratio() { awk -v t="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; printf "%.2f", t / b }'; }

# bench <name> <directory> <goal as a ratio to the floor> <log> <floor> <append>
# [reference]: the figures of one log; its floor program (none: no ratio to
# it), the command that appends one call to it, and whether the reference
# build is to scan it too (default yes).
bench() {
  local name=$1 dir=$2 goal=$3 log=$2/$4 floor=$5 append=$6 reference=${7-$REFERENCE}
  local wc floorTime first firstRss again againRss appended appendedRss calls
  forget() { rm -f "$dir"/*.HIS "$dir"/*.VAM; }

  if [[ -n $reference ]]; then
    forget
    (cd "$dir" && BINKLEY="$dir" "$REFERENCE/vamop" PACK >"$work/reference.out" 2>&1)
    rm -rf "$work/reference"
    mkdir -p "$work/reference"
    cp "$dir"/*.HIS "$work/reference/"
  fi

  read -r wc _ < <(fastest nothing timed wc -l "$log")
  [[ -n $floor ]] && read -r floorTime _ < <(fastest nothing timed "$floor" "$log")
  read -r first firstRss < <(fastest forget scan_in "$dir" PACK)
  calls=$(calls_in "$dir")
  if [[ -n $reference ]]; then
    forget
    (cd "$dir" && BINKLEY="$dir" "$BUILD/vamop" PACK >"$work/scan.out" 2>&1)
    for file in "$work/reference"/*.HIS "$dir"/*.HIS; do
      file=$(basename "$file")
      cmp -s "$work/reference/$file" "$dir/$file" ||
        { echo "$name: $file differs from the reference build's" >&2; exit 1; }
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
  "$append" "$log"
  rm -rf "$work/before"
  mkdir -p "$work/before"
  cp -p "$dir"/*.HIS "$dir"/*.VAM "$work/before/"
  restore() { cp -p "$work/before"/* "$dir/"; }
  read -r appended appendedRss < <(fastest restore scan_in "$dir" PACK)
  if (( $(calls_in "$dir") != calls + 1 )); then
    echo "$name: a rescan after one call added $(( $(calls_in "$dir") - calls )) calls: it must add one" >&2
    exit 1
  fi

  local size lines
  size=$(stat -c %s "$log")
  lines=$(wc -l < "$log")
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
  [[ -n $reference ]] && echo "  the same history files as $reference"
  return 0
}

# reads_binkd <vamop> <directory>: whether that vamop (a reference build of
# an older commit, say) knows VAMO.CFG's BINKD line; the directory is left as
# it was.
reads_binkd() {
  (cd "$2" && BINKLEY="$2" "$1" PACK </dev/null >/dev/null 2>"$work/binkd.err")
  rm -f "$2"/*.HIS "$2"/*.VAM
  ! grep -q 'unknown keyword BINKD' "$work/binkd.err"
}

mailer "$work/realistic" "$SYSTEMS"
mailer "$work/all-nodes"
mailer "$work/regular" "$SYSTEMS" regular
binkd_mailer "$work/binkd"
rm -rf "$work/nodelist"

# What every run costs before it scans: settings, and the nodelist opened.
read -r startup _ < <(fastest nothing scan_in "$work/realistic" VIEW PACK)
echo "nodelist: $NODES nodes; each log: $CALLS calls over $DAYS days; best of $REPEAT runs"
echo "start-up (vamop VIEW PACK, no scan): $startup s"
status() { bench "$1" "$2" "$3" BINKLEY.LOG "$status_floor" append_status_call; }
status "realistic log (calls with $SYSTEMS systems)" "$work/realistic" 1.5
status "all-nodes log (calls with any of the $NODES nodes)" "$work/all-nodes" 2.5
status "very regular log (every call alike, with 5 systems)" "$work/regular" 1.5
binkd_name="binkd log (sessions with $LINKS links)"
binkd_reference=""
[[ -n $REFERENCE ]] && reads_binkd "$REFERENCE/vamop" "$work/binkd" && binkd_reference=$REFERENCE
# Every session that reached its done line is one call, each in the file of
# its direction, as binkd's own binary log holds them.
read -r _ outbound _ inbound _ < "$work/binkd.tally"
(cd "$work/binkd" && BINKLEY="$work/binkd" "$BUILD/vamop" PACK >/dev/null 2>"$work/binkd.err")
for expected in "SAVEOUT.HIS $outbound" "SAVEIN.HIS $inbound"; do
  read -r file count <<<"$expected"
  (( $(calls_in "$work/binkd" "$file") == count )) || {
    echo "$binkd_name: $(calls_in "$work/binkd" "$file") calls in $file, the log holds $count:" \
      "$(head -3 "$work/binkd.err")" >&2
    exit 1
  }
done
bench "$binkd_name" "$work/binkd" 1.5 binkd "$binkd_floor" append_binkd_session "$binkd_reference"

# The same lines rotated: both first scans timed here, one after the other.
rotated_mailer "$work/rotated" "$work/binkd/binkd"
forget_binkd() { rm -f "$work/binkd"/*.HIS "$work/binkd"/*.VAM; }
forget_rotated() { rm -f "$work/rotated"/*.HIS "$work/rotated"/*.VAM; }
read -r single _ < <(fastest forget_binkd scan_in "$work/binkd" PACK)
read -r rotated rotatedRss < <(fastest forget_rotated scan_in "$work/rotated" PACK)
for file in "$work/binkd"/*.HIS "$work/rotated"/*.HIS; do
  file=$(basename "$file")
  cmp -s "$work/binkd/$file" "$work/rotated/$file" ||
    { echo "rotated binkd log: $file differs from the one log's" >&2; exit 1; }
done
echo "binkd log rotated (binkd, binkd.1, binkd.2.gz ... binkd.4.gz, a fifth each):"
echo "  first scan:        $rotated s = $(ratio "$rotated" "$single") x the first scan of the one" \
  "log, peak RSS $(( rotatedRss / 1024 )) MB (goal < 32)"
echo "  the same history files as the one log's"
