#!/bin/sh
# Ctrl+F8, Start: the counting pattern goes onto the data lines (FEh, FDh,
# ... as the log of the simulated controller shows, with its fixed waits)
# and the count rises; Stop holds it, and the steps on the wire are the
# count shown; Esc closes the test.
BIN=$1
WIRE_CHECK=$2
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim:log=$E2E_TMP/wire.log VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys C-F8
e2e_wait 'Paralel test' 5
e2e_keys M-s
e2e_wait '║ +[1-9][0-9] ' 5
e2e_keys M-o
sleep 0.5
steps=$(e2e_screen | sed -n 's/.*║ *\([0-9][0-9]*\) .*/\1/p' | head -1)
[ -n "$steps" ] || e2e_fail "no counter on the screen"
e2e_keys Escape
e2e_wait_gone 'Paralel test' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
"$WIRE_CHECK" --sim-log "$E2E_TMP/wire.log" --expect port-test --port-test-steps "$steps" ||
    e2e_fail "the wire checker refused the simulated controller's log"
e2e_check_sane
echo "PASS"
