#!/bin/sh
# Another program appends to a program open in an editor; the operator
# types and saves. The question comes; Cancel leaves the file byte for byte
# as the other program left it, Overwrite writes the editor's text.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

printf 'N10\r\nN20\r\n' > "$E2E_TMP/EXT.NC"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys F3
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l "EXT.NC"
e2e_keys Enter
e2e_wait '^║N10' 5

printf 'N30 M30\r\n' >> "$E2E_TMP/EXT.NC"
theirs=$(od -An -tx1 "$E2E_TMP/EXT.NC")
tmux send-keys -t "$E2E_SESSION" -l "N99"
e2e_wait '^║N99N10' 5
e2e_keys F2
e2e_wait 'has changed on disk since it was opened\.' 5
e2e_wait 'Overwrite' 5
e2e_keys Enter
e2e_wait_gone 'has changed on disk' 5
sleep 0.3
[ "$(od -An -tx1 "$E2E_TMP/EXT.NC")" = "$theirs" ] || e2e_fail "Cancel changed the file"

e2e_keys F2
e2e_wait 'has changed on disk since it was opened\.' 5
e2e_keys M-o
e2e_wait_gone 'has changed on disk' 5
e2e_wait_bytes "$E2E_TMP/EXT.NC" 'N99N10\r\nN20\r\n' "Overwrite"

e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
