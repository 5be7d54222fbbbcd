#!/bin/sh
# `vardlink send` ended by a signal: Ctrl-C in its terminal, or SIGTERM.
# The byte in progress ends with its strobe completed to the full setting
# (999 ms here, so the signal lands inside a pulse), the port is left at
# rest (0Eh last), the log gets "stopped at byte B", and the exit status is
# the signal's (130, 143). About 8 s.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

PROG="$E2E_TMP/prog"
mkdir "$PROG" && cp "$BIN" "$PROG/vardlink" || e2e_fail "cannot copy the program"
# Six little-endian words: 1, StrobeDelay 999, NotLFDelay 9, IsLFDelay 35, 1, 100.
printf '\001\000\347\003\011\000\043\000\001\000\144\000' >"$PROG/VARDLINK.ini"
printf 'G01 X10\nM30\n' >"$E2E_TMP/PART.NC"
cd "$E2E_TMP" || e2e_fail "no folder"

last_ctrl() { awk '$2 == "ctrl" { v = $3 } END { print v }' "$1"; }
# The last pulse: from the second write of 06h to the first 0Eh after it,
# in microseconds.
last_strobe() {
    awk '$2 == "ctrl" && $3 == "06" { on = $1 } $2 == "ctrl" && $3 == "0E" && on { len = $1 - on; on = 0 } END { print len }' "$1"
}

e2e_start
n=0
for how in C-c TERM; do
    n=$((n + 1))
    log="$E2E_TMP/wire-$n.log"
    # The shell around it catches Ctrl-C itself (a handler, which the
    # program does not inherit), so that it lives to tell the status.
    e2e_line "clear; VARDLINK_PORT=sim:log=$log sh -c 'trap : INT; $PROG/vardlink send PART.NC; echo EXIT-$n=\$?'"
    # Into the lead-in, the strobe active.
    i=0
    until [ -f "$log" ] && [ "$(grep -c 'ctrl 06' "$log")" -ge 6 ] && [ "$(last_ctrl "$log")" = 06 ]; do
        i=$((i + 1))
        [ "$i" -lt 100 ] || e2e_fail "$how: the transfer did not get under way"
        sleep 0.05
    done
    if [ "$how" = C-c ]; then
        e2e_keys C-c
        status=130 name=SIGINT
    else
        pkill -TERM -f "^$PROG/vardlink send PART.NC" || e2e_fail "no program to signal"
        status=143 name=SIGTERM
    fi
    e2e_wait "^EXIT-$n=" 10
    e2e_screen | grep -q "^EXIT-$n=$status\$" || e2e_fail "$how: not ended with $status"
    e2e_screen | grep -Eq "^$name: stopped at byte 0\$" || e2e_fail "$how: no word of the stop"
    [ "$(last_ctrl "$log")" = 0E ] || e2e_fail "$how: the last control write is $(last_ctrl "$log"), not 0E"
    strobe=$(last_strobe "$log")
    [ "${strobe:-0}" -ge 999000 ] || e2e_fail "$how: the last strobe lasted $strobe us, not 999 ms"
    grep -q "PART.NC; 12 bytes; CRC-32 [0-9A-F]*; stopped at byte 0; " "$PROG/VARDLINK.log" ||
        e2e_fail "$how: no log line: $(cat "$PROG/VARDLINK.log")"
    echo "send: $name: exit $status, last strobe $strobe us, port at rest"
done
[ "$(grep -c 'stopped at byte 0' "$PROG/VARDLINK.log")" = 2 ] || e2e_fail "not one log line per stop"
e2e_check_sane
echo "PASS"
