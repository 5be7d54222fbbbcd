#!/bin/sh
# F3 opens a part program in an editor covering the desktop; typing and F2
# save it with its own CR LF line ends untouched; Alt+F3 closes the window;
# Alt+X quits cleanly.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

printf 'G01 X10\r\nG02 Y20\r\nM30\r\n' > "$E2E_TMP/PROG.NC"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

e2e_keys F3
e2e_wait 'Open file' 5
e2e_wait 'PROG\.NC' 5
e2e_keys Tab
sleep 0.2
e2e_keys Enter
e2e_wait 'PROG\.NC ═' 5
e2e_wait '^║G01 X10' 5

e2e_keys End
tmux send-keys -t "$E2E_SESSION" -l " F100"
e2e_wait '^║G01 X10 F100' 5
e2e_keys F2
# The save goes to the disk before it takes the old file's place, which on a
# busy machine takes a moment: wait for it, up to 10 s.
expected=$(printf 'G01 X10 F100\r\nG02 Y20\r\nM30\r\n' | od -An -tx1)
i=0
while actual=$(od -An -tx1 "$E2E_TMP/PROG.NC") && [ "$expected" != "$actual" ] && [ "$i" -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ "$expected" = "$actual" ] || e2e_fail "saved bytes differ: $actual"
ls "$E2E_TMP" | grep -v '^PROG\.NC$' && e2e_fail "a temporary file was left behind"

e2e_keys M-F3
e2e_wait_gone 'PROG\.NC ═' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
