#!/bin/sh
# Tools, Help: the program's help file in a viewer window; Esc closes it.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-t
e2e_wait 'Help\.\.\.' 5
e2e_keys h
e2e_wait 'VARDLINK\.hlp' 5
e2e_screen | grep -q "$(head -1 "$(dirname "$BIN")/VARDLINK.hlp" | tr -d '\r' | cut -c1-30)" || e2e_fail "first help line not shown"
e2e_keys PageDown
sleep 0.2
e2e_keys Escape
e2e_wait_gone 'VARDLINK\.hlp' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
