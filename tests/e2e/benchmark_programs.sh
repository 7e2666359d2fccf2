#!/bin/bash
# The Google Benchmark programs the README shows, each for a moment
# (--benchmark_min_time): every benchmark is there with its counters, the
# record reads the README promises hold, and nothing is left in the
# temporary directory. Never timed.
source "$(dirname "$0")/harness.bash"

if ! grep -q '^VAMO_BENCH:BOOL=ON' "$build/CMakeCache.txt" ||
  grep -q '^benchmark_DIR:PATH=.*NOTFOUND' "$build/CMakeCache.txt"; then
  echo "benchmark programs: not built here (no Google Benchmark or VAMO_BENCH=OFF)"
  exit 0
fi

# bench <program>: its output in $work/<program>.out, each run in a
# temporary directory of its own that must be empty afterwards.
bench() {
  mkdir -p "$work/tmp"
  TMPDIR=$work/tmp "$build/$1" --benchmark_min_time=0.01 --benchmark_color=false \
    >"$work/$1.out" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code: $(tail -3 "$work/$1.out")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$1 left $(ls "$work/tmp") behind"
}

# reads <program> <benchmark>: the reads counter of that benchmark's line.
reads() {
  awk -v name="$2" '$1 == name { for (i = 2; i <= NF; ++i) if ($i ~ /^reads=/) print substr($i, 7) }' \
    "$work/$1.out"
}

bench history_viewer_bench
for move in OpenToFirstScreen OpenAndMoveUpOneRow OpenAndPageUp; do
  for records in 10 22 1000000; do
    [ -n "$(reads history_viewer_bench "BM_$move/$records")" ] ||
      fail "history_viewer_bench: no reads for BM_$move/$records in $(cat "$work/history_viewer_bench.out")"
  done
  # The viewer reads what it shows, not the file: a million records cost
  # the reads of one page.
  [ "$(reads history_viewer_bench "BM_$move/22")" = "$(reads history_viewer_bench "BM_$move/1000000")" ] ||
    fail "history_viewer_bench: BM_$move reads differ for 22 and 1000000 records"
done
[ "$(reads history_viewer_bench BM_OpenToFirstScreen/1000000)" = 20 ] ||
  fail "history_viewer_bench: the first screen of a million records is not 20 reads"
# Going to a day searches: a million records cost the reads of a PgUp and
# about log2(1,000,000) = 20 more, not a pass over the file.
awk -v d="$(reads history_viewer_bench BM_OpenAndGoToDay/1000000)" \
  -v p="$(reads history_viewer_bench BM_OpenAndPageUp/1000000)" \
  'BEGIN { exit !(d != "" && p != "" && d <= p + 21) }' ||
  fail "history_viewer_bench: going to a day in a million records reads more than a page and 21"
# The calls of one node: one pass over the file and a page, and a page
# among them costs a page's reads, as in the whole list.
pass=$(reads history_viewer_bench BM_BaselineOnePass/1000000)
awk -v f="$(reads history_viewer_bench BM_OpenAndFilter/1000000)" -v b="$pass" \
  -v s="$(reads history_viewer_bench BM_OpenToFirstScreen/1000000)" \
  'BEGIN { exit !(f != "" && b > 0 && f <= s + b + 21) }' ||
  fail "history_viewer_bench: the calls of one node in a million records read more than a pass and two pages"
awk -v f="$(reads history_viewer_bench BM_OpenAndFilter/1000000)" \
  -v p="$(reads history_viewer_bench BM_OpenFilterAndPageUp/1000000)" \
  'BEGIN { exit !(f != "" && p != "" && p - f <= 21) }' ||
  fail "history_viewer_bench: a page among one node's calls reads more than a page"

bench viewer_screens_bench
baseline=$(reads viewer_screens_bench BM_BaselineOnePassOverTheHistory)
[ -n "$baseline" ] || fail "viewer_screens_bench: no baseline in $(cat "$work/viewer_screens_bench.out")"
for screen in BM_Screen/UsageGraph BM_Screen/Summary; do
  # One pass over the file: the baseline's reads and a few more at most.
  awk -v r="$(reads viewer_screens_bench "$screen")" -v b="${baseline:-0}" \
    'BEGIN { exit !(r != "" && b > 0 && r >= b && r <= b + 10) }' ||
    fail "viewer_screens_bench: $screen is not one pass over the history in $(cat "$work/viewer_screens_bench.out")"
done
[ -n "$(reads viewer_screens_bench BM_TodayAtGlanceWithTotalsAndAverages)" ] ||
  fail "viewer_screens_bench: no Today at Glance"

bench nodelist_lookup_bench
for name in BM_LookUpNode BM_FindNodeOffsetInMemory BM_FindNodeOffsetReadPerLevel; do
  grep -q "^$name .*items_per_second=[0-9.]*[kMG]\?/s" "$work/nodelist_lookup_bench.out" ||
    fail "nodelist_lookup_bench: no line for $name in $(cat "$work/nodelist_lookup_bench.out")"
done

finish "benchmark programs"
