# Real binkd mailers on the loopback for the end-to-end scripts, sourced
# after harness.bash. Each node has its own free port on 127.0.0.1, FidoNet
# address, passwords, inbound, BSO outbound, log at Debian's level 4 and
# binary log (binlog) under $work/binkd/<name>. Every process started here is
# recorded and ended by its id when the script exits, also on a failure or a
# signal; every wait polls the state it needs with a generous limit.
command -v binkd >/dev/null || { echo "binkd is not installed (tools/ensure-deps.sh test)"; exit 1; }

nodes=$work/binkd
mkdir -p "$nodes"
declare -A node_number node_port node_name
node_list=()
started=()
# The whole run, however slow the machine: no wait goes past this moment.
binkd_deadline=$((SECONDS + ${VAMO_BINKD_BUDGET:-240}))

# note <text>: the moment and what happens then, in $nodes/SCENARIOS.txt.
note() { echo "$(date '+%d %b %H:%M:%S') $*" >>"$nodes/SCENARIOS.txt"; }

# wait_for <seconds> <what> <command...>: runs the command every tenth of a
# second until it succeeds; after <seconds> (or at the run's deadline) it
# fails, naming <what>.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  [ "$end" -gt "$binkd_deadline" ] && end=$binkd_deadline
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      fail "waited $limit s for $what"
      return 1
    fi
    sleep 0.1
  done
}

# alive <pid>: the process is there and not a zombie.
alive() {
  local state
  state=$(sed 's/.*) \(.\).*/\1/' 2>/dev/null <"/proc/$1/stat") || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

ended() { ! alive "$1"; }

# children <pid>: the ids of the living processes whose parent it is (not
# the subshell that asks).
children() {
  local stat line pid
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    pid=${line%% *}
    line=${line##*) }
    [ "$(cut -d' ' -f2 <<<"$line")" = "$1" ] && [ "$pid" != "$BASHPID" ] && alive "$pid" && echo "$pid"
  done
}

# end_process <pid>: SIGTERM, up to 10 s to go, then SIGKILL.
end_process() {
  alive "$1" || return 0
  kill -TERM "$1" 2>/dev/null
  local end=$((SECONDS + 10))
  while alive "$1" && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  alive "$1" && kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

# end_all: every process started here, with the session processes they
# forked, and any binkd of ours whose id a log names.
end_all() {
  local pid child id
  for pid in "${started[@]}"; do
    for child in $(children "$pid"); do end_process "$child"; done
    end_process "$pid"
  done
  for id in $(ours_alive); do end_process "$id"; done
}

# ours_alive: the ids in the logs that are still a binkd of these nodes:
# each runs in its node's folder (binkd writes over its command line).
ours_alive() {
  local id name
  for id in $(for name in "${node_list[@]}"; do node_log "$name"; done |
    sed -n 's/^.\{18\}\[\([0-9]*\)\].*/\1/p' | sort -u); do
    [ "$(readlink "/proc/$id/exe" 2>/dev/null)" = "$(command -v binkd)" ] &&
      [[ "$(readlink "/proc/$id/cwd" 2>/dev/null)" = "$nodes"/* ]] && alive "$id" && echo "$id"
  done
}
trap 'end_all; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

# taken_ports: the TCP ports in use on this machine, one a line.
taken_ports() {
  local address
  for address in $(awk 'FNR > 1 { print $2 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
    echo $((16#${address##*:}))
  done
}

# free_port: a port nobody uses, below the range the system hands out to
# outgoing connections, and not one another node was given.
free_port() {
  local low port
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range
  [ "$low" -gt 11000 ] || low=32768
  local taken
  taken=$(taken_ports; printf '%s\n' "${node_port[@]}")
  while :; do
    port=$((10000 + (RANDOM * 32768 + RANDOM) % (low - 10000)))
    grep -qx "$port" <<<"$taken" || { echo "$port"; return; }
  done
}

# node <name> <node number> <system name> <sysop> <location> [<aka>...]: a
# node 2:5020/<number> (a point: <number>.<point>) with its folders and a
# free port, and its other addresses; its binkd.cfg is written by
# write_configs once every node is known.
declare -A node_akas
node() {
  local dir=$nodes/$1
  mkdir -p "$dir/inbound" "$dir/inbound-unsecure" "$dir/outbound" "$dir/log" "$dir/files"
  node_list+=("$1")
  node_number[$1]=$2
  node_port[$1]=$(free_port)
  node_name[$1]="$3|$4|$5"
  node_akas[$1]=${*:6}
}

address() { echo "2:5020/${node_number[$1]}"; }

# password <node> <other>: the session password of the two, the same in
# both configurations; a file $nodes/<node>/wrong-<other> holds the one
# <node> uses instead ("-" for none).
password() {
  if [ -e "$nodes/$1/wrong-$2" ]; then
    cat "$nodes/$1/wrong-$2"
  else
    printf '%s\n' "$1" "$2" | sort | tr -d '\n' | sed 's/^/pw-/'
  fi
}

write_config() {
  local dir=$nodes/$1 other system sysop location
  IFS='|' read -r system sysop location <<<"${node_name[$1]}"
  {
    echo "# node $1: $(address "$1"), listening on 127.0.0.1:${node_port[$1]}"
    echo "log $dir/log/binkd"
    echo "loglevel 4"
    echo "binlog $dir/binkd.sts"
    echo "domain fidonet $dir/outbound 2"
    echo "address $(address "$1")@fidonet${node_akas[$1]:+ ${node_akas[$1]}}"
    echo "sysname \"$system\""
    echo "sysop \"$sysop\""
    echo "location \"$location\""
    echo "nodeinfo 115200,TCP,BINKP"
    echo "listen 127.0.0.1:${node_port[$1]}"
    echo "inbound $dir/inbound"
    echo "inbound-nonsecure $dir/inbound-unsecure"
    echo "limit-rate all 1M slow*"
    echo "include $dir/links.inc"
  } >"$dir/binkd.cfg"
  # The links in a file of their own, as Debian's binkd.inc has them.
  for other in "${node_list[@]}"; do
    [ "$other" = "$1" ] && continue
    echo "node $(address "$other")@fidonet 127.0.0.1:${node_port[$other]} $(password "$1" "$other")"
  done >"$dir/links.inc"
}

write_configs() {
  local name
  for name in "${node_list[@]}"; do write_config "$name"; done
}

# node_log <node>: its log, the rotated parts first, oldest first.
node_log() {
  local log=$nodes/$1/log/binkd
  zcat "$log".4.gz "$log".3.gz "$log".2.gz 2>/dev/null
  cat "$log".1 "$log" 2>/dev/null
}

# log_has <node> <extended regular expression>
log_has() { node_log "$1" | grep -Eq -- "$2"; }

# log_count <node> <extended regular expression>
log_count() { node_log "$1" | grep -Ec -- "$2"; }

# session_id <node> <extended regular expression>: the process id of the
# last line that matches.
session_id() { node_log "$1" | grep -E -- "$2" | tail -n 1 | sed -n 's/^.\{18\}\[\([0-9]*\)\].*/\1/p'; }

# listens_or_ended <node> <lines before> <pid>: the server has written one
# more line that it listens on its port, or it has ended.
listens_or_ended() {
  [ "$(log_count "$1" "servmgr listen on 127.0.0.1:${node_port[$1]}\$")" -gt "$2" ] || ! alive "$3"
}

# serve <node>: binkd -s in the background, once it listens; a port taken
# in the meantime gives the node another one (and every configuration).
declare -A server_pid
serve() {
  local listening pid
  for _ in 1 2 3 4 5; do
    write_configs
    listening=$(log_count "$1" "servmgr listen on 127.0.0.1:${node_port[$1]}\$")
    (cd "$nodes/$1" && exec binkd -s "$nodes/$1/binkd.cfg" </dev/null >>stdout 2>&1) &
    pid=$!
    started+=("$pid")
    server_pid[$1]=$pid
    wait_for 30 "the binkd server of $1 to listen or give up" listens_or_ended "$1" "$listening" "$pid" ||
      return 1
    alive "$pid" && return 0
    wait "$pid" 2>/dev/null
    node_port[$1]=$(free_port)
  done
  fail "the binkd server of $1 found no free port in 5 tries"
  return 1
}

# poll <node> <other>: binkd -p -P, a call to <other> that ends when the
# outbound for it is empty, in the background; its id in $poll_pid.
poll() {
  (cd "$nodes/$1" && exec binkd -p -P "$(address "$2")@fidonet" "$nodes/$1/binkd.cfg" </dev/null >>stdout 2>&1) &
  poll_pid=$!
  started+=("$poll_pid")
}

# poll_ends <pid> <what>: the poll is over within a minute.
poll_ends() {
  wait_for 60 "$2 to end" ended "$1"
  end_process "$1"
}

# call <node> <other>: a poll, over within a minute.
call() {
  poll "$1" "$2"
  poll_ends "$poll_pid" "$1's call to $2"
}

# stop <node>: its server ended by its id, and gone.
stop() {
  end_process "${server_pid[$1]}"
}

# bso <node> <other>: the outbound file name of <other> in <node>'s
# outbound, without the extension; a point's is in its boss's .pnt folder.
bso() {
  local number=${node_number[$2]}
  if [[ $number = *.* ]]; then
    mkdir -p "$(printf '%s/outbound/%04x%04x.pnt' "$nodes/$1" 5020 "${number%.*}")"
    printf '%s/outbound/%04x%04x.pnt/%08x' "$nodes/$1" 5020 "${number%.*}" "${number#*.}"
  else
    printf '%s/outbound/%04x%04x' "$nodes/$1" 5020 "$number"
  fi
}

# attach <node> <other> <flavour extension flo|clo|hlo|dlo> <name> <size>...:
# files of those sizes, of random bytes, attached for <other>.
attach() {
  local from=$1 list
  list=$(bso "$1" "$2").$3
  shift 3
  while [ $# -gt 0 ]; do
    head -c "$2" /dev/urandom >"$nodes/$from/files/$1"
    echo "$nodes/$from/files/$1" >>"$list"
    shift 2
  done
}

# packet <node> <other> <size>: a netmail packet of that size for <other>.
packet() { head -c "$3" /dev/urandom >"$(bso "$1" "$2").out"; }

# rotate <node>: its log rotated as Debian's logrotate does (rotate 4,
# compress, delaycompress, nocreate, missingok, notifempty): binkd.1 is
# compressed to binkd.2.gz, binkd renamed to binkd.1; binkd makes a new one
# at its next line.
rotate() {
  local log=$nodes/$1/log/binkd n
  [ -s "$log" ] || return 0
  rm -f "$log.4.gz"
  for n in 3 2; do
    [ -e "$log.$n.gz" ] && mv "$log.$n.gz" "$log.$((n + 1)).gz"
  done
  [ -e "$log.1" ] && gzip -9 <"$log.1" >"$log.2.gz" && rm "$log.1"
  mv "$log" "$log.1"
}

# binlog_records <file>: binkd's binary log, one session a line:
#   status address end seconds bytesReceived bytesSent filesReceived filesSent
# 28 bytes a record, little-endian: zone, net, node, point (2 bytes each),
# start (4, the local time counted as if it were UTC), length (4), bytes
# received (4), bytes sent (4), files received (1), files sent (1), status
# (2). The end is start + length as binkd's local time, 2027-01-05T02:05:05.
binlog_records() {
  od -An -v -tu1 -w28 "$1" | awk 'NF == 28 {
      printf "%d %d:%d/%d.%d %.0f %.0f %.0f %.0f %d %d\n", $27 + 256 * $28,
        $1 + 256 * $2, $3 + 256 * $4, $5 + 256 * $6, $7 + 256 * $8,
        $9 + 256 * ($10 + 256 * ($11 + 256 * $12)) + $13 + 256 * ($14 + 256 * ($15 + 256 * $16)),
        $13 + 256 * ($14 + 256 * ($15 + 256 * $16)),
        $17 + 256 * ($18 + 256 * ($19 + 256 * $20)), $21 + 256 * ($22 + 256 * ($23 + 256 * $24)),
        $25, $26 }' |
    while read -r status addr end rest; do
      echo "$status $addr $(date -u -d "@$end" +%Y-%m-%dT%H:%M:%S) $rest"
    done
}

# log_sessions <node>: the sessions of its log (the rotated part too) by
# their done lines, in the binlog's terms, one a line:
#   status address DD Mon hh:mm:ss bytesReceived bytesSent filesReceived filesSent direction
# status 1 we called and it went well, 2 they called, 3 failed; the address
# z:n/f.p, 0:0/0.0 for the ? of a session that accepted none; the direction
# "to" or "from" by the session's start line (call to, outgoing or incoming
# session).
log_sessions() {
  node_log "$1" | awk '
    {
      rest = substr($0, 3)
      if (split(rest, f, " ") < 5) next
      stamp = f[1] " " f[2] " " f[3]
      text = substr(rest, length(stamp) + length(f[4]) + 3)
    }
    text ~ /^(call to|outgoing session) / { direction[f[4]] = "to" }
    text ~ /^incoming session / { direction[f[4]] = "from" }
    text ~ /^done \(/ {
      # done (to 2:5020/1@fidonet, OK, S/R: 1/1 (25165824/3145728 bytes))
      split(text, part, ", ")
      addr = part[1]
      sub(/^done \((to |from )?/, "", addr)
      sub(/@.*/, "", addr)
      if (addr == "?") addr = "0:0/0.0"
      else if (addr !~ /\./) addr = addr ".0"
      counts = part[3]
      gsub(/[^0-9]+/, " ", counts)
      split(counts, n, " ")
      way = (f[4] in direction) ? direction[f[4]] : "?"
      status = part[2] != "OK" ? 3 : way == "to" ? 1 : 2
      print status, addr, stamp, n[4], n[3], n[2], n[1], way
      delete direction[f[4]]
    }'
}
