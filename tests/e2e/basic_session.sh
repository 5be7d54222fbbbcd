#!/bin/sh
# The program starts in a real terminal, draws its menu bar and status line,
# opens menus from F10 and Alt+letter, closes them with Esc, quits with
# Alt+X, and leaves the terminal as it found it.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'File +Edit +Search +Tools +Windows' 10
e2e_wait 'F2 Save +F3 Open +Alt-F3 Close' 5

# F10 enters the bar on its first title; Down drops that menu.
e2e_keys F10
sleep 0.3
e2e_keys Down
e2e_wait 'Change dir' 5
e2e_keys Escape
e2e_wait_gone 'Change dir' 5
e2e_keys Escape

e2e_keys M-t
e2e_wait 'Calculator' 5
e2e_keys Right
e2e_wait 'Tile' 5
e2e_keys Escape
e2e_wait_gone 'Tile' 5

e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
