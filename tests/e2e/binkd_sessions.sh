#!/bin/bash
# Real binkd sessions on the loopback: a hub (a) and a second server (b),
# two nodes that only call (c, and e with a wrong password) and one that
# never answers (d) exchange files both ways: several files of every
# flavour, a big file, a wrong password, a refused call, a session killed
# mid-transfer and resumed by the next call, two sessions at once, and log
# rotations between scans, the second one while two sessions are open.
# binkd's binary log of every node must hold the sessions its log shows, and
# vamop's history of each node's log, scanned between them, the sessions of
# its binary log, field for field.
#   VAMO_BINKD_KEEP=<directory>  keep the nodes' folders, logs and
#                                binlogs there (for fixtures)
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/binkd.bash"
# Local time is not UTC, so that a stamp read in the wrong zone shows.
export TZ=Europe/Berlin LC_ALL=C

# The decoder on a record made by hand: 2:5020/2.7, started 2027-01-05
# 02:05:05 (local time counted as UTC), 300 s, 70000 bytes in, 3000000000
# out, 1 file in, 3 out, status 1.
printf '\x02\x00\x9c\x13\x02\x00\x07\x00\xd1\x4f\x3c\x6b\x2c\x01\x00\x00\x70\x11\x01\x00\x00\x5e\xd0\xb2\x01\x03\x01\x00' \
  >"$work/hand.sts"
[ "$(binlog_records "$work/hand.sts")" = "1 2:5020/2.7 2027-01-05T02:10:05 300 70000 3000000000 1 3" ] ||
  fail "the binlog decoder reads the record made by hand as: $(binlog_records "$work/hand.sts")"

node a 1 "Alpha Hub" "Anna Alpha" "Bonn, Germany"
node b 2 "Bravo Point Net" "Bert Bravo" "Koeln, Germany" 2:5021/20@fidonet 2:5020/2.1@fidonet
node c 3 "Charlie Mail" "Carla Charlie" "Aachen, Germany"
node d 4 "Delta Down" "Dora Delta" "Dueren, Germany"
node e 5 "Echo Wrong" "Emil Echo" "Essen, Germany"
node f 1.5 "Foxtrot Point" "Fritz Foxtrot" "Bonn, Germany"
echo not-the-password >"$nodes/e/wrong-a"
# a and its point f have no password for each other.
echo - >"$nodes/a/wrong-f"
echo - >"$nodes/f/wrong-a"
serve a || exit 1
serve b || exit 1

# Each node's log scanned by vamop into a mailer directory of its own, whose
# VAMO.CFG names the node's binkd.cfg; d never ran and has no log.
scanned=(a b c e f)
for name in "${scanned[@]}"; do
  mkdir -p "$work/mailer/$name"
  { cat "$source/examples/VAMO.CFG"; echo "BINKD $nodes/$name/binkd.cfg"; } >"$work/mailer/$name/VAMO.CFG"
done

# between_scans <what>: vamop PACK of every node's log.
between_scans() {
  note "vamop scans every log: $1"
  local name
  for name in "${scanned[@]}"; do
    run "$work/mailer/$name" PACK
    [ "$code" -eq 0 ] || fail "the scan of $name's log ($1): exit code $code: $(cat "$work/err.txt")"
  done
}

note "b calls a: several files both ways (normal and crash attaches and a packet; a's hold files)"
attach b a flo arcmail.su1 30000 nodediff.a23 122880
attach b a clo urgent.txt 1500
packet b a 2400
attach a b hlo weekly.zip 460800 info.txt 800
call b a

note "a calls b: a file each way"
attach a b flo pic.zip 307200
attach b a hlo reply.zip 64000
call a b

note "c calls a with nothing to send or receive"
call c a

note "e calls a with a wrong password"
attach e a flo refused.txt 900
call e a

note "f, a point of a, calls it without a password: a file each way"
attach f a flo point.txt 4096
attach a f hlo forpoint.txt 2048
call f a

# Every node but d has a log now, and every log gets lines between each
# scan and the next rotation.
between_scans "the first"

note "c calls a: a big file to a, a bigger hold file back"
attach c a flo big.zip 25165824
attach a c hlo bigback.zip 3145728
call c a

note "e calls a with the wrong password again"
call e a

note "b calls d: nobody listens"
attach b d flo nobody.txt 700
call b d

for name in a b c e f; do rotate "$name"; done
note "every log rotated (renamed to binkd.1)"

note "c calls a: slowbig.zip at 1 MB/s, a's session process killed with SIGKILL after 1 MB"
attach c a flo slowbig.zip 6291456
poll c a
killed_poll=$poll_pid
wait_for 60 "a to receive slowbig.zip" log_has a '\] receiving slowbig\.zip'
killed=$(session_id a '\] receiving slowbig\.zip')
# binkd keeps the part of a file it receives as <hash>.dt beside its
# <hash>.hr.
part_over_1mb() { [ -n "$(find "$nodes/a/inbound" -name '*.dt' -size +1024k)" ]; }
wait_for 60 "1 MB of slowbig.zip in a's inbound" part_over_1mb
between_scans "slowbig.zip on its way"
[ -n "$killed" ] && kill -KILL "$killed"
note "a's session process $killed killed"
wait_for 30 "a's server to see its session process end" log_has a "process $killed exited by signal 9"
poll_ends "$killed_poll" "c's call to a that lost its peer"

# Its busy flag for c is left behind: a refuses c's next call as busy, until
# the sysop (or binkd, after the kill-old-bsy time) removes it.
note "c calls a: a finds c busy (the flag the killed session left)"
call c a
rm "$(bso a c).bsy" || fail "the killed session left no busy flag for c"
note "the busy flag removed"
note "c calls a again: slowbig.zip resumed"
call c a

note "b and c call a at once: slowtwo.zip (8 MB) and slowthree.zip (2 MB) at 1 MB/s"
attach b a flo slowtwo.zip 8388608
attach c a flo slowthree.zip 2097152
poll b a
first=$poll_pid
wait_for 60 "a to receive slowtwo.zip" log_has a '\] receiving slowtwo\.zip'
poll c a
second=$poll_pid
wait_for 60 "a to receive slowthree.zip" log_has a '\] receiving slowthree\.zip'
between_scans "two sessions open"
for name in a b c e f; do rotate "$name"; done
note "every log rotated again (binkd.1 compressed to binkd.2.gz, binkd renamed to binkd.1)"
poll_ends "$first" "b's call to a"
poll_ends "$second" "c's call to a"

between_scans "the last"
stop a
stop b

[ -n "${VAMO_BINKD_KEEP:-}" ] && cp -r "$nodes/." "$VAMO_BINKD_KEEP/"
left=$(ours_alive)
[ -z "$left" ] && [ -z "$(children $$)" ] || fail "processes left after the servers ended: $left $(children $$)"

# What happened is in the logs.
log_has b 'connection to 2:5020/4@fidonet failed: Connection refused' || fail "b's log shows no refused call"
log_has e '\] rerror: Bad password' || fail "e's log shows no refused password"
log_has a "incorrect password" || fail "a's log shows no wrong password"
log_has c 'got M_BSY' || fail "c's log shows no busy answer"
log_has a "\\[$killed\\] done" && fail "a's killed session process $killed wrote its done line"
log_has c '\] sending slowbig\.zip from [1-9]' || fail "c's log shows no resumed slowbig.zip"
log_has a '\] have [1-9][0-9]* byte\(s\) of slowbig\.zip' || fail "a's log shows no part of slowbig.zip kept"
# b's session (slowtwo.zip) ends after c's (slowthree.zip) began.
two=$(session_id a '\] receiving slowtwo\.zip')
three=$(session_id a '\] receiving slowthree\.zip')
node_log a | awk -v two="[$two]" -v three="[$three]" '
  index($0, three " incoming session") { began = 1 }
  index($0, two " done") { overlap = began }
  END { exit !overlap }' || fail "a's sessions $two and $three did not run at once"
zgrep -q 'slowbig' "$nodes/a/log/binkd.2.gz" && fail "a's first rotated log holds lines written after the rotation"
grep -q 'slowbig' "$nodes/a/log/binkd.1" || fail "binkd began no new log after the first rotation"
grep -q "\\[$two\\] done" "$nodes/a/log/binkd" || fail "binkd began no new log after the second rotation"

# expect_binlog <node> <session>...: its binlog holds these sessions, as
# "status address bytesReceived bytesSent filesReceived filesSent", in any
# order (two sessions at once end in either order).
expect_binlog() {
  local name=$1 got want
  shift
  got=$(binlog_records "$nodes/$name/binkd.sts" | awk '{ print $1, $2, $5, $6, $7, $8 }' | sort)
  want=$(printf '%s\n' "$@" | sort)
  [ "$got" = "$want" ] || fail "$name's binlog holds:
$got
instead of:
$want"
}
# a: b's call with 4 files in (2 attached, 1 crash, a packet) and 2 hold
# files out; its call to b; c's empty poll and big file; e's two wrong
# passwords; its point f's call without a password; c's call refused as busy (no address accepted); the resumed
# slowbig.zip; the two at once. The killed session has no record.
expect_binlog a "2 2:5020/2.0 156780 461600 4 2" "1 2:5020/2.0 64000 307200 1 1" "2 2:5020/3.0 0 0 0 0" \
  "3 2:5020/5.0 0 0 0 0" "2 2:5020/1.5 4096 2048 1 1" "2 2:5020/3.0 25165824 3145728 1 1" "3 2:5020/5.0 0 0 0 0" "3 0:0/0.0 0 0 0 0" \
  "2 2:5020/3.0 6291456 0 1 0" "2 2:5020/3.0 2097152 0 1 0" "2 2:5020/2.0 8388608 0 1 0"
# b: its call to a, a's call, its share of the two at once; the refused
# call to d has no record.
expect_binlog b "1 2:5020/1.0 461600 156780 2 4" "2 2:5020/1.0 307200 64000 1 1" "1 2:5020/1.0 0 8388608 0 1"
# c: the empty poll, the big file, the session whose peer was killed, the
# busy answer, the resumed file, its share of the two at once.
expect_binlog c "1 2:5020/1.0 0 0 0 0" "1 2:5020/1.0 3145728 25165824 1 1" "3 2:5020/1.0 0 0 0 0" \
  "3 2:5020/1.0 0 0 0 0" "1 2:5020/1.0 0 6291456 0 1" "1 2:5020/1.0 0 2097152 0 1"
expect_binlog e "3 2:5020/1.0 0 0 0 0" "3 2:5020/1.0 0 0 0 0"
expect_binlog f "1 2:5020/1.0 2048 4096 1 1"
[ -e "$nodes/d/binkd.sts" ] && fail "d, which never ran, has a binlog"

# Each binlog holds the sessions of its node's log, the end (start +
# length) at the stamp of the done line.
for name in a b c e f; do
  from_binlog=$(binlog_records "$nodes/$name/binkd.sts" |
    while read -r status addr end _ rest; do
      echo "$status $addr $(date -d "$end" '+%d %b %H:%M:%S') $rest"
    done | sort)
  from_log=$(log_sessions "$name" | cut -d' ' -f1-9 | sort)
  [ "$from_binlog" = "$from_log" ] || fail "$name's binlog holds:
$from_binlog
and its log:
$from_log"
done

# history <node> <file>: the calls vamocsv exports from the node's history
# file, as "endTime address seconds bytesReceived bytesSent filesReceived
# filesSent".
exported_calls() {
  [ -e "$work/mailer/$1/$2" ] || return 0
  "$build/vamocsv" "$work/mailer/$1/$2" | tr -d '\r' | tail -n +2 |
    awk -F, '{ print $1, $2, $3, $4, $5, $8, $9 }' | sort
}

# from_binlog <node> <to|from>: the node's binlog sessions of that way in the
# same fields: status 1 we called, 2 they called, 3 failed, the way its log
# shows (the done line of the same end, address and figures). A call record
# keeps its end as a DOS time, in steps of two seconds.
from_binlog() {
  local status addr end seconds rest way kept
  binlog_records "$nodes/$1/binkd.sts" |
    while read -r status addr end seconds rest; do
      printf -v kept '%s%02d' "${end:0:17}" $((10#${end:17:2} / 2 * 2))
      case $status in
        1) way=to ;;
        2) way=from ;;
        *) way=$(log_sessions "$1" | awk -v key="$status $addr $(date -d "$end" '+%d %b %H:%M:%S') $rest" '
             { way = $NF; $NF = ""; sub(/ $/, "") }
             $0 == key { print way; exit }') ;;
      esac
      [ "$way" = "$2" ] && echo "$kept $addr $seconds $rest"
    done | sort
}

# vamop's history of each node's log holds the sessions of its binlog, field
# for field.
for name in "${scanned[@]}"; do
  for file in SAVEOUT.HIS:to SAVEIN.HIS:from; do
    got=$(exported_calls "$name" "${file%:*}")
    want=$(from_binlog "$name" "${file#*:}")
    [ "$got" = "$want" ] || fail "$name: endTime address seconds bytesReceived bytesSent filesReceived filesSent
vamocsv of ${file%:*}:
${got:-(none)}
the binlog's sessions ${file#*:} others:
${want:-(none)}"
  done
done

finish "binkd sessions"
