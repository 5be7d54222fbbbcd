#!/bin/sh
# Lines with LF ends and their own indent, pasted through tmux's bracketed
# paste into a CR LF program under an indented line, are saved exactly as
# pasted, with the program's CR LF: no auto-indent, no lone LF.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

printf '  N10\r\n' > "$E2E_TMP/PROG.NC"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

e2e_keys F3
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l "PROG.NC"
e2e_keys Enter
e2e_wait 'PROG\.NC ═' 5
e2e_keys C-End
printf '  N20\n  N30\nN40\n' > "$E2E_TMP/paste.txt"
tmux load-buffer -b vardlink-paste "$E2E_TMP/paste.txt"
rm "$E2E_TMP/paste.txt"
tmux paste-buffer -p -d -b vardlink-paste -t "$E2E_SESSION"
e2e_wait '^║N40' 5
e2e_keys F2
e2e_wait_bytes "$E2E_TMP/PROG.NC" '  N10\r\n  N20\r\n  N30\r\nN40\r\n' "the saved paste"

e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
