#!/bin/sh
# Tools, Commander: two panels on the root of the current drive; typing k
# makes a directory through the input box, which appears in both panels'
# listing; Esc closes the commander.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

mkdir -p "$E2E_TMP/root/CNC"
printf 'M30\n' > "$E2E_TMP/root/PROG.NC"
e2e_start
e2e_line "cd $E2E_TMP/root && VARDLINK_DRIVES='C=$E2E_TMP/root' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-t
e2e_wait 'Commander\.\.' 5
e2e_keys n
e2e_wait 'Commander' 5
e2e_wait 'prog +nc' 5
e2e_wait 'CNC' 5
e2e_keys k
sleep 0.5
tmux send-keys -t "$E2E_SESSION" -l "parts"
e2e_keys Enter
sleep 0.5
[ -d "$E2E_TMP/root/PARTS" ] || e2e_fail "MkDir made no PARTS folder"
e2e_wait 'PARTS' 5
e2e_leave_commander_and_quit
echo "PASS"
