#!/bin/bash
# bench/scan_bench.sh as the README shows it, on small logs: every figure
# line for each log (the three status logs, the binkd log, whose calls must
# be the sessions the generator wrote), the history files compared with a
# reference build's; a reference build that leaves other files fails it;
# beside a repository without the status logs' floor program it says so and
# gives their ratios to wc -l only.
source "$(dirname "$0")/harness.bash"
export REPEAT=1

# bench <repository> <reference>: the benchmark of that copy, 3,000 calls
# with 500 nodes; its output in $work/bench.out, its exit code in $code.
bench() {
  bash "$1/bench/scan_bench.sh" "$build" 3000 500 "$2" >"$work/bench.out" 2>&1
  code=$?
}

bench "$source" "$build"
[ "$code" -eq 0 ] || fail "exit code $code: $(tail -3 "$work/bench.out")"
for line in 'realistic log (calls with 300 systems): .* calls recorded' \
  'all-nodes log (calls with any of the 500 nodes): .* calls recorded' \
  'very regular log (every call alike, with 5 systems): .* calls recorded' \
  'first scan: .* x wc -l.*peak RSS [0-9]* MB' 'rescan: .* x wc -l' \
  'one call appended: .* x wc -l' "the same history files as $build"; do
  grep -q -- "$line" "$work/bench.out" || fail "no line like '$line' in $(cat "$work/bench.out")"
done
# Each log's figures, once for each.
logs=4
grep -q '^binkd log (sessions with 60 links): .* calls recorded' "$work/bench.out" ||
  fail "no figures of the binkd log: $(cat "$work/bench.out")"
for line in 'first scan: .* x wc -l.*peak RSS [0-9]* MB' 'rescan: .* x wc -l' 'one call appended: .* x wc -l' \
  "the same history files as $build"; do
  [ "$(grep -c -- "$line" "$work/bench.out")" -eq "$logs" ] ||
    fail "not $logs lines like '$line' in $(cat "$work/bench.out")"
done
floors=$((logs - 3))
[ -f "$source/../shared/bench/scan_floor.cc" ] && floors=$logs
[ "$(grep -c 'first scan: .* x the floor' "$work/bench.out")" -eq "$floors" ] ||
  fail "not $floors ratios to a floor program in $(cat "$work/bench.out")"

# A reference build whose scan leaves one byte more in SAVEOUT.HIS.
mkdir -p "$work/other"
printf '#!/bin/bash\n"%s" "$@"; code=$?; printf x >>SAVEOUT.HIS; exit $code\n' "$bin" \
  >"$work/other/vamop"
chmod +x "$work/other/vamop"
bench "$source" "$work/other"
[ "$code" -ne 0 ] || fail "a reference build with other history files passed"
grep -q 'SAVEOUT.HIS differs from the reference build' "$work/bench.out" ||
  fail "the differing file is not named: $(tail -3 "$work/bench.out")"

# A repository with nothing beside it, as a clean clone in CI may be.
mkdir -p "$work/alone/repository/bench" "$work/alone/repository/examples"
cp "$source/bench/scan_bench.sh" "$source/bench/binkd_floor.cc" "$work/alone/repository/bench/"
cp "$source/examples/VAMO.CFG" "$work/alone/repository/examples/"
bench "$work/alone/repository" ""
[ "$code" -eq 0 ] || fail "without the floor program: exit code $code: $(tail -3 "$work/bench.out")"
grep -q '^floor: no ../shared/bench/scan_floor.cc beside the repository' "$work/bench.out" ||
  fail "without the floor program: not said"
[ "$(grep -c 'first scan: .* x the floor' "$work/bench.out")" -eq $((logs - 3)) ] &&
  [ "$(grep -c 'first scan: .* x wc -l' "$work/bench.out")" -eq "$logs" ] ||
  fail "without the floor program: other ratios than the binkd log's to its floor: $(cat "$work/bench.out")"

finish "scan benchmark"
