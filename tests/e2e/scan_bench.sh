#!/bin/bash
# bench/scan_bench.sh as the README shows it, on small logs: every figure
# line for both logs, the history files compared with a reference build's;
# a reference build that leaves other files fails it; beside a repository
# without the floor program it says so and gives the ratios to wc -l only.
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
  'first scan: .* x wc -l.*peak RSS [0-9]* MB' 'rescan: .* x wc -l' \
  'one call appended: .* x wc -l' "the same history files as $build"; do
  grep -q -- "$line" "$work/bench.out" || fail "no line like '$line' in $(cat "$work/bench.out")"
done
if [ -f "$source/../shared/bench/scan_floor.cc" ]; then
  [ "$(grep -c 'first scan: .* x the floor' "$work/bench.out")" -eq 2 ] ||
    fail "no ratio to the floor program for both logs"
fi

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
cp "$source/bench/scan_bench.sh" "$work/alone/repository/bench/"
cp "$source/examples/VAMO.CFG" "$work/alone/repository/examples/"
bench "$work/alone/repository" ""
[ "$code" -eq 0 ] || fail "without the floor program: exit code $code: $(tail -3 "$work/bench.out")"
grep -q '^floor: no ../shared/bench/scan_floor.cc beside the repository' "$work/bench.out" ||
  fail "without the floor program: not said"
grep -q 'x the floor' "$work/bench.out" && fail "without the floor program: a ratio to it"
[ "$(grep -c 'first scan: .* x wc -l' "$work/bench.out")" -eq 2 ] ||
  fail "without the floor program: no first scans"

finish "scan benchmark"
