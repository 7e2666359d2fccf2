# Shared by the end-to-end scripts that drive vamop in a detached tmux
# session (no tty needed); sourced after harness.bash.
command -v tmux >/dev/null || { echo "tmux is not installed (tools/ensure-deps.sh)"; exit 1; }

T="tmux -L vamo_e2e$$ -f /dev/null"
trap '$T kill-server 2>/dev/null; rm -rf "$work"' EXIT
$T kill-server 2>/dev/null

screen() { $T capture-pane -p -t app; }
# wait_for <text>: until the screen shows it (10 s at most, for a loaded
# machine; it returns as soon as the text is there).
wait_for() {
  for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "screen never showed: $1"
  screen
  return 1
}
# wait_gone <text>: until the screen no longer shows it.
wait_gone() {
  for _ in $(seq 200); do screen | grep -qF -- "$1" || return 0; sleep 0.05; done
  fail "screen still shows: $1"
  return 1
}
# start <columns> <rows> <arguments...>: vamop in a new session, with
# TERM=$term (tmux-256color unless set).
start() {
  local columns=$1 rows=$2
  shift 2
  $T kill-server 2>/dev/null
  # The pane stays after the end, also of a run that ends at once.
  $T start-server \; set-option -g remain-on-exit on \; new-session -d -s app -x "$columns" -y "$rows" \
    "cd '$work/sample' && env TERM=${term:-tmux-256color} LC_ALL=C.UTF-8 BINKLEY='$work/sample' '$bin' $*; echo vamop-exit=\$?"
}
# ended: waits for the process to end; its exit code (echoed by the shell
# behind it) in $status.
ended() {
  for _ in $(seq 200); do
    if [ "$($T display-message -p -t app '#{pane_dead}')" = 1 ]; then
      status=$(screen | sed -n 's/^vamop-exit=//p')
      return 0
    fi
    sleep 0.05
  done
  fail "vamop did not end"
  status=-1
}
