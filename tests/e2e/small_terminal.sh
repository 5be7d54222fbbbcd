#!/bin/sh
# A terminal smaller than 80 x 25: the desktop, its menus and a dialog larger
# than the screen are clipped, nothing crashes, and a resize back to 80 x 25
# brings the full status line and the indicators to the new right edge.
BIN=$1
E2E_W=40
E2E_H=12
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'File +Edit +Search' 10
e2e_keys M-w
e2e_wait 'Cascade' 5
e2e_keys Escape
e2e_keys M-d
e2e_wait 'LoadFile' 5
e2e_keys Escape
e2e_wait_gone 'LoadFile' 5
tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 2>/dev/null || tmux resize-pane -t "$E2E_SESSION" -x 80 -y 25
e2e_wait 'Alt-D CNCDialog +F10 Menu' 5
e2e_screen | head -1 | grep -Eq ' [0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}[: ][0-9]{2} *$' || e2e_fail "indicators not at the right edge"
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
