#!/bin/sh
# Stopped with SIGTSTP the program gives the terminal back with mouse
# reporting off (the shell is not flooded with mouse reports); at fg
# (SIGCONT) reporting is on again and the desktop comes back.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

flags() { tmux display-message -p -t "$E2E_SESSION" '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag} alt=#{alternate_on}'; }

e2e_start
e2e_line "cd $E2E_TMP && sh -c 'echo \$\$ >pid; exec env VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN'"
e2e_wait 'F10 Menu' 10
pid=$(cat "$E2E_TMP/pid")
[ -n "$pid" ] || e2e_fail "no program pid"
[ "$(flags)" = "111 alt=1" ] || e2e_fail "running: mouse reporting not on ($(flags))"
for round in 1 2; do
    kill -s TSTP "$pid"
    e2e_wait 'Stopped' 5
    [ "$(flags)" = "000 alt=0" ] || e2e_fail "stopped ($round): mouse reporting left on ($(flags))"
    # fg gives the program's exit status when it ends at last.
    e2e_line 'clear; fg; echo EXIT=$?'
    e2e_wait 'File +Edit +Search' 10
    sleep 0.3
    [ "$(flags)" = "111 alt=1" ] || e2e_fail "continued ($round): mouse reporting not back on ($(flags))"
done
# The mouse works: a click on the menu bar opens the File menu.
tmux send-keys -t "$E2E_SESSION" -l "$(printf '\033[<0;4;1M\033[<0;4;1m')"
e2e_wait 'Save all' 5
e2e_keys Escape
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
