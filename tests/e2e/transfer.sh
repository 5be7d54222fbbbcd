#!/bin/sh
# The operator's main job, end to end: Alt+D, LoadFile, confirm the folder,
# choose the part program; the count falls to 0 and the simulated
# controller holds exactly what a controller keeps; its log of the wire
# passes the wire checker (lead-in, parity, inversion, doubled writes,
# strobes, waits no shorter than the default delays, rest at exit).
BIN=$1
WIRE_CHECK=$2
. "$(dirname "$0")/lib/common.sh"

printf 'G01 X10\nG02 Y20 \344\nM30\n' > "$E2E_TMP/PART.NC"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim:capture=$E2E_TMP/cap.bin,log=$E2E_TMP/wire.log VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

e2e_keys M-d
e2e_wait 'FileName :' 5
e2e_keys Enter
e2e_wait 'Change Directory' 5
e2e_keys Enter
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l "PART.NC"
e2e_keys Enter
e2e_wait 'FileName : C:.*PART\.NC' 5
e2e_wait 'Trasfered: +0 ' 30
e2e_keys Escape
e2e_wait_gone 'FileName :' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10

# What a controller keeps: every byte with bit 7 cleared, NULs left out;
# the byte after the file is a zero of the cleared buffer.
expected=$(printf 'G01 X10\nG02 Y20 d\nM30\n' | od -An -tx1)
actual=$(od -An -tx1 "$E2E_TMP/cap.bin")
[ "$expected" = "$actual" ] || e2e_fail "capture differs: $actual"

"$WIRE_CHECK" --sim-log "$E2E_TMP/wire.log" --file "$E2E_TMP/PART.NC" --delays 1,9,35 \
    --expect transfer || e2e_fail "the wire checker refused the simulated controller's log"
e2e_check_sane
echo "PASS"
