#!/bin/sh
# An unknown terminal type: one line saying so, exit code 1, and the
# terminal exactly as it was.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && TERM=vardlink-no-such-term VARDLINK_PORT=sim $BIN; echo EXIT=\$?"
e2e_wait '^EXIT=' 10
e2e_screen | grep -q "unknown terminal type 'vardlink-no-such-term'" || e2e_fail "no one-line message"
e2e_screen | grep -q '^EXIT=1$' || e2e_fail "exit code is not 1"
e2e_check_sane
echo "PASS"
