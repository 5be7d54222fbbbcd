#!/bin/sh
# Every end of the program in the middle of a transfer leaves the strobe
# whole and the transfer's line in the log. The strobe lasts 999 ms (the
# settings beside the program), so each end lands inside a pulse: after
# INT, TERM, HUP, QUIT and a crash (SEGV) the last pulse on the wire lasts
# at least its setting, the last control write is the rest value, and
# VARDLINK.log says how the transfer ended and at which byte. A lost
# terminal logs its line too; a second signal ends at once and still logs.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

WORK=$(mktemp -d /tmp/vlXXXXXX)
trap 'e2e_cleanup; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/prog"
cp "$BIN" "$WORK/prog/vardlink"
# Six little-endian words: 1, StrobeDelay 999, NotLFDelay 9, IsLFDelay 35, 1, 100.
printf '\001\000\347\003\011\000\043\000\001\000\144\000' > "$WORK/prog/VARDLINK.ini"
printf 'G01 X10\r\nM30\r\n' > "$WORK/PART.NC"
LOG=$WORK/prog/VARDLINK.log

# The last strobe pulse in a wire log, in microseconds from 06 to 0E.
last_pulse() {
    awk '$2 == "ctrl" && $3 == "06" && !on { on = 1; start = $1 }
         $2 == "ctrl" && $3 == "0E" && on { on = 0; len = $1 - start }
         END { print len + 0 }' "$1"
}

# start_transfer SIG: the program in the pane, a transfer into its lead-in
# with a pulse running; PID is the program.
start_transfer() {
    wire="$WORK/wire-$1.log"
    e2e_line "clear; cd $WORK && VARDLINK_PORT=sim:capture=$WORK/cap-$1.bin,log=$wire VARDLINK_CLOCK=virtual sh -c '$WORK/prog/vardlink; echo EXIT-$1=\$?'"
    e2e_wait 'F10 Menu' 10
    wrapper=$(pgrep -P "$shell" -n)
    PID=$(pgrep -P "$wrapper" -n)
    [ -n "$PID" ] || e2e_fail "no program process under the shell"
    e2e_load_file PART.NC
    e2e_wait 'Trasfered: +16 ' 5
    sleep 0.3
    last=$(awk '$2 == "ctrl" { v = $3 } END { print v }' "$wire")
    [ "$last" = "06" ] || e2e_fail "$1: the strobe was not active when the end came ($last)"
}

check_wire() {
    last=$(awk '$2 == "ctrl" { v = $3 } END { print v }' "$wire")
    [ "$last" = "0E" ] || e2e_fail "$1: the last control write is $last, not 0E"
}

e2e_start
shell=$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
for sig in INT TERM HUP QUIT SEGV; do
    lines=$(cat "$LOG" 2>/dev/null | wc -l)
    start_transfer "$sig"
    kill -s "$sig" "$PID"
    e2e_wait "EXIT-$sig=" 15
    check_wire "$sig"
    pulse=$(last_pulse "$wire")
    [ "$pulse" -ge 999000 ] || e2e_fail "SIG$sig: the strobe was cut to $pulse us"
    [ "$(wc -l < "$LOG")" = $((lines + 1)) ] || e2e_fail "SIG$sig: no line, or more than one"
    tail -n 1 "$LOG" | grep -q "PART.NC; 14 bytes; CRC-32 [0-9A-F]*; ended by SIG$sig at byte 0; 0:[0-9][0-9]" ||
        e2e_fail "SIG$sig: the log's last line is: $(tail -n 1 "$LOG")"
    printf 'SIG%s: strobe %s us; %s\n' "$sig" "$pulse" "$(tail -n 1 "$LOG" | cut -d';' -f3-)"
    e2e_check_sane
done

# A second signal asks to end at once: the line is still written.
lines=$(wc -l < "$LOG")
start_transfer TWICE
kill -s TERM "$PID"
sleep 0.2
kill -s TERM "$PID"
e2e_wait "EXIT-TWICE=" 15
check_wire TWICE
tail -n 1 "$LOG" | grep -q "ended by SIGTERM at byte 0; " ||
    e2e_fail "a second signal: the log's last line is: $(tail -n 1 "$LOG")"
[ "$(wc -l < "$LOG")" = $((lines + 1)) ] || e2e_fail "a second signal: not one line"
pulse=$(last_pulse "$wire")
[ "$pulse" -lt 999000 ] || e2e_fail "a second signal: the end waited out the strobe ($pulse us)"
printf 'SIGTERM twice: strobe %s us; %s\n' "$pulse" "$(tail -n 1 "$LOG" | cut -d';' -f3-)"
e2e_check_sane

# The terminal goes away under the program: its window is killed.
lines=$(wc -l < "$LOG")
tmux new-window -d -t "$E2E_SESSION" -n lost \
    "cd $WORK && VARDLINK_PORT=sim:log=$WORK/wire-lost.log VARDLINK_CLOCK=virtual $WORK/prog/vardlink"
sleep 1
tmux send-keys -t "$E2E_SESSION:lost" M-d
sleep 0.5
tmux send-keys -t "$E2E_SESSION:lost" Enter
sleep 0.5
tmux send-keys -t "$E2E_SESSION:lost" Enter
sleep 0.5
tmux send-keys -t "$E2E_SESSION:lost" -l PART.NC
tmux send-keys -t "$E2E_SESSION:lost" Enter
sleep 1
lost=$(pgrep -f "^$WORK/prog/vardlink" -n)
tmux kill-window -t "$E2E_SESSION:lost"
e2e_until 15 sh -c "! kill -0 $lost 2>/dev/null" || e2e_fail "the program outlived its terminal"
wire=$WORK/wire-lost.log
check_wire "lost terminal"
[ "$(wc -l < "$LOG")" = $((lines + 1)) ] || e2e_fail "a lost terminal: no line, or more than one"
tail -n 1 "$LOG" | grep -Eq "(terminal lost|ended by SIGHUP) at byte [0-9]+; " ||
    e2e_fail "a lost terminal: the log's last line is: $(tail -n 1 "$LOG")"
printf 'lost terminal: strobe %s us; %s\n' "$(last_pulse "$wire")" "$(tail -n 1 "$LOG" | cut -d';' -f3-)"
echo "PASS"
