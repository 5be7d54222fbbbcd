#!/bin/sh
# Ctrl+F8, Start: the counting pattern goes onto the data lines (FEh, FDh,
# ... as the log of the simulated controller shows) and the count rises;
# Esc closes the test.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim:log=$E2E_TMP/wire.log VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys C-F8
e2e_wait 'Paralel test' 5
e2e_keys M-s
e2e_wait '║ +[1-9][0-9] ' 5
e2e_keys Escape
e2e_wait_gone 'Paralel test' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
first=$(grep ' data ' "$E2E_TMP/wire.log" | head -3 | awk '{print $3}' | tr '\n' ' ')
[ "$first" = "FE FD FC " ] || e2e_fail "data lines began with: $first"
e2e_check_sane
echo "PASS"
