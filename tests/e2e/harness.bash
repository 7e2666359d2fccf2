# Shared by the end-to-end scripts, which source it with the build directory
# and the source directory as their arguments.
set -u
build=$(cd "$1" && pwd)
source=$(cd "${2:-.}" && pwd)
bin=$build/vamop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# await <seconds> <file> <pattern>: until the file holds a line matching the
# grep pattern, for at most <seconds>; false when it never does. tail follows
# the file (also before it exists), so each write to it wakes the look at
# once, however busy the machine.
await() {
  local feed tailer found
  exec {feed}< <(exec tail -n +1 -F -- "$2" 2>/dev/null)
  tailer=$!
  timeout "$1" grep -q -m1 -- "$3" <&"$feed"
  found=$?
  exec {feed}<&-
  kill "$tailer" 2>/dev/null
  return "$found"
}

# hold_lock <-x|-s> <lock file>: another program (flock, as a sysop's script
# or a report would) holds the lock, exclusive or shared, until release_lock;
# true once it holds it. It says so and waits through FIFOs, so neither side
# looks again and again.
hold_lock() {
  rm -f "$work/lock.taken" "$work/lock.release"
  mkfifo "$work/lock.taken" "$work/lock.release"
  exec {lock_taken}<>"$work/lock.taken" {lock_release}<>"$work/lock.release"
  flock "$1" "$2" sh -c 'echo taken >"$1/lock.taken"; read -r _ <"$1/lock.release"' _ "$work" \
    {lock_taken}>&- {lock_release}>&- &
  lock_holder=$!
  read -r -t 120 -u "$lock_taken" _ || { fail "the lock could not be taken for the test"; return 1; }
}
release_lock() {
  echo go >&"$lock_release"
  wait "$lock_holder"
  exec {lock_taken}>&- {lock_release}>&-
}

# run <directory> <arguments...>: vamop with BINKLEY and the current
# directory set to <directory>, no input; standard output in $work/out.txt,
# standard error in $work/err.txt, exit code in $code.
run() {
  local dir=$1
  shift
  (cd "$dir" && BINKLEY="$dir" "$bin" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  code=$?
}

# fresh: a new copy of the sample mailer directory in $work/sample, with its
# status log, day file and BINKLEY.SCD made for the three weeks before today.
fresh() {
  rm -rf "$work/sample"
  "$build/vamosample" "$work/sample" >/dev/null || fail "vamosample could not write the sample"
}

# generated_base <nodes> <log> <calls> <days> <seed>: in $work/base a
# compiled nodelist of <nodes> generated nodes, a generated status log <log>
# of <calls> calls over the <days> days up to yesterday, VAMO.CFG from the examples
# and a BINKLEY.CFG that reads BINKLEY.LOG and NODELIST\.
generated_base() {
  mkdir -p "$work/base/NODELIST"
  "$build/nodelist_compiler" generate "$1" 1993 >"$work/base/NODELIST/NODELIST.TXT"
  "$build/nodelist_compiler" compile "$work/base/NODELIST/NODELIST.TXT" "$work/base/NODELIST" \
    >/dev/null
  local year month day
  read -r year month day < <(date -d yesterday '+%Y %-m %-d')
  "$build/status_log_generator" "$work/base/NODELIST/NODELIST.TXT" "$work/base/$2" \
    "$3" "$4" "$year" "$month" "$day" "$5"
  cp "$source/examples/VAMO.CFG" "$work/base/VAMO.CFG"
  printf 'Address 2:2426/1510\nNodelist NODELIST\\\nStatusLog BINKLEY.LOG\n' >"$work/base/BINKLEY.CFG"
}

# generated_binkd_base <sessions> <days> <seed>: generated_base's nodelist
# and VAMO.CFG, whose BINKD line names a binkd.cfg of $work/base reading a
# generated binkd log of <sessions> sessions over the <days> days up to
# yesterday, $work/base/binkd; BINKLEY.CFG gives only the nodelist.
generated_binkd_base() {
  generated_base 2000 BINKLEY.LOG 10 1 "$3"
  rm -f "$work/base/BINKLEY.LOG"
  local year month day
  read -r year month day < <(date -d yesterday '+%Y %-m %-d')
  "$build/binkd_log_generator" "$work/base/binkd" "$1" "$2" "$year" "$month" "$day" "$3" \
    >/dev/null
  printf 'address 2:5020/1000@fidonet\nlog %s/binkd\n' "$work/base" >"$work/base/binkd.cfg"
  echo "BINKD $work/base/binkd.cfg" >>"$work/base/VAMO.CFG"
  printf 'Nodelist NODELIST\\\n' >"$work/base/BINKLEY.CFG"
}

# base_dir <directory>: a new mailer directory sharing the nodelist and the
# configuration of $work/base, without a log.
base_dir() {
  rm -rf "$1"
  mkdir -p "$1"
  ln -s "$work/base/NODELIST" "$1/NODELIST"
  cp "$work/base/VAMO.CFG" "$work/base/BINKLEY.CFG" "$1/"
}

# fresh_dir <directory>: base_dir sharing the base's BINKLEY.LOG too.
fresh_dir() {
  base_dir "$1"
  ln -s "$work/base/BINKLEY.LOG" "$1/BINKLEY.LOG"
}

# same_as_once <directory> <what>: its history files and resume mark are
# those of one undisturbed scan in $work/once.
same_as_once() {
  for file in SAVEOUT.HIS SAVEIN.HIS TRANSFER.HIS; do
    cmp -s "$work/once/$file" "$1/$file" || fail "$2: $file differs from one undisturbed scan"
  done
  # What binkd's remotes said of themselves, when the log is binkd's.
  if [ -e "$work/once/REMOTES.VAM" ]; then
    cmp -s "$work/once/REMOTES.VAM" "$1/REMOTES.VAM" ||
      fail "$2: REMOTES.VAM differs from one undisturbed scan"
  fi
  [ "$(stat -c %Y "$work/once/SAVEOUT.HIS")" = "$(stat -c %Y "$1/SAVEOUT.HIS")" ] ||
    fail "$2: the resume mark differs from one undisturbed scan"
}

# killed_scan <directory> <seconds>: vamop PACK in <directory> killed with
# SIGKILL <seconds> after it began to change the history (its journal is
# there); true when the journal is left, the scan killed half-way.
killed_scan() {
  (cd "$1" && exec env BINKLEY="$1" "$bin" PACK </dev/null >/dev/null 2>&1) &
  local pid=$!
  while [ ! -e "$1/SCANJRNL.VAM" ] && kill -0 "$pid" 2>/dev/null; do :; done
  sleep "$2"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -e "$1/SCANJRNL.VAM" ]
}

# u16 <file> <offset> and u32 <file> <offset>: a little-endian number.
u16() { od -An -v --endian=little -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -v --endian=little -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# record_dates <file> <record size>: the date of every record (a packed date
# and time in its first four bytes) as YYYYMMDD, one a line.
record_dates() {
  od -An -v -tu1 -w"$2" "$1" |
    awk '{ d = $3 + 256 * $4; printf "%04d%02d%02d\n", 1980 + int(d / 512), int(d / 32) % 16, d % 32 }'
}

# finish <name>: the verdict of the script, as its last command.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: all passed"
  exit 0
}
