#!/bin/sh
# On terminals without a second screen (the Linux console, vt220, vt100) the
# desktop is wiped at the end: the shell's next lines start at the top of a
# clean screen, not over the status line. The cursor is back too.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

for type in linux vt220 vt100; do
    e2e_start
    e2e_line "clear; cd $E2E_TMP && TERM=$type VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
    e2e_wait 'F10 Menu' 10
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_screen | grep -q 'CNCDialog\|F10 Menu\|░' && e2e_fail "$type: the desktop stayed on the screen after the end"
    [ "$(e2e_screen | head -1)" = "EXIT=0" ] || e2e_fail "$type: the shell does not start at the top"
    [ "$(tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag}')" = 1 ] || e2e_fail "$type: the cursor is hidden"
    e2e_check_sane
    tmux kill-session -t "$E2E_SESSION"
done
echo "PASS"
