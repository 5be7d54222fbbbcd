#!/bin/sh
# Tools, Calculator: 2+3*4= shows 20 (no precedence); Esc closes it.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-t
e2e_wait 'Calculator\.' 5
e2e_keys c
e2e_wait 'Rad' 5
tmux send-keys -t "$E2E_SESSION" -l "2+3*4="
e2e_wait ' 20 *║' 5
e2e_keys Escape
e2e_wait_gone 'Rad' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
