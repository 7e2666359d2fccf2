# Sourced by the bench scripts.
# best <command...>: the shortest wall time of five runs, in seconds, taken
# by the shell itself so that no helper process is counted; at least 0.001.
best() {
  local fastest="" took
  for _ in 1 2 3 4 5; do
    took=$( { TIMEFORMAT=%3R; time "$@" >/dev/null 2>&1; } 2>&1 )
    if [[ -z $fastest ]] || awk -v t="$took" -v b="$fastest" 'BEGIN { exit !(t < b) }'; then
      fastest=$took
    fi
  done
  # A run quicker than the clock's millisecond reads 0.000; it counts as one
  # millisecond, so that a ratio to it stays a number.
  awk -v t="$fastest" 'BEGIN { print (t < 0.001 ? "0.001" : t) }'
}
