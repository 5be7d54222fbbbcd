#!/bin/sh
# A signal in the middle of a strobe pulse: whatever ends the program, the
# last control value on the wire is the rest value 0Eh, never the active
# strobe 06h. The program runs from a folder of its own whose settings make
# the strobe last 999 ms, so each signal lands inside a pulse. After INT,
# TERM, HUP, QUIT and a crash (SEGV) that pulse lasts at least its setting,
# and VARDLINK.log says how the transfer ended and at which byte; a second
# signal ends at once (the pulse cut) and still logs; so does a terminal
# that goes away under a transfer.
# Also: the program is an ordinary process on the desktop; it takes
# real-time scheduling only while a transfer runs. About 20 s.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

# A folder whose name is a DOS name as it stands: the dialogs then show it
# under its own name, not an alias that other folders in /tmp compete for.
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
last_ctrl() { awk '$2 == "ctrl" { v = $3 } END { print v }' "$1"; }
log_lines() { cat "$LOG" 2>/dev/null | wc -l; }

e2e_start
shell=$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
# TWICE: TERM, and TERM again while the end waits out the pulse.
for sig in INT TERM HUP QUIT SEGV TWICE; do
    log="$WORK/wire-$sig.log"
    e2e_line "clear; cd $WORK && VARDLINK_PORT=sim:log=$log VARDLINK_CLOCK=virtual sh -c '$WORK/prog/vardlink; echo EXIT-$sig=\$?'"
    e2e_wait 'F10 Menu' 10
    wrapper=$(pgrep -P "$shell" -n)
    pid=$(pgrep -P "$wrapper" -n)
    [ -n "$pid" ] || e2e_fail "no program process under the shell"
    # Real-time scheduling only while the port is driven: not on the
    # desktop (field 41 of the process's stat is its policy, 0 ordinary).
    policy=$(awk '{ print $41 }' "/proc/$pid/stat")
    [ "$policy" = "0" ] || e2e_fail "SIG$sig: policy $policy on the desktop, not ordinary"
    e2e_load_file PART.NC
    e2e_wait 'Trasfered: +16 ' 5
    sleep 0.3
    last=$(last_ctrl "$log")
    [ "$last" = "06" ] || e2e_fail "SIG$sig: the strobe was not active when signalled ($last)"
    lines=$(log_lines)
    first=$sig
    [ "$sig" = TWICE ] && first=TERM
    kill -s "$first" "$pid"
    if [ "$sig" = TWICE ]; then
        sleep 0.2
        kill -s TERM "$pid"
    fi
    e2e_wait "EXIT-$sig=" 15
    last=$(last_ctrl "$log")
    [ "$last" = "0E" ] || e2e_fail "SIG$sig: the last control write is $last, not 0E"
    pulse=$(last_pulse "$log")
    [ "$(log_lines)" = $((lines + 1)) ] || e2e_fail "SIG$sig: no line in the log, or more than one"
    ending="ended by SIG$sig"
    [ "$sig" = TWICE ] && ending="ended by SIGTERM"
    tail -n 1 "$LOG" | grep -q "PART.NC; 14 bytes; CRC-32 [0-9A-F]*; $ending at byte 0; 0:[0-9][0-9]" ||
        e2e_fail "SIG$sig: the log's last line is: $(tail -n 1 "$LOG")"
    if [ "$sig" = TWICE ]; then
        [ "$pulse" -lt 999000 ] || e2e_fail "a second signal: the end waited out the strobe ($pulse us)"
    else
        [ "$pulse" -ge 999000 ] || e2e_fail "SIG$sig: the strobe was cut to $pulse us"
    fi
    printf 'SIG%s: strobe %s us; %s\n' "$sig" "$pulse" "$(tail -n 1 "$LOG" | cut -d';' -f3-)"
    e2e_check_sane
done

# The terminal goes away under a transfer: its window is killed.
lines=$(log_lines)
log=$WORK/wire-lost.log
tmux new-window -d -t "$E2E_SESSION" -n lost \
    "cd $WORK && VARDLINK_PORT=sim:log=$log VARDLINK_CLOCK=virtual $WORK/prog/vardlink"
sleep 1
for key in M-d Enter Enter; do
    tmux send-keys -t "$E2E_SESSION:lost" "$key"
    sleep 0.5
done
tmux send-keys -t "$E2E_SESSION:lost" -l PART.NC
tmux send-keys -t "$E2E_SESSION:lost" Enter
e2e_until 10 sh -c "[ \"\$(awk '\$2 == \"ctrl\" { v = \$3 } END { print v }' $log 2>/dev/null)\" = 06 ]" ||
    e2e_fail "lost terminal: the strobe was not active"
lost=$(pgrep -f "^$WORK/prog/vardlink" -n)
tmux kill-window -t "$E2E_SESSION:lost"
e2e_until 15 sh -c "! kill -0 $lost 2>/dev/null" || e2e_fail "the program outlived its terminal"
[ "$(last_ctrl "$log")" = "0E" ] || e2e_fail "lost terminal: the last control write is not 0E"
[ "$(log_lines)" = $((lines + 1)) ] || e2e_fail "a lost terminal: no line in the log, or more than one"
tail -n 1 "$LOG" | grep -Eq "(terminal lost|ended by SIGHUP) at byte 0; " ||
    e2e_fail "a lost terminal: the log's last line is: $(tail -n 1 "$LOG")"
printf 'lost terminal: strobe %s us; %s\n' "$(last_pulse "$log")" "$(tail -n 1 "$LOG" | cut -d';' -f3-)"
echo "PASS"
