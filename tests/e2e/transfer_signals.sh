#!/bin/sh
# A signal in the middle of a strobe pulse: whatever ends the program, the
# last control value on the wire is the rest value 0Eh, never the active
# strobe 06h. The program runs from a folder of its own whose settings make
# the strobe last 999 ms, so each signal lands inside a pulse.
# Also: the program is an ordinary process on the desktop; it takes
# real-time scheduling only while a transfer runs. About 10 s.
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

e2e_start
shell=$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
for sig in INT TERM HUP QUIT SEGV; do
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
    last=$(awk '$2 == "ctrl" { v = $3 } END { print v }' "$log")
    [ "$last" = "06" ] || e2e_fail "SIG$sig: the strobe was not active when signalled ($last)"
    kill -s "$sig" "$pid"
    e2e_wait "EXIT-$sig=" 10
    last=$(awk '$2 == "ctrl" { v = $3 } END { print v }' "$log")
    [ "$last" = "0E" ] || e2e_fail "SIG$sig: the last control write is $last, not 0E"
    e2e_check_sane
done
echo "PASS"
