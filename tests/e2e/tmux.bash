# Shared by the end-to-end scripts that drive a program in a detached tmux
# session (no tty needed); sourced after harness.bash.
#
# On a loaded machine a tmux server can take seconds to start, to draw or to
# end. So every server gets a socket of its own in this script's own
# directory, a socket is never used again (a server still on its way out
# cannot take the commands meant for the next one), a server that dies at
# its start is started again on a new socket, and every wait is for a state
# of the screen with a generous limit, never for a fixed time.
command -v tmux >/dev/null || { echo "tmux is not installed (tools/ensure-deps.sh)"; exit 1; }
unset TMUX TMUX_PANE

sockets=$work/tmux
# A socket's path must fit in 107 bytes.
[ ${#sockets} -lt 80 ] || sockets=$(mktemp -d /tmp/vamo-tmux.XXXXXX)
mkdir -p "$sockets"
# The pane stays after its program ends, also after a program that ends at
# once, so that its last screen and exit code can be read.
printf 'set-option -g remain-on-exit on\nset-option -g history-limit 5000\n' >"$sockets/tmux.conf"
servers=0
server_pid=
# The tmux command of the current server, set by new_server.
T="tmux -S $sockets/none -f $sockets/tmux.conf"

# How many seconds a wait may take before it fails. A wait returns as soon
# as its state is there, so this costs nothing when all is well; after the
# first failure the remaining waits are short, so that a broken program
# fails in minutes rather than in an hour.
patience=${VAMO_E2E_PATIENCE:-120}

# end_server: ends the current server by its own socket and waits until its
# process is gone.
end_server() {
  [ -n "$server_pid" ] || return 0
  $T kill-server 2>/dev/null
  local until=$((SECONDS + patience))
  while kill -0 "$server_pid" 2>/dev/null; do
    if [ $SECONDS -ge $until ]; then
      echo "tmux server $server_pid did not end; ended by SIGKILL" >&2
      kill -9 "$server_pid" 2>/dev/null
      break
    fi
    sleep 0.05
  done
  server_pid=
}
trap 'end_server; rm -rf "$work" "$sockets"' EXIT

# new_server <columns> <rows> <command>: a new server on a new socket with
# one session "app" of that size running <command> (through sh -c). A server
# that dies while it starts is started again, five times at most.
new_server() {
  local columns=$1 rows=$2 command=$3 try
  end_server
  for try in 1 2 3 4 5; do
    servers=$((servers + 1))
    T="tmux -S $sockets/$servers -f $sockets/tmux.conf"
    if $T new-session -d -s app -x "$columns" -y "$rows" "$command" 2>"$sockets/err"; then
      server_pid=$($T display-message -p -t app '#{pid}' 2>>"$sockets/err")
      [ -n "$server_pid" ] && return 0
    fi
    echo "tmux server did not start (try $try): $(tr '\n' ' ' <"$sockets/err")" >&2
    # Whatever is left of it is ended before the next try.
    $T kill-server 2>/dev/null
    sleep 0.2
  done
  fail "no tmux server would start"
  return 1
}

screen() { $T capture-pane -p -t app; }

# within_patience <command...>: runs the command until it succeeds; fails
# when it has not within $patience seconds.
within_patience() {
  local until=$((SECONDS + patience))
  until "$@"; do
    if [ $SECONDS -ge $until ]; then
      patience=5
      return 1
    fi
    sleep 0.05
  done
}
shows() { screen | grep -qF -- "$1"; }
shows_not() { ! shows "$1"; }

# wait_for <text>: until the screen shows it.
wait_for() {
  within_patience shows "$1" && return 0
  fail "screen never showed: $1"
  screen
  return 1
}
# wait_gone <text>: until the screen no longer shows it.
wait_gone() {
  within_patience shows_not "$1" && return 0
  fail "screen still shows: $1"
  return 1
}
# picture: the screen with its colours.
picture() { $T capture-pane -p -e -t app; }
same_picture() { [ "$(picture)" = "$1" ]; }
# wait_picture <picture> <what>: until the screen with its colours is
# exactly <picture>.
wait_picture() {
  within_patience same_picture "$1" && return 0
  fail "$2"
  return 1
}
# settled: the picture once it has stayed the same for a quarter of a
# second (a program may be in the middle of drawing when it is read).
settled() {
  local before now
  before=$(picture)
  for _ in $(seq $((patience * 4))); do
    sleep 0.25
    now=$(picture)
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf '%s\n' "$now"
}
changed() { [ "$(picture)" != "$1" ]; }
# wait_change <picture>: until the screen differs from <picture>.
wait_change() {
  within_patience changed "$1" && return 0
  fail "the screen did not change"
  return 1
}

# start <columns> <rows> <arguments...>: vamop in a new server, with
# TERM=$term (tmux-256color unless set), in the sample mailer directory;
# its exit code is shown after it.
start() {
  local columns=$1 rows=$2
  shift 2
  new_server "$columns" "$rows" \
    "cd '$work/sample' && env TERM=${term:-tmux-256color} LC_ALL=C.UTF-8 BINKLEY='$work/sample' '$bin' $*; echo vamop-exit=\$?"
}
dead() { [ "$($T display-message -p -t app '#{pane_dead}')" = 1 ]; }
# ended: waits for the program to end; its exit code (echoed by the shell
# behind it) in $status.
ended() {
  if within_patience dead; then
    status=$(screen | sed -n 's/^vamop-exit=//p')
    return 0
  fi
  fail "vamop did not end"
  status=-1
}

# mouse <button> <column> <row>: the terminal's report of a press there (SGR
# form, 1-based); button 0 is a click, 64 and 65 the wheel up and down.
mouse() { $T send-keys -t app -H $(printf '\033[<%d;%d;%dM' "$1" "$2" "$3" | od -An -tx1); }
# reports: whether the pane asked for mouse reports (normal and SGR form).
reports() { $T display-message -p -t app '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
reporting() { [ "$(reports)" = 11 ]; }
not_reporting() { [ "$(reports)" = 00 ]; }
